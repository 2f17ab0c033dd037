#include "Suggest.h"

#include "Chart.h"
#include "EveryTrain.h"
#include "Failure.h"
#include "NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace morrick {

namespace {

// Ends a search from its sink once the search has shown what is asked of it.
struct SearchEnded {};

// Ends the search at its first train, or with a banjo at its first train that fits on it.
class FirstTrainSink final : public TrainSink {
public:
    FirstTrainSink(const BanjoGeometry* banjo, std::span<const std::int32_t> gears)
        : banjo_(banjo), gears_(gears) {}
    void Listed(const Train& train) override {
        if (banjo_ == nullptr || TrainFits(train, gears_, *banjo_))
            throw SearchEnded{};
    }
    void Note(std::string_view) override {}

private:
    const BanjoGeometry* banjo_;
    std::span<const std::int32_t> gears_;
};

// Whether the lathe has a train within the error for the input's thread (that fits the banjo,
// when there is one).
bool AnyTrain(const TCalcInput& input, const BanjoGeometry* banjo) {
    FirstTrainSink sink(banjo, input.gears);
    try {
        FindEveryTrain(input, sink);
    } catch (const SearchEnded&) {
        return true;
    }
    return false;
}

// Whether it has an exact train: one whose error is 0 and below the max error. Every other error
// is at least 0.00001, so a search with the max error brought down to the least real above 0
// finds only those, through a narrow window of tooth products.
bool AnyExactTrain(const TCalcInput& input, const BanjoGeometry* banjo) {
    TCalcInput exactOnly = input;
    exactOnly.maxError = std::min(input.maxError, std::numeric_limits<double>::denorm_min());
    return AnyTrain(exactOnly, banjo);
}

// The reach of a thread with a gear added in an unused slot, knowing its reach without the gear;
// for inputs where no search can fault (NoSearchCanFault), since the searches end early. A gear
// added only adds trains, so what was cut, or cut exactly, stays so; and on a banjo it only adds
// idlers, so a train that fitted still fits.
ThreadReach ReachWithGear(const TCalcInput& input, const ThreadReach& without,
                          const BanjoGeometry* banjo) {
    if (without.exact)
        return without;
    return {without.listed || AnyTrain(input, banjo), AnyExactTrain(input, banjo)};
}

// Whether no search of the suggestion can stop on a fault, whatever gear from fewest to most
// teeth is added: no cut TPI and no error can overflow or come to 0 (with a slot still unused,
// the teeth of a train range from 1 to the largest gear). Then a search may end as soon as it has
// shown what is needed, since nothing later in it could have stopped the run.
bool NoSearchCanFault(const TCalcInput& input, std::span<const ChartThread> threads,
                      std::int32_t most) {
    const Extended lead = std::fabs(Extended(input.leadTpi));
    if (!std::isfinite(input.leadTpi) || lead == 0 || !std::isfinite(input.maxError))
        return false;
    Extended largestGear = most;
    for (int s = 1; s <= kGearSlots; ++s)
        largestGear = std::max(largestGear, Extended(input.gears[s]));
    Extended leastRatio = 0;
    Extended largestRatio = 0;
    const int count = std::min(input.ratios.count, kRatioSlots);
    for (int r = 1; r <= count; ++r) {
        // The search's ratio floor: anything below 0.001 becomes 1E-11.
        const Extended ratio = input.ratios.ratio[r] < 0.001L ? 1E-11L : input.ratios.ratio[r];
        if (!std::isfinite(ratio))
            return false;
        leastRatio = r == 1 ? ratio : std::min(leastRatio, ratio);
        largestRatio = std::max(largestRatio, ratio);
    }
    if (count < 1)
        return true; // no search at all
    const Extended spread = largestGear * largestGear;
    const Extended largestTpi = lead * spread / leastRatio;
    const Extended smallestTpi = lead / spread / largestRatio;
    constexpr Extended kSafeAbove = 0x1p-1000L;
    constexpr Extended kSafeBelow = DBL_MAX / 2;
    if (!(largestTpi < kSafeBelow && smallestTpi > kSafeAbove))
        return false;
    for (const ChartThread& thread : threads) {
        const Extended required = std::fabs(Extended(ThreadInput(input, thread).requiredTpi));
        if (!(required > 0) || !((required + largestTpi) / required * 100 < kSafeBelow))
            return false;
    }
    return true;
}

} // namespace

std::vector<ThreadReach> ReachOf(const TCalcInput& input, std::span<const ChartThread> threads,
                                 const BanjoGeometry* banjo) {
    std::vector<ThreadReach> reach;
    reach.reserve(threads.size());
    for (const ChartThread& thread : threads) {
        BestTrainSink sink(thread.metric, banjo, input.gears);
        FindEveryTrain(ThreadInput(input, thread), sink);
        const std::optional<Train>& best = sink.best();
        reach.push_back({best.has_value(), best && best->error == 0});
    }
    return reach;
}

Suggestion SuggestGear(const TCalcInput& input, std::span<const ChartThread> threads,
                       std::int32_t fewest, std::int32_t most, const SuggestProgress& progress,
                       bool wholeSearches, const BanjoGeometry* banjo) {
    Suggestion s;
    s.fitChecked = banjo != nullptr;
    for (int slot = kGearSlots; slot >= 1; --slot)
        if (input.gears[slot] < 2)
            s.freeSlot = slot;
    if (s.freeSlot == 0)
        throw Failure(kNoFreeSlot);

    s.asItIs = ReachOf(input, threads, banjo);
    const bool endEarly = !wholeSearches && NoSearchCanFault(input, threads, most);

    TCalcInput tried = input;
    const int total = most - fewest + 1;
    for (std::int32_t teeth = fewest; teeth <= most; ++teeth) {
        tried.gears[s.freeSlot] = teeth;
        std::vector<ThreadReach> reach;
        if (endEarly) {
            for (std::size_t t = 0; t < threads.size(); ++t)
                reach.push_back(ReachWithGear(ThreadInput(tried, threads[t]), s.asItIs[t], banjo));
        } else {
            reach = ReachOf(tried, threads, banjo);
        }
        GearGain gain;
        gain.teeth = teeth;
        for (std::size_t t = 0; t < threads.size(); ++t) {
            const ThreadReach& was = s.asItIs[t];
            gain.threads += int(reach[t].listed) - int(was.listed);
            gain.exact += int(reach[t].exact) - int(was.exact);
            if (reach[t].listed && !was.listed)
                gain.added.push_back(t);
            else if (reach[t].exact && !was.exact)
                gain.nowExact.push_back(t);
            gain.exactWith.push_back(reach[t].exact);
        }
        if (gain.threads > 0 || gain.exact > 0)
            s.ranked.push_back(std::move(gain));
        if (progress)
            progress(teeth - fewest + 1, total);
    }
    std::stable_sort(s.ranked.begin(), s.ranked.end(), [](const GearGain& a, const GearGain& b) {
        if (a.threads != b.threads)
            return a.threads > b.threads;
        if (a.exact != b.exact)
            return a.exact > b.exact;
        return a.teeth < b.teeth;
    });
    return s;
}

} // namespace morrick
