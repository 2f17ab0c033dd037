// Whether a change-gear train can be mounted on the banjo, and how.
//
// Three shafts: the driver shaft (spindle or tumbler output) carries the first driver D1, the
// leadscrew carries the last driven gear L, and the stud between them sits in the banjo's slot.
// Meshing gears sit their pitch radii apart, so the stud sits d1 = (D1 + S1) x module / 2 from
// the driver shaft and d2 = (S2 + L) x module / 2 from the leadscrew, and a triangle with sides
// d1, d2 and the centres must close: |d1 - d2| <= centres <= d1 + d2, with d2 within the slot,
// d1 at least stud-driver-min, and d1 + d2 >= centres + slack, so the banjo can still swing to
// set the mesh. The driver shaft must take D1 (driver-gears).
//
//                    driver shaft ( D1 )
//                                  \  d1
//           centres                 ( S1 | S2 )  stud: S1 in the driver's layer,
//                                  /  d2             S2 in the leadscrew's layer
//                    leadscrew    ( L )
//
// A compound train has two layers: D1 and S1 in front, S2 and L behind. The front layer passes
// over the leadscrew's end, so S1 and D1 must clear the leadscrew shaft; the back layer passes
// the driver shaft, so S2 and L must clear the spindle shaft. (A large D1 reaches the leadscrew
// across the centres as surely as a large S1 does.) A simple train has one layer and one idler
// on the stud, in mesh with both gears, which then must not touch each other nor the other's
// shaft.
//
// The rule underneath: every gear clears every shaft that carries neither it nor a gear it
// meshes with (the stud's own shaft, stud-shaft, only ever meets a gear on no stud, which one
// stud does not have), and gears of one layer that do not mesh clear each other.
//
// Lengths are compared with a tolerance of 1e-9 mm: a train exactly at a limit fits.
#pragma once

#include "BanjoFile.h"
#include "Extended.h"
#include "GearSearch.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morrick {

inline constexpr Extended kFitTolerance = 1e-9L; // mm

// The gears' geometry, once for the fit, the layout and the drawing: a gear of N teeth has the
// pitch radius N x module / 2 and the outside radius (N + 2) x module / 2, and two gears in mesh
// sit the sum of their pitch radii apart. Worked out in extended precision, so that any tooth
// count a train can hold (up to 2147483647) gives the exact sum, never a wrapped int.
Extended PitchRadius(std::int32_t teeth, Extended module);
Extended OutsideRadius(std::int32_t teeth, Extended module);
Extended MeshDistance(std::int32_t a, std::int32_t b, Extended module);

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
};

struct Clash {
    ClashKind kind;
    std::int32_t gear = 0; // the gear that fouls a shaft; the driver gear that touches
    Extended by = 0;       // mm past the limit (0 for NoIdler)
    Extended limit = 0;    // the limit passed: the centres, stud-min, stud-max, stud-driver-min or
                           // slack (mm)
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

    bool fits() const { return clashes.empty(); }
};

// The mountings tried for a train, in order, up to the first that fits.
struct TrainFit {
    std::vector<Mounting> tried;

    bool fits() const { return !tried.empty() && tried.back().fits(); }
    // The mounting that fits, or the last one tried.
    const Mounting& last() const { return tried.back(); }
};

// Fits a train of the search ("Driven A B, Driver C D") on the banjo. A compound train is tried
// as (D1, S1 | S2, L) = (C, A | D, B), (C, B | D, A), (D, A | C, B), (D, B | C, A), an
// arrangement the same as an earlier one left out. A simple train "Driven A, Driver C" puts C on
// the driver shaft and A on the leadscrew, and tries as the idler each tooth count of the gear
// set's used slots (2 teeth or more) the train does not use, fewest teeth first, up to the first
// with which the meshes and the stud's reach work; gears is slots 1..24 as in TCalcInput (slot 0
// unused). With gears 20 and 25 free, a simple train tries idler 20 and, if the stud cannot
// reach with it, idler 25. A geometry that is not checked (checked false, as --no-fit reads it)
// asks only that the driver shaft take D1: a simple train then takes the first free idler.
TrainFit FitTrain(const Train& train, std::span<const std::int32_t> gears,
                  const BanjoGeometry& geometry);

// Whether FitTrain would find a mounting that fits, without keeping what it tried: for choosing
// among many trains.
bool TrainFits(const Train& train, std::span<const std::int32_t> gears,
               const BanjoGeometry& geometry);

// The idler of fewest teeth free for a simple train: of every used slot (2 teeth or more) but
// one holding the driver's teeth and one holding the driven gear's; 0 when there is none. With
// gears 20, 25, 60, 60 and 127, the train 127 / 60 leaves 20.
std::int32_t FewestFreeIdler(const Train& train, std::span<const std::int32_t> gears);

// Where the stud sits for a mounting whose meshes close: along the line from the leadscrew to
// the driver shaft, and across it (0 or more; the stud may sit on either side).
struct StudPlace {
    Extended along = 0;
    Extended across = 0;
};
StudPlace StudPosition(const Mounting& mounting, const BanjoGeometry& geometry);

// What stops a mounting, in the machinist's words, lengths in mm to 3 decimals with the given
// separator:
//     "stud gear 60 fouls the leadscrew shaft by 3.5 mm"
//     "stud gear 50 fouls the spindle shaft by 2 mm"
//     "driver gear 100 fouls the leadscrew shaft by 2 mm"
//     "leadscrew gear 100 fouls the spindle shaft by 4.5 mm"
//     "driver gear 40 fouls leadscrew gear 60 by 1.5 mm"
//     "the stud cannot be 47.5 mm from the driver shaft and 45 mm from the leadscrew with the
//      centres 100 mm apart (7.5 mm short)"
//     "the stud cannot be 60 mm from the driver shaft and 20 mm from the leadscrew with the
//      centres 30 mm apart (10 mm over)"
//     "the stud would sit 20 mm from the leadscrew, 5 mm nearer than stud-min 25 mm"
//     "the stud would sit 90 mm from the leadscrew, 10 mm beyond stud-max 80 mm"
//     "no gear of the set is free to be the idler"
//     "the stud would sit 30 mm from the driver shaft, 4 mm nearer than stud-driver-min 34 mm"
//     "the meshes leave the banjo 0 mm of slack, 2 mm less than slack 2 mm"
//     "the driver shaft takes only 56"
std::string ClashText(const Mounting& mounting, const Clash& clash, char separator);

// A length in mm as the clash texts show it: rounded to 3 decimals, "3.5", "41.125", "0"; a
// length above 0 that rounds to 0 shows as "less than 0.001".
std::string LengthText(Extended mm, char separator);

} // namespace morrick
