#include "Fit.h"

#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morrick {

namespace {

// The clashes of a mounting: kept for the one shown, or only counted where the question is
// whether a train fits at all (the chart and the gear to buy ask it of thousands of trains).
class Clashes {
public:
    explicit Clashes(std::vector<Clash>* kept) : kept_(kept) {}

    // A clash of the kind when need exceeds have by more than the tolerance.
    void Check(ClashKind kind, std::int32_t gear, Extended need, Extended have, Extended limit) {
        const Extended by = need - have;
        if (by > kFitTolerance)
            Add({kind, gear, by, limit});
    }
    void Add(const Clash& clash) {
        ++count_;
        if (kept_ != nullptr)
            kept_->push_back(clash);
    }
    bool clear() const { return count_ == 0; }

private:
    std::vector<Clash>* kept_;
    int count_ = 0;
};

Extended MeshDistance(std::int32_t a, std::int32_t b, const BanjoGeometry& g) {
    return morrick::MeshDistance(a, b, Extended(g.module));
}

Extended OutsideRadius(std::int32_t teeth, const BanjoGeometry& g) {
    return morrick::OutsideRadius(teeth, Extended(g.module));
}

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

// The gear on the driver shaft is one the shaft takes.
void CheckDriverGear(std::int32_t teeth, const BanjoGeometry& g, Clashes& clashes) {
    if (!DriverGearAllowed(g, teeth))
        clashes.Add({ClashKind::DriverGearNotAllowed, teeth, 0, 0});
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

// A compound arrangement: D1 on the driver shaft, S1 | S2 on the stud, L on the leadscrew. S1
// and D1, in front, pass over the leadscrew's end; S2 and L, behind, pass the driver shaft.
struct Arrangement {
    std::int32_t driverShaft, studDriven, studDriver, leadscrew;

    friend bool operator==(const Arrangement&, const Arrangement&) = default;
};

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

// The four arrangements of "Driven A B, Driver C D" in the order they are tried, one the same as
// an earlier one left out; returns how many there are.
int Arrangements(const Train& t, std::array<Arrangement, 4>& out) {
    const Arrangement all[4] = {
        {t.driver1, t.driven1, t.driver2, t.driven2},
        {t.driver1, t.driven2, t.driver2, t.driven1},
        {t.driver2, t.driven1, t.driver1, t.driven2},
        {t.driver2, t.driven2, t.driver1, t.driven1},
    };
    int n = 0;
    for (const Arrangement& a : all)
        if (std::find(out.begin(), out.begin() + n, a) == out.begin() + n)
            out[static_cast<std::size_t>(n++)] = a;
    return n;
}

// The tooth counts free to be the idler, fewest first, each once: every used slot but one
// holding the driver's teeth and one holding the driven gear's. Returns how many there are.
int FreeIdlers(const Train& t, std::span<const std::int32_t> gears,
               std::array<std::int32_t, kGearSlots + 1>& out) {
    int n = 0;
    for (const std::int32_t teeth : gears)
        if (teeth >= 2 && n < static_cast<int>(out.size()))
            out[static_cast<std::size_t>(n++)] = teeth;
    std::sort(out.begin(), out.begin() + n);
    for (const std::int32_t used : {t.driver1, t.driven1}) {
        const auto at = std::find(out.begin(), out.begin() + n, used);
        if (at != out.begin() + n) {
            std::copy(at + 1, out.begin() + n, at);
            --n;
        }
    }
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

// What the driver shaft takes, for the text of a mounting it refuses.
void NoteDriverGears(Mounting& m, const BanjoGeometry& g) {
    if (!DriverGearAllowed(g, m.driverShaft))
        m.driverShaftTakes = DriverGearsText(g.driverGears);
}

TrainFit FitCompound(const Train& t, const BanjoGeometry& g) {
    std::array<Arrangement, 4> arrangements;
    const int n = Arrangements(t, arrangements);
    TrainFit fit;
    for (int i = 0; i < n; ++i) {
        const Arrangement& a = arrangements[static_cast<std::size_t>(i)];
        Mounting& m = fit.tried.emplace_back();
        m.compound = true;
        m.driverShaft = a.driverShaft;
        m.studDriven = a.studDriven;
        m.studDriver = a.studDriver;
        m.leadscrew = a.leadscrew;
        m.driverToStud = MeshDistance(a.driverShaft, a.studDriven, g);
        m.studDistance = MeshDistance(a.studDriver, a.leadscrew, g);
        Clashes clashes(&m.clashes);
        CheckCompound(a, m.driverToStud, m.studDistance, g, clashes);
        NoteDriverGears(m, g);
        if (m.fits())
            break;
    }
    return fit;
}

TrainFit FitSimple(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    std::array<std::int32_t, kGearSlots + 1> idlers;
    const int n = FreeIdlers(t, gears, idlers);
    TrainFit fit;
    for (int i = 0; i == 0 || i < n; ++i) {
        Mounting& m = fit.tried.emplace_back();
        m.driverShaft = t.driver1;
        m.leadscrew = t.driven1;
        Clashes clashes(&m.clashes);
        if (!g.checked) {
            // Nothing but what the machine takes is asked: the idler is the first free gear.
            m.idler = n > 0 ? idlers[0] : 0;
            m.driverToStud = MeshDistance(t.driver1, m.idler, g);
            m.studDistance = MeshDistance(m.idler, t.driven1, g);
        } else if (n == 0) {
            clashes.Add({ClashKind::NoIdler, 0, 0, 0});
        } else {
            m.idler = idlers[static_cast<std::size_t>(i)];
            m.driverToStud = MeshDistance(t.driver1, m.idler, g);
            m.studDistance = MeshDistance(m.idler, t.driven1, g);
            CheckReach(m.driverToStud, m.studDistance, g, clashes);
        }
        const bool reaches = clashes.clear();
        CheckSimpleLayer(t, g, clashes);
        NoteDriverGears(m, g);
        if (reaches)
            break;
    }
    return fit;
}

} // namespace

Extended PitchRadius(std::int32_t teeth, Extended module) {
    return Extended(teeth) * module / 2;
}

Extended OutsideRadius(std::int32_t teeth, Extended module) {
    return (Extended(teeth) + 2) * module / 2;
}

Extended MeshDistance(std::int32_t a, std::int32_t b, Extended module) {
    return (Extended(a) + Extended(b)) * module / 2;
}

std::int32_t FewestFreeIdler(const Train& train, std::span<const std::int32_t> gears) {
    std::array<std::int32_t, kGearSlots + 1> idlers{};
    return FreeIdlers(train, gears, idlers) > 0 ? idlers[0] : 0;
}

TrainFit FitTrain(const Train& train, std::span<const std::int32_t> gears,
                  const BanjoGeometry& geometry) {
    return train.compound ? FitCompound(train, geometry) : FitSimple(train, gears, geometry);
}

bool TrainFits(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    Clashes clashes(nullptr);
    if (t.compound) {
        std::array<Arrangement, 4> arrangements;
        const int n = Arrangements(t, arrangements);
        for (int i = 0; i < n; ++i) {
            const Arrangement& a = arrangements[static_cast<std::size_t>(i)];
            CheckCompound(a, MeshDistance(a.driverShaft, a.studDriven, g),
                          MeshDistance(a.studDriver, a.leadscrew, g), g, clashes);
            if (clashes.clear())
                return true;
            clashes = Clashes(nullptr);
        }
        return false;
    }
    CheckSimpleLayer(t, g, clashes);
    if (!clashes.clear())
        return false;
    if (!g.checked)
        return true;
    std::array<std::int32_t, kGearSlots + 1> idlers;
    const int n = FreeIdlers(t, gears, idlers);
    for (int i = 0; i < n; ++i) {
        const std::int32_t idler = idlers[static_cast<std::size_t>(i)];
        CheckReach(MeshDistance(t.driver1, idler, g), MeshDistance(idler, t.driven1, g), g,
                   clashes);
        if (clashes.clear())
            return true;
        clashes = Clashes(nullptr);
    }
    return false;
}

StudPlace StudPosition(const Mounting& m, const BanjoGeometry& g) {
    const Extended c = g.centres;
    const Extended d1 = m.driverToStud;
    const Extended d2 = m.studDistance;
    StudPlace place;
    if (c <= 0)
        return place;
    // Where the meshes cannot close on centres far shorter than the gears (a tiny centres
    // divides), the stud stays within reach of the gears' own sizes rather than off to infinity.
    place.along = std::clamp((d2 * d2 - d1 * d1 + c * c) / (2 * c), -(d1 + d2), d1 + d2);
    place.across = std::sqrt(std::max<Extended>(0, d2 * d2 - place.along * place.along));
    return place;
}

std::string LengthText(Extended mm, char separator) {
    const Extended rounded = std::round(mm * 1000) / 1000;
    if (rounded == 0 && mm > 0)
        return "less than " + LengthText(0.001L, separator);
    return FormatGeneral(rounded == 0 ? 0 : rounded, separator);
}

std::string ClashText(const Mounting& m, const Clash& c, char separator) {
    const auto mm = [separator](Extended x) { return LengthText(x, separator) + " mm"; };
    const auto teeth = [](std::int32_t n) { return std::to_string(n); };
    const auto stud = [&] {
        return "the stud cannot be " + mm(m.driverToStud) + " from the driver shaft and " +
               mm(m.studDistance) + " from the leadscrew with the centres " + mm(c.limit) +
               " apart (" + mm(c.by);
    };
    switch (c.kind) {
    case ClashKind::MeshesShort:
        return stud() + " short)";
    case ClashKind::MeshesOver:
        return stud() + " over)";
    case ClashKind::StudTooNear:
        return "the stud would sit " + mm(m.studDistance) + " from the leadscrew, " + mm(c.by) +
               " nearer than stud-min " + mm(c.limit);
    case ClashKind::StudTooFar:
        return "the stud would sit " + mm(m.studDistance) + " from the leadscrew, " + mm(c.by) +
               " beyond stud-max " + mm(c.limit);
    case ClashKind::FoulsLeadscrewShaft:
        return "stud gear " + teeth(c.gear) + " fouls the leadscrew shaft by " + mm(c.by);
    case ClashKind::FoulsSpindleShaft:
        return "stud gear " + teeth(c.gear) + " fouls the spindle shaft by " + mm(c.by);
    case ClashKind::DriverGearFoulsLeadscrewShaft:
        return "driver gear " + teeth(c.gear) + " fouls the leadscrew shaft by " + mm(c.by);
    case ClashKind::LeadscrewGearFoulsSpindleShaft:
        return "leadscrew gear " + teeth(c.gear) + " fouls the spindle shaft by " + mm(c.by);
    case ClashKind::GearsTouch:
        return "driver gear " + teeth(m.driverShaft) + " fouls leadscrew gear " +
               teeth(m.leadscrew) + " by " + mm(c.by);
    case ClashKind::StudTooNearDriver:
        return "the stud would sit " + mm(m.driverToStud) + " from the driver shaft, " + mm(c.by) +
               " nearer than stud-driver-min " + mm(c.limit);
    case ClashKind::NoSlack:
        return "the meshes leave the banjo " + mm(c.limit - c.by) + " of slack, " + mm(c.by) +
               " less than slack " + mm(c.limit);
    case ClashKind::DriverGearNotAllowed:
        return "the driver shaft takes only " + m.driverShaftTakes;
    case ClashKind::NoIdler:
        break;
    }
    return "no gear of the set is free to be the idler";
}

} // namespace morrick
