// Trains on two studs: a train of three reductions, or a simple or compound train with idlers
// where one stud cannot bridge the centres.
//
// Two studs (studs 2 in banjo.txt) mount a train of three reductions, "Driven A B E, Driver C D
// F", as a chain: D1 on the driver shaft meshes S1 on stud 1, S2 beside it on stud 1 meshes S3
// on stud 2, S4 beside it on stud 2 meshes L on the leadscrew. The links are d1 (driver shaft to
// stud 1), d12 (stud 1 to stud 2) and d2 (stud 2 to the leadscrew), each a mesh distance, and
// with the centres they make a four-bar linkage: it closes when no side is longer than the other
// three together, and then the studs can still swing through one degree of freedom.
//
//                    driver shaft ( D1 )                        front layer: D1 S1 S4 L
//                                  \  d1                        back layer:  S2 S3
//                                   ( S1 | S2 )  stud 1
//           centres                  /  d12
//                                   ( S3 | S4 )  stud 2
//                                  /  d2
//                    leadscrew    ( L )
//
// Meshing gears share a layer and the two gears of a stud are in different layers, so D1, S1, S4
// and L share the front layer and S2, S3 the back one. Every rule of one stud (Fit.h) holds with
// two: each stud within stud-min..stud-max of the leadscrew and stud-driver-min from the driver
// shaft; the gears of the front layer that do not mesh (D1 and L, S1 and S4, D1 and S4, S1 and L)
// clear each other; every gear clears every shaft that carries neither it nor a gear it meshes
// with (the studs' shafts are stud-shaft across); d1 + d12 + d2 >= centres + slack. Of these only
// two lengths move as the studs swing: stud 1 from the leadscrew (a) and stud 2 from the driver
// shaft (b). The rules on a bound it to an interval; the fit then looks for the placement in it
// that puts stud 2 farthest from the driver shaft (sampled finely, then refined about the best
// sample), and a rule on b that even the farthest leaves unmet is a clash "by" what is missing
// there. A clash on a is "by" what is missing at the end of its interval nearest to meeting it.
#pragma once

#include "BanjoFile.h"
#include "GearSearch.h"
#include "mount/Mounting.h"

#include <cstdint>
#include <span>

namespace morrick {

// FitTrain for a train of three reductions: its chains on two studs in FitTrain's order, up to
// the first that fits (past the first passOver that fit: FitTrainTo); on a banjo of one stud,
// the train in mesh order refused with NeedsTwoStuds.
TrainFit FitThreeReductions(const Train& train, const BanjoGeometry& geometry, int passOver = 0);

// After a simple or compound train's mountings on one stud, none fitting: its chains with idlers
// on two studs in FitTrain's order, each added to fit.tried, up to the first that fits (past the
// first passOver that fit). Nothing is tried where the banjo has one stud or its geometry is not
// checked.
void TryIdlersOnTwoStuds(const Train& train, std::span<const std::int32_t> gears,
                         const BanjoGeometry& geometry, TrainFit& fit, int passOver = 0);

// ForEachFittingMounting's chains: those of a train of three reductions that fit, and those with
// idlers on two studs of a simple or compound train (none where the banjo has one stud or its
// geometry is not checked), in FitTrain's order.
void ForEachFittingThreeChain(const Train& train, const BanjoGeometry& geometry,
                              const MountingTaker& take);
void ForEachFittingIdlerChain(const Train& train, std::span<const std::int32_t> gears,
                              const BanjoGeometry& geometry, const MountingTaker& take);

// MountedGears for a train of three reductions: 6 when a chain fits, else 0.
int MountedThreeReductionGears(const Train& train, const BanjoGeometry& geometry);

// The gears of the first chain with idlers on two studs that fits a simple or compound train
// (5 for a compound train and an idler, 4 for a simple train and two idlers), or 0 when none
// does.
int MountedGearsWithIdlersOnTwoStuds(const Train& train, std::span<const std::int32_t> gears,
                                     const BanjoGeometry& geometry);

} // namespace morrick
