#include "Fit.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace morrick {

namespace {

// How far need exceeds have, or nothing when have is enough within the tolerance.
bool Short(Extended need, Extended have, Extended& by) {
    by = need - have;
    return by > kFitTolerance;
}

// Pitch radii of two meshing gears, added: how far apart their shafts sit.
Extended MeshDistance(std::int32_t a, std::int32_t b, const BanjoGeometry& g) {
    return (Extended(a) + b) * g.module / 2;
}

Extended OutsideRadius(std::int32_t teeth, const BanjoGeometry& g) {
    return (Extended(teeth) + 2) * g.module / 2;
}

// The stud's reach: the triangle of the three shafts closes, and d2 lies within the slot.
void CheckReach(Mounting& m, const BanjoGeometry& g) {
    const Extended d1 = m.driverToStud =
        MeshDistance(m.driverShaft, m.compound ? m.studDriven : m.idler, g);
    const Extended d2 = m.studDistance =
        MeshDistance(m.compound ? m.studDriver : m.idler, m.leadscrew, g);
    Extended by = 0;
    if (Short(g.centres, d1 + d2, by))
        m.clashes.push_back({ClashKind::MeshesShort, 0, by, g.centres});
    if (Short(std::fabs(d1 - d2), g.centres, by))
        m.clashes.push_back({ClashKind::MeshesOver, 0, by, g.centres});
    if (Short(g.studMin, d2, by))
        m.clashes.push_back({ClashKind::StudTooNear, 0, by, g.studMin});
    if (Short(d2, g.studMax, by))
        m.clashes.push_back({ClashKind::StudTooFar, 0, by, g.studMax});
}

Mounting Compound(std::int32_t d1, std::int32_t s1, std::int32_t s2, std::int32_t l,
                  const BanjoGeometry& g) {
    Mounting m;
    m.compound = true;
    m.driverShaft = d1;
    m.studDriven = s1;
    m.studDriver = s2;
    m.leadscrew = l;
    CheckReach(m, g);
    Extended by = 0;
    if (Short(OutsideRadius(s1, g) + Extended(g.leadscrewShaft) / 2 + g.clearance, m.studDistance,
              by))
        m.clashes.push_back({ClashKind::FoulsLeadscrewShaft, s1, by, 0});
    if (Short(OutsideRadius(s2, g) + Extended(g.spindleShaft) / 2 + g.clearance, m.driverToStud,
              by))
        m.clashes.push_back({ClashKind::FoulsSpindleShaft, s2, by, 0});
    return m;
}

TrainFit FitCompound(const Train& t, const BanjoGeometry& g) {
    const std::int32_t arrangements[4][4] = {
        {t.driver1, t.driven1, t.driver2, t.driven2},
        {t.driver1, t.driven2, t.driver2, t.driven1},
        {t.driver2, t.driven1, t.driver1, t.driven2},
        {t.driver2, t.driven2, t.driver1, t.driven1},
    };
    TrainFit fit;
    for (const auto& a : arrangements) {
        const bool seen = std::any_of(fit.tried.begin(), fit.tried.end(), [&](const Mounting& m) {
            return m.driverShaft == a[0] && m.studDriven == a[1] && m.studDriver == a[2] &&
                   m.leadscrew == a[3];
        });
        if (seen)
            continue;
        fit.tried.push_back(Compound(a[0], a[1], a[2], a[3], g));
        if (fit.tried.back().fits())
            break;
    }
    return fit;
}

// The tooth counts free to be the idler: every used slot but one holding the driver's teeth and
// one holding the driven gear's, each count once, fewest first.
std::set<std::int32_t> FreeIdlers(const Train& t, std::span<const std::int32_t> gears) {
    std::multiset<std::int32_t> free;
    for (const std::int32_t teeth : gears)
        if (teeth >= 2)
            free.insert(teeth);
    for (const std::int32_t used : {t.driver1, t.driven1})
        if (const auto at = free.find(used); at != free.end())
            free.erase(at);
    return {free.begin(), free.end()};
}

TrainFit FitSimple(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    Extended touch = 0;
    const bool touching = Short(
        OutsideRadius(t.driver1, g) + OutsideRadius(t.driven1, g) + g.clearance, g.centres, touch);
    const auto mount = [&](std::int32_t idler) {
        Mounting m;
        m.driverShaft = t.driver1;
        m.leadscrew = t.driven1;
        m.idler = idler;
        if (idler == 0)
            m.clashes.push_back({ClashKind::NoIdler, 0, 0, 0});
        else
            CheckReach(m, g);
        const bool reaches = m.clashes.empty();
        if (touching)
            m.clashes.push_back({ClashKind::GearsTouch, t.driver1, touch, 0});
        return std::pair{m, reaches};
    };

    TrainFit fit;
    const std::set<std::int32_t> idlers = FreeIdlers(t, gears);
    if (idlers.empty())
        fit.tried.push_back(mount(0).first);
    for (const std::int32_t idler : idlers) {
        auto [m, reaches] = mount(idler);
        fit.tried.push_back(std::move(m));
        if (reaches)
            break;
    }
    return fit;
}

} // namespace

TrainFit FitTrain(const Train& train, std::span<const std::int32_t> gears,
                  const BanjoGeometry& geometry) {
    return train.compound ? FitCompound(train, geometry) : FitSimple(train, gears, geometry);
}

StudPlace StudPosition(const Mounting& m, const BanjoGeometry& g) {
    const Extended c = g.centres;
    const Extended d1 = m.driverToStud;
    const Extended d2 = m.studDistance;
    StudPlace place;
    if (c <= 0)
        return place;
    place.along = (d2 * d2 - d1 * d1 + c * c) / (2 * c);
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
    case ClashKind::GearsTouch:
        return "driver gear " + teeth(m.driverShaft) + " fouls leadscrew gear " +
               teeth(m.leadscrew) + " by " + mm(c.by);
    case ClashKind::NoIdler:
        break;
    }
    return "no gear of the set is free to be the idler";
}

} // namespace morrick
