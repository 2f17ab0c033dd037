/*
 * Turns the typed tooth counts into a Train and words the lines that describe it; nothing here
 * checks the counts.
 */
#include "TypedTrain.h"

#include "chart/NearMiss.h"
#include "threads/Indexing.h"

namespace morrick {

// The length of driven alone decides how many gears are read from both lists, so driver must be at
// least as long and neither may be empty.
Train TrainOf(std::span<const std::int32_t> driven, std::span<const std::int32_t> driver) {
    Train train;
    train.compound = driven.size() >= 2;
    train.driven1 = driven[0];
    train.driver1 = driver[0];
    if (train.compound) {
        train.driven2 = driven[1];
        train.driver2 = driver[1];
    }
    if (driven.size() == 3) {
        train.driven3 = driven[2];
        train.driver3 = driver[2];
    }
    return train;
}

std::string IndexLine(std::int32_t gear, std::int32_t starts) {
    return "Index the " + std::to_string(starts) + (starts == 1 ? " start" : " starts") +
           " on the driver shaft: " + IndexText(gear, starts);
}

std::string TrainTitle(const Train& train) {
    // Three pairs set compound too, so the three-reduction test has to come first or such a train
    // would be titled "Compound".
    const char* kind = train.reductions() == 3 ? "Three-reduction"
                       : train.compound        ? "Compound"
                                               : "Simple";
    return std::string(kind) + " train: driven " +
           SideTeeth(train.driven1, train.driven2, train.driven3) + ", driver " +
           SideTeeth(train.driver1, train.driver2, train.driver3);
}

} // namespace morrick
