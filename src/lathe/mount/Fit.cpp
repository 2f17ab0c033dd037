#include "mount/Fit.h"

#include "StopPoint.h"
#include "mount/FitRules.h"
#include "mount/TwoStudFit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morrick {

namespace {

// The stud's reach: the triangle of the three shafts closes with slack to spare, d2 lies within
// the slot and d1 is no shorter than stud-driver-min. (Slack is asked of meshes that close at
// all: with slack 0 it is the first rule again.)
void CheckReach(Extended d1, Extended d2, const BanjoGeometry& g, Clashes& clashes) {
    if (!g.checked)
        return;
    clashes.Check(ClashKind::MeshesShort, 0, g.centres, d1 + d2, g.centres);
    clashes.Check(ClashKind::MeshesOver, 0, std::fabs(d1 - d2), g.centres, g.centres);
    clashes.Check(ClashKind::StudTooNear, 0, g.studMin, d2, g.studMin);
    clashes.Check(ClashKind::StudTooFar, 0, d2, g.studMax, g.studMax);
    clashes.Check(ClashKind::StudTooNearDriver, 0, g.studDriverMin, d1, g.studDriverMin);
    if (d1 + d2 - Extended(g.centres) >= -kFitTolerance)
        clashes.Check(ClashKind::NoSlack, 0, Extended(g.centres) + g.slack, d1 + d2, g.slack);
}

// The gears on the driver shaft and the leadscrew, when neither meshes with a gear on the
// other's shaft, clear that shaft across the centres.
void CheckAcross(std::int32_t driverShaft, std::int32_t leadscrew, const BanjoGeometry& g,
                 Clashes& clashes) {
    if (!g.checked)
        return;
    clashes.Check(ClashKind::DriverGearFoulsLeadscrewShaft, driverShaft,
                  OutsideRadius(driverShaft, g) + Extended(g.leadscrewShaft) / 2 + g.clearance,
                  g.centres, 0);
    clashes.Check(ClashKind::LeadscrewGearFoulsSpindleShaft, leadscrew,
                  OutsideRadius(leadscrew, g) + Extended(g.spindleShaft) / 2 + g.clearance,
                  g.centres, 0);
}

void CheckCompound(const Arrangement& a, Extended d1, Extended d2, const BanjoGeometry& g,
                   Clashes& clashes) {
    CheckReach(d1, d2, g, clashes);
    if (g.checked) {
        clashes.Check(ClashKind::FoulsLeadscrewShaft, a.studDriven,
                      OutsideRadius(a.studDriven, g) + Extended(g.leadscrewShaft) / 2 + g.clearance,
                      d2, 0);
        clashes.Check(ClashKind::FoulsSpindleShaft, a.studDriver,
                      OutsideRadius(a.studDriver, g) + Extended(g.spindleShaft) / 2 + g.clearance,
                      d1, 0);
    }
    CheckAcross(a.driverShaft, a.leadscrew, g, clashes);
    CheckDriverGear(a.driverShaft, g, clashes);
}

// The tooth counts free to be the idler of a simple train, fewest first, each once. Returns how
// many there are.
int FreeIdlers(const Train& t, std::span<const std::int32_t> gears,
               std::array<std::int32_t, kGearSlots + 1>& out) {
    const int n = FreeGears(t, gears, out);
    return static_cast<int>(std::unique(out.begin(), out.begin() + n) - out.begin());
}

// How far the driver and leadscrew gears of a simple train, in one layer, overlap.
Extended TouchNeed(const Train& t, const BanjoGeometry& g) {
    return OutsideRadius(t.driver1, g) + OutsideRadius(t.driven1, g) + g.clearance;
}

// What a simple train's driver and leadscrew gears, in one layer with the idler, must clear
// whatever the idler: each other, and each the other's shaft; and the driver shaft must take
// its gear.
void CheckSimpleLayer(const Train& t, const BanjoGeometry& g, Clashes& clashes) {
    if (g.checked)
        clashes.Check(ClashKind::GearsTouch, t.driver1, TouchNeed(t, g), g.centres, 0);
    CheckAcross(t.driver1, t.driven1, g, clashes);
    CheckDriverGear(t.driver1, g, clashes);
}

// A compound arrangement on one stud, its gears placed and nothing worked out.
Mounting CompoundMounting(const Arrangement& a) {
    Mounting m;
    m.compound = true;
    m.driverShaft = a.driverShaft;
    m.studDriven = a.studDriven;
    m.studDriver = a.studDriver;
    m.leadscrew = a.leadscrew;
    return m;
}

// A simple train on one stud with the idler given (0: none), its gears placed.
Mounting SimpleMounting(const Train& t, std::int32_t idler) {
    Mounting m;
    m.driverShaft = t.driver1;
    m.idler = idler;
    m.leadscrew = t.driven1;
    return m;
}

// FitTrain for a compound train, passing over the first passOver mountings that fit.
TrainFit FitCompound(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g,
                     int passOver) {
    std::array<Arrangement, 4> arrangements;
    const int n = Arrangements(t, arrangements);
    TrainFit fit;
    bool anyFits = false;
    for (int i = 0; i < n; ++i) {
        const Arrangement& a = arrangements[static_cast<std::size_t>(i)];
        Mounting& m = fit.tried.emplace_back(CompoundMounting(a));
        m.driverToStud = MeshDistance(a.driverShaft, a.studDriven, g);
        m.studDistance = MeshDistance(a.studDriver, a.leadscrew, g);
        Clashes clashes(&m.clashes);
        CheckCompound(a, m.driverToStud, m.studDistance, g, clashes);
        NoteDriverGears(m, g);
        anyFits = anyFits || m.fits();
        if (m.fits() && passOver-- == 0)
            break;
    }
    if (!anyFits)
        TryIdlersOnTwoStuds(t, gears, g, fit, passOver);
    return fit;
}

// FitTrain for a simple train, passing over the first passOver mountings that fit. Unchecked,
// every free idler fits (the first of them unless passed over).
TrainFit FitSimple(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g,
                   int passOver) {
    std::array<std::int32_t, kGearSlots + 1> idlers;
    const int n = FreeIdlers(t, gears, idlers);
    TrainFit fit;
    bool anyReaches = false;
    for (int i = 0; i == 0 || i < n; ++i) {
        Mounting& m = fit.tried.emplace_back(
            SimpleMounting(t, n > 0 ? idlers[static_cast<std::size_t>(i)] : 0));
        Clashes clashes(&m.clashes);
        if (g.checked && n == 0) {
            clashes.Add({ClashKind::NoIdler, 0, 0, 0});
        } else {
            m.driverToStud = MeshDistance(t.driver1, m.idler, g);
            m.studDistance = MeshDistance(m.idler, t.driven1, g);
            CheckReach(m.driverToStud, m.studDistance, g, clashes);
        }
        const bool reaches = clashes.clear();
        CheckSimpleLayer(t, g, clashes);
        NoteDriverGears(m, g);
        // What stops a train whose idler reaches stops it with any idlers: the driver and
        // leadscrew gears keep their one layer across the centres.
        if (reaches && (!m.fits() || passOver-- == 0))
            return fit;
        anyReaches = anyReaches || reaches;
    }
    if (anyReaches)
        return fit;
    Clashes layer(nullptr);
    CheckSimpleLayer(t, g, layer);
    if (layer.clear())
        TryIdlersOnTwoStuds(t, gears, g, fit, passOver);
    return fit;
}

} // namespace

std::int32_t FewestFreeIdler(const Train& train, std::span<const std::int32_t> gears) {
    std::array<std::int32_t, kGearSlots + 1> idlers{};
    return FreeIdlers(train, gears, idlers) > 0 ? idlers[0] : 0;
}

TrainFit FitTrain(const Train& train, std::span<const std::int32_t> gears,
                  const BanjoGeometry& geometry) {
    return FitTrainTo(train, gears, geometry, 0);
}

TrainFit FitTrainTo(const Train& train, std::span<const std::int32_t> gears,
                    const BanjoGeometry& geometry, int fitting) {
    StopPoint();
    TrainFit fit = train.reductions() == 3 ? FitThreeReductions(train, geometry, fitting)
                   : train.compound        ? FitCompound(train, gears, geometry, fitting)
                                           : FitSimple(train, gears, geometry, fitting);
    for (Mounting& m : fit.tried)
        m.banjoStuds = geometry.studs;
    return fit;
}

void ForEachFittingMounting(const Train& t, std::span<const std::int32_t> gears,
                            const BanjoGeometry& g, const MountingTaker& take) {
    if (t.reductions() == 3) {
        ForEachFittingThreeChain(t, g, take);
        return;
    }
    bool any = false;
    const auto fits = [&](Mounting m) {
        m.banjoStuds = g.studs;
        any = true;
        take(m);
    };
    if (t.compound) {
        std::array<Arrangement, 4> arrangements;
        const int n = Arrangements(t, arrangements);
        for (int i = 0; i < n; ++i) {
            const Arrangement& a = arrangements[static_cast<std::size_t>(i)];
            Clashes clashes(nullptr);
            CheckCompound(a, MeshDistance(a.driverShaft, a.studDriven, g),
                          MeshDistance(a.studDriver, a.leadscrew, g), g, clashes);
            if (clashes.clear())
                fits(CompoundMounting(a));
        }
    } else {
        Clashes layer(nullptr);
        CheckSimpleLayer(t, g, layer);
        if (!layer.clear())
            return;
        std::array<std::int32_t, kGearSlots + 1> idlers;
        const int n = FreeIdlers(t, gears, idlers);
        for (int i = 0; i < n || (i == 0 && !g.checked); ++i) {
            const std::int32_t idler = n > 0 ? idlers[static_cast<std::size_t>(i)] : 0;
            Clashes clashes(nullptr);
            CheckReach(MeshDistance(t.driver1, idler, g), MeshDistance(idler, t.driven1, g), g,
                       clashes);
            if (clashes.clear())
                fits(SimpleMounting(t, idler));
        }
    }
    if (!any)
        ForEachFittingIdlerChain(t, gears, g, take);
}

int FewestMountedGears(const Train& train) {
    return 2 * train.reductions() + (train.compound ? 0 : 1);
}

namespace {

// MountedGears for a train on one stud, then its chains with idlers on two.
int MountedCompoundGears(const Train& t, const BanjoGeometry& g) {
    Clashes clashes(nullptr);
    std::array<Arrangement, 4> arrangements;
    const int n = Arrangements(t, arrangements);
    for (int i = 0; i < n; ++i) {
        const Arrangement& a = arrangements[static_cast<std::size_t>(i)];
        CheckCompound(a, MeshDistance(a.driverShaft, a.studDriven, g),
                      MeshDistance(a.studDriver, a.leadscrew, g), g, clashes);
        if (clashes.clear())
            return FewestMountedGears(t);
        clashes = Clashes(nullptr);
    }
    return 0;
}

// -1: refused whatever the idlers, the driver and leadscrew gears in one layer across the
// centres; 0: no idler reaches on one stud.
int MountedSimpleGears(const Train& t, std::span<const std::int32_t> gears,
                       const BanjoGeometry& g) {
    Clashes clashes(nullptr);
    CheckSimpleLayer(t, g, clashes);
    if (!clashes.clear())
        return -1;
    std::array<std::int32_t, kGearSlots + 1> idlers;
    const int n = FreeIdlers(t, gears, idlers);
    if (!g.checked)
        return FewestMountedGears(t); // the first free idler, or none (Mounting::gears counts it)
    for (int i = 0; i < n; ++i) {
        const std::int32_t idler = idlers[static_cast<std::size_t>(i)];
        CheckReach(MeshDistance(t.driver1, idler, g), MeshDistance(idler, t.driven1, g), g,
                   clashes);
        if (clashes.clear())
            return FewestMountedGears(t);
        clashes = Clashes(nullptr);
    }
    return 0;
}

} // namespace

int MountedGears(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    if (t.reductions() == 3)
        return MountedThreeReductionGears(t, g);
    const int mounted = t.compound ? MountedCompoundGears(t, g) : MountedSimpleGears(t, gears, g);
    if (mounted < 0)
        return 0;
    if (mounted != 0 || g.studs < 2 || !g.checked)
        return mounted;
    return MountedGearsWithIdlersOnTwoStuds(t, gears, g);
}

bool TrainFits(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    return MountedGears(t, gears, g) != 0;
}

std::array<StudPlace, 2> StudPositions(const Mounting& m, const BanjoGeometry& g) {
    if (m.studs == 2)
        return {m.stud1At, m.stud2At};
    return {StudPosition(m, g), StudPlace{}};
}

StudPlace StudPosition(const Mounting& m, const BanjoGeometry& g) {
    if (m.studs == 2)
        return m.stud1At;
    return StudBetween(m.driverToStud, m.studDistance, g.centres);
}

TrainSides MountedOrder(const Train& train, const Mounting* mounting) {
    if (mounting == nullptr) {
        TrainSides sides{{train.driven1}, {train.driver1}};
        if (train.compound) {
            sides.driven.push_back(train.driven2);
            sides.driver.push_back(train.driver2);
        }
        if (train.reductions() == 3) {
            sides.driven.push_back(train.driven3);
            sides.driver.push_back(train.driver3);
        }
        return sides;
    }
    TrainSides sides{{}, {mounting->driverShaft}};
    // A stud's pair is driven from the side the drive comes from and drives the next shaft; an
    // idler, a stud's only gear, passes the drive on and is on neither side.
    const auto stud = [&](std::int32_t idler, std::int32_t driven, std::int32_t driver) {
        if (idler != 0 || driven == 0)
            return;
        sides.driven.push_back(driven);
        sides.driver.push_back(driver);
    };
    stud(mounting->idler, mounting->studDriven, mounting->studDriver);
    stud(mounting->idler2, mounting->stud2Driven, mounting->stud2Driver);
    sides.driven.push_back(mounting->leadscrew);
    return sides;
}

} // namespace morrick
