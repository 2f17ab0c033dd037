// Every train a lathe can mount for a thread, not only those the listing shows. The listing thins
// its trains out on purpose (the four-train history, the last simple driven gear), so a chart or
// a gear to buy chosen from it can miss the best train; these choose among all of them.
#pragma once

#include "GearSearch.h"

#include <array>
#include <cstdint>
#include <optional>

namespace morrick {

// Reports every train within the error, each distinct train once per ratio slot, in visit order
// (r, i, j, k, l). Arrangements with the same driven teeth and the same driver teeth, each as an
// unordered pair, are one train, represented by the first of them within the error: 40 50 / 20 60
// stands for 50 40 / 60 20 too, and two slots holding 40 teeth give one train 40 / 20. A simple
// train has one driven and one driver gear in two different slots, so two slots holding 40 teeth
// give the train 40 / 40 too (ratio 1), which the listing leaves out. TPI, error and faults are
// those of the listing's visits (FindEveryArrangement); a fault throws Failure after the trains
// found before it. Returns how many trains were reported.
// Where NoTrainWithinError tells it, none is visited.
std::int32_t FindEveryTrain(const TCalcInput& input, TrainSink& sink);

// Whether no train is within the error however it is geared, known without a visit: on a
// leadscrew of 0 TPI every visit cuts 0 TPI, 100 % from a thread of finite TPI other than 0,
// without a fault (a floored gearbox ratio is never 0), and 100 % is not below a max error of
// 100 or less.
bool NoTrainWithinError(const TCalcInput& input);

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
// Returns how many trains were reported; where NoTrainWithinError tells it, none is visited.
std::int32_t FindEveryThreeTrain(const TCalcInput& input, TrainSink& sink);

// Whether an arrangement of three reductions within the error is the one FindEveryThreeTrain
// reports for its train: no other arrangement of the same train with the same ratio slot comes
// before it in visit order within the error.
bool FirstOfItsThreeTrain(const TCalcInput& input, const Train& arrangement);

// The first order of a side of a train of three reductions in visit order: its slots ascending,
// each tooth count in the lowest slots holding it. With 40 teeth in slots 3 and 7 and 50 in slot
// 5, the driven gears 40 40 50 come first as slots 3, 5, 7. Every train of three reductions has
// one first arrangement, each side in its first order.
class ThreeSideOrder {
public:
    explicit ThreeSideOrder(const TCalcInput& input);
    // Whether the slots of A, B, E (or of C, D, F) are their teeth's first order.
    bool First(int a, int b, int c) const {
        return a < b && b < c && below_[a] == 0 && below_[b] == Same(a, b) &&
               below_[c] == Same(a, c) + Same(b, c);
    }

private:
    int Same(int s, int t) const { return teeth_[s] == teeth_[t] ? 1 : 0; }
    std::array<std::int32_t, kGearSlots + 1> teeth_{};
    std::array<int, kGearSlots + 1> below_{}; // how many lower slots hold the same teeth
};

// The train of three reductions whose first arrangement (ThreeSideOrder) has its gears A, B, E,
// C, D, F in the slots first, as FindEveryThreeTrain reports it: the first of its arrangements
// in visit order within the error, with that arrangement's figures (ThreeTpiOf, PercentErrorOf);
// none when none is. The two sides' tooth counts must differ. Mostly the first arrangement
// itself; the others are worked out only when it misses the error.
std::optional<Train> ThreeTrainFrom(const TCalcInput& input, int ratioSlot, double ratio,
                                    const std::array<int, 6>& first);

// Where a train of three reductions stands in visit order within its ratio slot: the slots of
// A, B, E, C, D, F.
std::array<int, 6> ThreeVisitSlots(const Train& train);

} // namespace morrick
