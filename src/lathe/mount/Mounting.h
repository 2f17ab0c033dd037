// A mounting of a change-gear train: which gear goes on which shaft, where the studs sit, and
// each clash that stops it; and the mountings tried for one train. What the fit finds (Fit.h,
// TwoStudFit.h), the words for it (ClashText.h) and the drawing (TrainLayout.h) all speak of
// these.
#pragma once

#include "Extended.h"
#include "mount/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

inline constexpr Extended kFitTolerance = 1e-9_ext; // mm

// Why a mounting cannot be made.
enum class ClashKind {
    MeshesShort,         // d1 + d2 falls short of the centres
    MeshesOver,          // |d1 - d2| is more than the centres
    StudTooNear,         // d2 below stud-min
    StudTooFar,          // d2 beyond stud-max
    FoulsLeadscrewShaft, // the stud gear of the driver's layer (S1) on the leadscrew shaft
    FoulsSpindleShaft,   // the stud gear of the leadscrew's layer (S2) on the spindle shaft
    DriverGearFoulsLeadscrewShaft,  // D1 on the leadscrew shaft, across the centres
    LeadscrewGearFoulsSpindleShaft, // L on the spindle shaft, across the centres
    GearsTouch,                     // simple train: the driver and leadscrew gears' outside circles
    NoIdler,                        // simple train: no gear of the set is free to be the idler
    StudTooNearDriver,              // d1 below stud-driver-min
    NoSlack,                        // d1 + d2 longer than the centres by less than slack
    DriverGearNotAllowed,           // the driver shaft does not take D1 (driver-gears)
    // With two studs (Clash::stud names the stud of the gear or length concerned):
    FoulsStudShaft,              // S1 on the stud 2 shaft, or S4 on the stud 1 shaft
    DriverGearFoulsStudShaft,    // D1 on the stud 2 shaft
    LeadscrewGearFoulsStudShaft, // L on the stud 1 shaft
    StudGearsTouch,              // S1 and S4, in the front layer
    DriverGearFoulsStudGear,     // D1 and the stud 2 gear in its layer (S4, S3 or the idler)
    StudGearFoulsLeadscrewGear,  // the stud 1 gear in L's layer (S1, S2 or the idler) and L
    NeedsTwoStuds,               // a train of three reductions on a banjo of one stud
};

struct Clash {
    ClashKind kind;
    std::int32_t gear = 0;  // the gear that fouls a shaft; the driver gear that touches
    Extended by = 0;        // mm past the limit (0 for NoIdler)
    Extended limit = 0;     // the limit passed: the centres, stud-min, stud-max, stud-driver-min or
                            // slack (mm)
    int stud = 0;           // with two studs, the stud (1 or 2) of the gear or length; else 0
    std::int32_t other = 0; // with two studs, the stud 2 gear that a gear fouls
};

// One way of mounting a train: which gear goes on which shaft, where the stud sits, and what
// stops it. A compound mounting has studDriven and studDriver and no idler; a simple one has an
// idler (0 when none is free) and neither stud gear.
struct Mounting {
    bool compound = false;
    std::int32_t driverShaft = 0;   // D1, on the spindle or tumbler output
    std::int32_t studDriven = 0;    // S1: on the stud in the driver's layer, driven by D1
    std::int32_t studDriver = 0;    // S2: on the stud in the leadscrew's layer, driving L
    std::int32_t leadscrew = 0;     // L
    std::int32_t idler = 0;         // on the stud, in one layer with D1 and L
    Extended driverToStud = 0;      // d1, mm
    Extended studDistance = 0;      // d2, mm from the leadscrew
    std::vector<Clash> clashes;     // in the order the rules are checked; empty when it fits
    std::string driverShaftTakes{}; // driver-gears, when the driver shaft does not take D1
    // With two studs: stud 1 carries S1 and S2 (studDriven, studDriver) or the idler, stud 2 S3
    // and S4 (stud2Driven, stud2Driver) or idler2, and stud 2 meshes with the leadscrew's L;
    // studDistance is then stud 1's distance from the leadscrew where the fit puts it. Three
    // reductions use both studs' pairs; a two-reduction train puts its pair on one stud and an
    // idler on the other; a simple train an idler on each.
    int studs = 1;                // the studs the mounting uses
    int banjoStuds = 1;           // the studs the banjo has (studs in banjo.txt)
    std::int32_t stud2Driven = 0; // S3, driven by S2 (or by the idler on stud 1)
    std::int32_t stud2Driver = 0; // S4, driving L
    std::int32_t idler2 = 0;      // on stud 2, in one layer with the gears it meshes
    Extended studToStud = 0;      // d12, mm
    Extended stud2Distance = 0;   // d2, mm from the leadscrew
    Extended stud2ToDriver = 0;   // mm from the driver shaft, where the fit puts stud 2
    StudPlace stud1At{};          // where the fit puts the studs (two studs only)
    StudPlace stud2At{};

    bool fits() const { return clashes.empty(); }
    // The gears mounted: the train's and the idlers.
    int gears() const;
};

// A gear of a mounting on two studs, in mesh order: its shaft (0 the driver shaft, 1 stud 1,
// 2 stud 2, 3 the leadscrew) and layer (0 the driver's, in front; 1 behind). An idler shows
// once; each gear meshes with the next when they are on different shafts.
struct ChainGear {
    std::int32_t teeth = 0;
    int shaft = 0;
    int layer = 0;
};
std::vector<ChainGear> ChainGears(const Mounting& mounting);

// The mountings tried for a train, in order, up to the first that fits.
struct TrainFit {
    std::vector<Mounting> tried;

    bool fits() const { return !tried.empty() && tried.back().fits(); }
    // The mounting that fits, or the last one tried.
    const Mounting& last() const { return tried.back(); }
};

// The meshes that carry the drive from the driver shaft to the leadscrew: two on one stud (a
// compound pair or an idler), three on two studs, one where a simple train has no idler.
int Meshes(const Mounting& mounting);

// What a machinist must be told of a train of `meshes` meshes that turns the leadscrew the other
// way than the two of one stud do: "Three meshes turn the leadscrew the other way than on one
// stud: set the tumbler reverse to suit."; "" for an even count, and for the one mesh of a simple
// train without its idler, which is no mounting.
std::string ReversalNote(int meshes);

// What is given each of a train's mountings in turn (ForEachFittingMounting).
using MountingTaker = std::function<void(const Mounting&)>;

// One stud's gears of a mounting on two studs (stud 1 or 2): "idler 45", or its driven and
// driver gears with `between` them ("40/20", "40 / 20").
std::string StudText(const Mounting& mounting, int stud, std::string_view between);

} // namespace morrick
