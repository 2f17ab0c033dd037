// The change-gear search as the plain five nested loops over every ratio and gear slot, each
// visit computed with checked extended arithmetic: the yardstick the fast search in calc is
// compared against, result for result and fault for fault.
#pragma once

#include "GearSearch.h"
#include "LineListing.h"

#include <cstdint>
#include <string>

namespace morrick::test {

// Every visit of 40 x 24^4 is made, in the order ratio, driven A, driven B, driver C, driver D.
std::int32_t ReferenceFindGearTrains(const TCalcInput& input, TrainSink& sink);

// The same, written as result lines with the plain number text rules (FormatGeneral, CutTo) and
// the separator given.
std::int32_t ReferenceFindGearTrains(const TCalcInput& input, char separator, LineSink& sink);

// Every train within the error, each distinct train once per ratio (the same driven teeth and
// the same driver teeth, each pair without order), represented by its first arrangement within
// the error, in visit order: the yardstick of the every-train search. A simple train's two gears
// are in two different slots, of any teeth: two slots of 40 give 40 / 40.
std::int32_t ReferenceFindEveryTrain(const TCalcInput& input, TrainSink& sink);

// Every train of three reductions within the error, as the plain six nested loops over the gear
// slots of A, B, E, C, D, F give them with each ratio: six different used slots, no tooth count
// both driven and driver, each distinct train (driven teeth and driver teeth, each triple without
// order) once per ratio, at its first arrangement within the error. A ratio with which such a
// train could fault (ThreeVisitsCannotFault) is passed over.
std::int32_t ReferenceFindEveryThreeTrain(const TCalcInput& input, TrainSink& sink);

// The two lines of a listed train, built with FormatGeneral and CutTo.
std::string ReferenceTrainLine(const Train& train, bool metricThread, char separator);
std::string ReferenceRatioLine(const Train& train, char separator);

} // namespace morrick::test
