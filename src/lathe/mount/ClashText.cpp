#include "mount/ClashText.h"

#include "NumberText.h"

#include <cmath>
#include <cstdint>

namespace morrick {

namespace {

// A clash of a mounting, to be put in words with the separator given.
struct Words {
    const Mounting& m;
    const Clash& c;
    char separator;

    std::string mm(Extended x) const { return LengthText(x, separator) + " mm"; }
};

constexpr char kWouldSit[] = " would sit ";

// "the stud", or with two studs "stud 1" or "stud 2" (0: the one).
std::string StudName(int stud) {
    return stud != 0 ? "stud " + std::to_string(stud) : "the stud";
}

std::string StudShaft(int stud) {
    return "the stud " + std::to_string(stud) + " shaft";
}

// "stud gear 60", or with two studs "stud 2 gear 60".
std::string StudGear(int stud, std::int32_t teeth) {
    return (stud != 0 ? "stud " + std::to_string(stud) + " gear " : "stud gear ") +
           std::to_string(teeth);
}

std::string DriverGear(std::int32_t teeth) {
    return "driver gear " + std::to_string(teeth);
}

std::string LeadscrewGear(std::int32_t teeth) {
    return "leadscrew gear " + std::to_string(teeth);
}

// The meshes that do not close: "the stud cannot be 47.5 mm from the driver shaft and 45 mm from
// the leadscrew with the centres 100 mm apart (7.5 mm short)", or in brief "the gears fall 7.5 mm
// short of the centres".
std::string MeshesText(const Words& w, bool brief) {
    const bool isShort = w.c.kind == ClashKind::MeshesShort;
    if (brief)
        return (isShort ? "the gears fall " : "the gears reach ") + w.mm(w.c.by) +
               (isShort ? " short of the centres" : " beyond the centres");
    const Mounting& m = w.m;
    const std::string lengths =
        m.studs == 2 ? "the studs cannot be " + w.mm(m.driverToStud) + " from the driver shaft, " +
                           w.mm(m.studToStud) + " apart and " + w.mm(m.stud2Distance)
                     : "the stud cannot be " + w.mm(m.driverToStud) +
                           " from the driver shaft and " + w.mm(m.studDistance);
    return lengths + " from the leadscrew with the centres " + w.mm(w.c.limit) + " apart (" +
           w.mm(w.c.by) + (isShort ? " short)" : " over)");
}

// The limit a stud passes, as the text names it.
const char* LimitPhrase(ClashKind kind) {
    switch (kind) {
    case ClashKind::StudTooNear:
        return " nearer than stud-min";
    case ClashKind::StudTooFar:
        return " beyond stud-max";
    default:
        return " nearer than stud-driver-min";
    }
}

// Where a stud sits: "would sit 20 mm from the leadscrew". With two studs, stud 1's distance
// from the leadscrew and stud 2's from the driver shaft are the nearest to the limit the studs
// can swing to: "can sit at most 20 mm from the leadscrew", "can sit no nearer than 90 mm to the
// leadscrew".
std::string StudSits(const Words& w) {
    const Mounting& m = w.m;
    const Clash& c = w.c;
    const bool fromDriver = c.kind == ClashKind::StudTooNearDriver;
    const std::string shaft = fromDriver ? "the driver shaft" : "the leadscrew";
    const bool swings = m.studs == 2 && c.stud == (fromDriver ? 2 : 1);
    if (!swings)
        return kWouldSit +
               w.mm(fromDriver     ? m.driverToStud
                    : m.studs == 2 ? m.stud2Distance
                                   : m.studDistance) +
               " from " + shaft;
    if (c.kind == ClashKind::StudTooFar)
        return " can sit no nearer than " + w.mm(c.limit + c.by) + " to " + shaft;
    return " can sit at most " + w.mm(c.limit - c.by) + " from " + shaft;
}

// A stud beyond its limit: "the stud would sit 90 mm from the leadscrew, 10 mm beyond stud-max
// 80 mm", or in brief, without the distances, "the stud would sit 10 mm beyond stud-max".
std::string StudLimitText(const Words& w, bool brief) {
    const Clash& c = w.c;
    if (brief)
        return StudName(c.stud) + kWouldSit + w.mm(c.by) + LimitPhrase(c.kind);
    return StudName(w.m.studs == 2 ? c.stud : 0) + StudSits(w) + ", " + w.mm(c.by) +
           LimitPhrase(c.kind) + " " + w.mm(c.limit);
}

// A gear in the way of a shaft or of another gear: "driver gear 40 fouls leadscrew gear 60 by
// 1.5 mm".
std::string FoulText(const Words& w) {
    const Mounting& m = w.m;
    const Clash& c = w.c;
    const std::int32_t otherGear = c.other != 0 ? c.other : m.stud2Driver;
    const auto fouls = [&](const std::string& gear, const std::string& what) {
        return gear + " fouls " + what + " by " + w.mm(c.by);
    };
    switch (c.kind) {
    case ClashKind::FoulsLeadscrewShaft:
        return fouls(StudGear(c.stud, c.gear), "the leadscrew shaft");
    case ClashKind::FoulsSpindleShaft:
        return fouls(StudGear(c.stud, c.gear), "the spindle shaft");
    case ClashKind::FoulsStudShaft:
        return fouls(StudGear(c.stud, c.gear), StudShaft(3 - c.stud));
    case ClashKind::DriverGearFoulsLeadscrewShaft:
        return fouls(DriverGear(c.gear), "the leadscrew shaft");
    case ClashKind::DriverGearFoulsStudShaft:
        return fouls(DriverGear(c.gear), StudShaft(2));
    case ClashKind::DriverGearFoulsStudGear:
        return fouls(DriverGear(c.gear), StudGear(2, otherGear));
    case ClashKind::LeadscrewGearFoulsSpindleShaft:
        return fouls(LeadscrewGear(c.gear), "the spindle shaft");
    case ClashKind::LeadscrewGearFoulsStudShaft:
        return fouls(LeadscrewGear(c.gear), StudShaft(1));
    case ClashKind::StudGearsTouch:
        return fouls(StudGear(1, c.gear), StudGear(2, otherGear));
    case ClashKind::StudGearFoulsLeadscrewGear:
        return fouls(StudGear(1, c.gear), LeadscrewGear(m.leadscrew));
    default: // GearsTouch: a simple train's driver and leadscrew gears
        return fouls(DriverGear(m.driverShaft), LeadscrewGear(m.leadscrew));
    }
}

std::string Text(const Mounting& m, const Clash& c, char separator, bool brief) {
    const Words w{m, c, separator};
    switch (c.kind) {
    case ClashKind::MeshesShort:
    case ClashKind::MeshesOver:
        return MeshesText(w, brief);
    case ClashKind::StudTooNear:
    case ClashKind::StudTooFar:
        return StudLimitText(w, brief);
    case ClashKind::StudTooNearDriver:
        return StudLimitText(w, false);
    case ClashKind::NoSlack:
        return "the meshes leave the banjo " + w.mm(c.limit - c.by) + " of slack, " + w.mm(c.by) +
               " less than slack " + w.mm(c.limit);
    case ClashKind::DriverGearNotAllowed:
        return "the driver shaft takes only " + m.driverShaftTakes;
    case ClashKind::NoIdler:
        return "no gear of the set is free to be the idler";
    case ClashKind::NeedsTwoStuds:
        return "three reductions need a second stud, and the banjo has one";
    default:
        return FoulText(w);
    }
}

} // namespace

std::string ClashText(const Mounting& m, const Clash& c, char separator) {
    return Text(m, c, separator, false);
}

std::string BriefClashText(const Mounting& m, const Clash& c, char separator) {
    return Text(m, c, separator, true);
}

std::string LengthText(Extended mm, char separator) {
    const Extended rounded = std::round(mm * 1000) / 1000;
    if (rounded == 0 && mm > 0)
        return "less than " + LengthText(0.001_ext, separator);
    return FormatGeneral(rounded == 0 ? 0 : rounded, separator);
}

} // namespace morrick
