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
// Two studs: TwoStudFit.h.
//
// Lengths are compared with a tolerance of 1e-9 mm (kFitTolerance): a train exactly at a limit
// fits.
#pragma once

#include "BanjoFile.h"
#include "Extended.h"
#include "GearSearch.h"
#include "mount/Geometry.h"
#include "mount/Mounting.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// Fits a train of the search ("Driven A B, Driver C D") on the banjo. A compound train is tried
// as (D1, S1 | S2, L) = (C, A | D, B), (C, B | D, A), (D, A | C, B), (D, B | C, A), an
// arrangement the same as an earlier one left out. A simple train "Driven A, Driver C" puts C on
// the driver shaft and A on the leadscrew, and tries as the idler each tooth count of the gear
// set's used slots (2 teeth or more) the train does not use, fewest teeth first, up to the first
// with which the meshes and the stud's reach work; gears is slots 1..24 as in TCalcInput (slot 0
// unused). With gears 20 and 25 free, a simple train tries idler 20 and, if the stud cannot
// reach with it, idler 25. A geometry that is not checked (checked false, as --no-fit reads it)
// asks only that the driver shaft take D1: a simple train then takes the first free idler.
//
// A train of three reductions ("Driven A B E, Driver C D F") needs two studs (one stud: a single
// mounting refused with NeedsTwoStuds). Its drivers go to (D1, S2, S4) and its driven gears to
// (S1, S3, L) in every order, the drivers' order the outer loop: (C, D, F), (C, F, D), (D, C, F),
// (D, F, C), (F, C, D), (F, D, C), and within each the driven gears' (A, B, E), (A, E, B), (B, A,
// E), (B, E, A), (E, A, B), (E, B, A); an arrangement the same as an earlier one is left out. The
// first tried is the train in mesh order, C | A D | B F | E. Unchecked, the first is taken.
//
// On a banjo of two studs whose geometry is checked, a simple or compound train none of whose
// mountings on one stud fits is tried on both studs, with idlers from the gear set (the used
// slots the train does not use). A compound train: each of its arrangements in the order above
// with its pair on stud 1 and an idler on stud 2 (D1 | S1 S2 | I | L), each free tooth count
// fewest first, then with an idler on stud 1 and its pair on stud 2 (D1 | I | S1 S2 | L). A
// simple train: an idler on each stud (D1 | I1 | I2 | L), I1 fewest teeth first and within it
// I2, two idlers of one tooth count only where two free slots hold it. Such a mounting lays the
// gears of an idler's stud in one layer with the gears it meshes.
TrainFit FitTrain(const Train& train, std::span<const std::int32_t> gears,
                  const BanjoGeometry& geometry);

// FitTrain going on past the mountings that fit, up to the one of the given number among them
// (0 the first, FitTrain's own; in ForEachFittingMounting's order): every mounting tried before
// it, those that fit among them, then it. A number past the last that fits gives every mounting
// FitTrain could try: each on one stud, then, only where none of those fits, each on two.
TrainFit FitTrainTo(const Train& train, std::span<const std::int32_t> gears,
                    const BanjoGeometry& geometry, int fitting);

// Every mounting of the train that fits, in the order FitTrain tries them, so that the first is
// FitTrain's: on one stud each arrangement of a compound train that fits and each idler of a
// simple train with which it fits (unchecked, every free idler, or none where none is free);
// where none fits on one stud (a banjo of two studs, checked), each chain with idlers on two
// studs that fits; for three reductions each chain that fits. Each is given to `take` with its
// gears placed and its studs (and the banjo's) counted, nothing measured: FitTrainTo mounts one
// in full.
void ForEachFittingMounting(const Train& train, std::span<const std::int32_t> gears,
                            const BanjoGeometry& geometry, const MountingTaker& take);

// Whether FitTrain would find a mounting that fits, without keeping what it tried: for choosing
// among many trains.
bool TrainFits(const Train& train, std::span<const std::int32_t> gears,
               const BanjoGeometry& geometry);

// The fewest gears a train is mounted with: its own, and for a simple train its idler; more only
// where it needs an idler on a second stud.
int FewestMountedGears(const Train& train);

// The gears (Mounting::gears) of the mounting FitTrain finds that fits, or 0 when none does.
int MountedGears(const Train& train, std::span<const std::int32_t> gears,
                 const BanjoGeometry& geometry);

// The idler of fewest teeth free for a simple train: of every used slot (2 teeth or more) but
// one holding the driver's teeth and one holding the driven gear's; 0 when there is none. With
// gears 20, 25, 60, 60 and 127, the train 127 / 60 leaves 20.
std::int32_t FewestFreeIdler(const Train& train, std::span<const std::int32_t> gears);

// A train's gears side by side, each side in the order the drive reaches them from the driver
// shaft.
struct TrainSides {
    std::vector<std::int32_t> driven;
    std::vector<std::int32_t> driver;
};

// The train's gears as they are mounted: the drivers from the driver shaft's gear on (D1, then
// each stud's driver), the driven gears from the first stud's on to the leadscrew's (each stud's
// driven gear, then L); an idler is on neither side. "Driven 25 127, Driver 30 60" mounted as
// "60, stud 25/30, 127" gives Driven 25 127, Driver 60 30. Without a mounting, the train's own
// order: driven A B E, driver C D F.
TrainSides MountedOrder(const Train& train, const Mounting* mounting);

// Where the stud sits for a mounting of one stud whose meshes close (the stud on the line of
// centres, as near as it comes, when they do not); stud 1 of a mounting of two.
StudPlace StudPosition(const Mounting& mounting, const BanjoGeometry& geometry);

// Where the studs sit: the one stud (and a second place of 0, 0), or both of two.
std::array<StudPlace, 2> StudPositions(const Mounting& mounting, const BanjoGeometry& geometry);

} // namespace morrick
