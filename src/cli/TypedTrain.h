// The one train "threadcalc fit" and "threadcalc cuts" are given (--driven, --driver), and the
// lines that name it and say how its driver-shaft gear indexes the starts.
#pragma once

#include "GearSearch.h"

#include <cstdint>
#include <span>
#include <string>

namespace morrick {

// The train of one to three driven gears and as many drivers (two of each: compound; three:
// three reductions).
Train TrainOf(std::span<const std::int32_t> driven, std::span<const std::int32_t> driver);

// "Compound train: driven 40 50, driver 20 60", "Simple train: driven 127, driver 60",
// "Three-reduction train: driven 40 50 60, driver 25 30 100".
std::string TrainTitle(const Train& train);

// How the driver-shaft gear of these teeth indexes the starts (IndexText): "Index the 3 starts
// on the driver shaft: 60 teeth, 20 per start".
std::string IndexLine(std::int32_t gear, std::int32_t starts);

} // namespace morrick
