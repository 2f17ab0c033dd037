// The threading chart of a lathe: for each thread of a list, the one train worth mounting, chosen
// among every train of the lathe (FindEveryTrain), so that one sheet beside the lathe says which
// change gears and which gearbox position cut each standard thread.
#pragma once

#include "Fit.h"
#include "GearFiles.h"
#include "GearSearch.h"
#include "ThreadSeries.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// The search's inputs for one thread of a chart, as the calculation converts the thread field:
// a metric pitch becomes 25.4 / pitch TPI and selects metric output (ThreadTpi; a module cuts in
// mm, a diametral pitch in TPI). Throws Failure (a pitch so small that its TPI overflows).
TCalcInput ThreadInput(TCalcInput input, const ChartThread& thread);

// Whether a train is a better choice than another: a smaller error, or the same error with fewer
// gears to mount (a simple train before a compound one). Neither being better, the one found
// first (in visit order) is kept.
bool BetterTrain(const Train& candidate, const Train& best);

// Keeps the best of the trains a search reports. For a metric thread the pitch of each train is
// worked out as the listing would, so that a train cutting 0 TPI stops the search with the
// calculation's fault. With a banjo, only a train that can be mounted on it (with its idler from
// the gear set) is kept; within() counts every train reported.
class BestTrainSink final : public TrainSink {
public:
    explicit BestTrainSink(bool metricThread, const BanjoGeometry* banjo = nullptr,
                           std::span<const std::int32_t> gears = {})
        : metricThread_(metricThread), banjo_(banjo), gears_(gears) {}
    void Listed(const Train& train) override;
    void Note(std::string_view) override {}
    const std::optional<Train>& best() const { return best_; }
    std::int32_t within() const { return within_; }

private:
    bool metricThread_;
    const BanjoGeometry* banjo_;
    std::span<const std::int32_t> gears_;
    std::optional<Train> best_;
    std::int32_t within_ = 0;
};

// The chart's train for one thread after another on one lathe (the gears, gearbox and leadscrew
// of the input it is made with): the train FindEveryTrain and a BestTrainSink without a banjo
// give, without visiting every train. Where no visit of a thread's search can fault, the lathe's
// gear ratios (driven teeth over driver teeth), sorted once for all threads, are looked up from
// the thread outwards; an arrangement is worked out only while it could beat the best so far, and
// taken only when it is the one FindEveryTrain reports for its train (FirstOfItsTrain). Otherwise
// the thread's search runs in full.
class BestTrainFinder {
public:
    explicit BestTrainFinder(const TCalcInput& lathe) : lathe_(lathe) {}
    // The best train within the error, or none. Throws Failure as the thread's search would.
    std::optional<Train> Best(const ChartThread& thread);

private:
    // A gear ratio: the tooth products of a group of driven pairs and of a group of driver pairs
    // (compound), or a driven and a driver slot (simple).
    struct GearRatio {
        double value;
        std::uint16_t driven;
        std::uint16_t drivers;
    };
    struct SlotPair {
        std::int8_t first;
        std::int8_t second;
    };
    class Lookup;

    void SortRatios();

    TCalcInput lathe_;
    bool sorted_ = false;
    std::vector<SlotPair> pairs_;         // ordered pairs of used slots, by tooth product
    std::vector<std::uint32_t> products_; // where each product's pairs start in pairs_
    std::vector<GearRatio> compound_;     // by value
    std::vector<GearRatio> simple_;       // by value
};

// One row of a chart: the best train within the error, none, or the fault that stopped the
// thread's search (its error box text). When the banjo is checked, the best is the best train
// that fits, mounted as FitTrain mounts it, and within counts the trains within the error,
// fitting or not: within above 0 without a best train means that none of them fits (without the
// banjo it stays 0).
struct ChartRow {
    ChartThread thread;
    std::optional<Train> best;
    std::string fault;
    bool fitChecked = false;
    std::optional<Mounting> mounting; // how the best train is mounted
    std::int32_t within = 0;
    std::string gearboxSetting; // the setting named for the best train's ratio slot, or ""
};

// Searches every train for each thread in turn. A floating-point fault stops only that thread's
// search: its row carries the fault and the other threads are still searched. With a banjo, each
// row's train is the best of those that fit on it. With the ratio file's gearbox settings, each row
// names the setting of its train's ratio slot. Progress, when given, is told before each
// thread's search how many of them are done (a window shows it, and may stop the chart by
// throwing out of it).
using ChartProgress = std::function<void(int done, int total)>;
std::vector<ChartRow> MakeChart(const TCalcInput& input, std::span<const ChartThread> threads,
                                const BanjoGeometry* banjo = nullptr,
                                const GearboxSettings* settings = nullptr,
                                const ChartProgress& progress = {});

} // namespace morrick
