// What a chart row says beside its train when the train is not the one a machinist would hope
// for: a better train that the banjo cannot take, and why not.
#pragma once

#include "GearSearch.h"
#include "mount/Fit.h"

#include <string>

namespace morrick {

// A train's gears, driven over drivers: "25 127 / 60 75", "127 / 60", "40 50 60 / 25 30 100".
std::string TrainGears(const Train& train);

// One side of a train, its gears' teeth in order, the unused (0) left out: "40", "40 50",
// "40 50 60".
std::string SideTeeth(std::int32_t first, std::int32_t second = 0, std::int32_t third = 0);

// Of the mountings tried for a train that does not fit, the one that comes nearest to fitting:
// one the driver shaft takes (no DriverGearNotAllowed clash) before one it refuses, then the fewest
// clashes, then the least overshoot in all (mm), then the first tried.
const Mounting& NearestToFitting(const TrainFit& fit);

// Why a train does not fit, in few words: each clash of its mounting nearest to fitting, joined
// by " and ". "the stud would sit 3.5 mm beyond stud-max", "the stud would sit 2 mm nearer than
// stud-min", "the gears fall 7.5 mm short of the centres", "the gears reach 10 mm beyond the
// centres", "stud gear 60 fouls the leadscrew shaft by 3.5 mm" (the clash texts of fit for the
// rest). Lengths as LengthText gives them, with the separator given.
std::string WhyNotMounted(const TrainFit& fit, char separator);

// A better train that does not fit, in the thread's own terms: "exact with 25 127 / 60 75, which
// does not fit: the stud would sit 3.5 mm beyond stud-max", "error 0.012 % with 25 50 / 45 70,
// which does not fit: ..." (the error as the chart's cells show it: cut to 5 characters).
std::string UnmountedNote(const Train& train, const TrainFit& fit, char separator);

} // namespace morrick
