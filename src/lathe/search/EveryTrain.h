// Every train a lathe can mount for a thread, not only those the listing shows. The listing thins
// its trains out on purpose (the four-train history, the last simple driven gear), so a chart or
// a gear to buy chosen from it can miss the best train; these choose among all of them.
#pragma once

#include "GearSearch.h"

#include <array>
#include <cstdint>

namespace morrick {

// Reports every train within the error, each distinct train once per ratio slot, in visit order
// (r, i, j, k, l). Arrangements with the same driven teeth and the same driver teeth, each as an
// unordered pair, are one train, represented by the first of them within the error: 40 50 / 20 60
// stands for 50 40 / 60 20 too, and two slots holding 40 teeth give one train 40 / 20. A simple
// train has one driven and one driver gear in two different slots, so two slots holding 40 teeth
// give the train 40 / 40 too (ratio 1), which the listing leaves out. TPI, error and faults are
// those of the listing's visits (FindEveryArrangement); a fault throws Failure after the trains
// found before it. Returns how many trains were reported.
std::int32_t FindEveryTrain(const TCalcInput& input, TrainSink& sink);

// Whether an arrangement within the error is the one FindEveryTrain reports for its train: no
// other arrangement of the same train with the same ratio slot comes before it in visit order
// within the error. 50 40 / 60 20 is not when 40 50 / 20 60 is within the error too. For a ratio
// whose visits cannot fault (VisitsCannotFault), where each arrangement's figures are worked out
// on their own.
bool FirstOfItsTrain(const TCalcInput& input, const Train& arrangement);

// Reports every train of three reductions within the error (Driven A B E, Driver C D F: six gears
// from six different used slots), each distinct train once per ratio slot, in visit order: the
// ratio slot, then the slots of A, B, E, C, D, F. Arrangements with the same driven teeth and the
// same driver teeth, each as an unordered triple, are one train, represented by the first of them
// within the error. A train whose driven and driver gears share a tooth count is left out: that
// pair does nothing, and the shorter train without it is found as a compound or simple one. The
// figures are ThreeTpiOf and PercentErrorOf, with the error test of the listing (below the max
// error); a ratio with which such a train could fault (ThreeVisitsCannotFault false) gives none.
// Returns how many trains were reported.
std::int32_t FindEveryThreeTrain(const TCalcInput& input, TrainSink& sink);

// Whether an arrangement of three reductions within the error is the one FindEveryThreeTrain
// reports for its train: no other arrangement of the same train with the same ratio slot comes
// before it in visit order within the error.
bool FirstOfItsThreeTrain(const TCalcInput& input, const Train& arrangement);

// Where a train of three reductions stands in visit order within its ratio slot: the slots of
// A, B, E, C, D, F.
std::array<int, 6> ThreeVisitSlots(const Train& train);

} // namespace morrick
