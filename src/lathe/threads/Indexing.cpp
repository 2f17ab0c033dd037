/*
 * Decides whether a driver gear can index a thread's starts, and puts such a gear first in a
 * compound train; the divisibility rule sits in IndexesStarts, which the others call.
 */
#include "threads/Indexing.h"

#include <utility>

namespace morrick {

bool IndexesStarts(std::int32_t teeth, std::int32_t starts) {
    // The test of starts comes first because a remainder by 0 is undefined.
    return starts > 0 && teeth > 0 && teeth % starts == 0;
}

bool TrainIndexes(const Train& train, std::int32_t starts) {
    return IndexesStarts(train.driver1, starts) ||
           (train.compound && IndexesStarts(train.driver2, starts));
}

Train IndexingDriverFirst(Train train, std::int32_t starts) {
    if (train.compound && !IndexesStarts(train.driver1, starts) &&
        IndexesStarts(train.driver2, starts)) {
        std::swap(train.driver1, train.driver2);
        // Slots 2 and 3 belong to the two drivers, so they are swapped too, keeping each gear with
        // its slot.
        std::swap(train.gearSlots[2], train.gearSlots[3]);
    }
    return train;
}

std::int32_t IndexGear(const Train& train, const Mounting* mounting) {
    return mounting != nullptr ? mounting->driverShaft : train.driver1;
}

std::string IndexText(std::int32_t teeth, std::int32_t starts) {
    const std::string gear = std::to_string(teeth) + " teeth";
    if (!IndexesStarts(teeth, starts))
        return gear + " do not divide by " + std::to_string(starts);
    return gear + ", " + std::to_string(teeth / starts) + " per start";
}

} // namespace morrick
