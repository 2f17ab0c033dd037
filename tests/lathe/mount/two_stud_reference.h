// The two-stud fit's plain search (two_stud_reference.cpp), under its own names, for the tests
// that hold the fit to it: the functions of mount/TwoStudFit.h, each the same.
#pragma once

#include "mount/TwoStudFit.h"

namespace morrick::reference {

TrainFit FitThreeReductions(const Train& train, const BanjoGeometry& geometry, int passOver = 0);
void TryIdlersOnTwoStuds(const Train& train, std::span<const std::int32_t> gears,
                         const BanjoGeometry& geometry, TrainFit& fit, int passOver = 0);
void ForEachFittingThreeChain(const Train& train, const BanjoGeometry& geometry,
                              const MountingTaker& take);
void ForEachFittingIdlerChain(const Train& train, std::span<const std::int32_t> gears,
                              const BanjoGeometry& geometry, const MountingTaker& take);
int MountedThreeReductionGears(const Train& train, const BanjoGeometry& geometry);
int MountedGearsWithIdlersOnTwoStuds(const Train& train, std::span<const std::int32_t> gears,
                                     const BanjoGeometry& geometry);

} // namespace morrick::reference
