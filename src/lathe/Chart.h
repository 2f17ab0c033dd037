// The threading chart of a lathe: for each thread of a list, the one train worth mounting, chosen
// among every train of the lathe (FindEveryTrain), so that one sheet beside the lathe says which
// change gears and which gearbox position cut each standard thread.
#pragma once

#include "Drift.h"
#include "Fit.h"
#include "GearFiles.h"
#include "GearSearch.h"
#include "ThreadSeries.h"

#include <cfloat>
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

// The max error the chart and the gear to buy search with. A typed 0 asks for the exact trains,
// those whose error the listing works out as 0; the listing's own test (an error below the max
// error) lets none of them through at 0, so these look below the least real above 0 instead.
// Every other max error stays as typed.
double ChartMaxError(double typed);

// The max error with which every train counts: every error a search without faults can work out
// lies below it.
inline constexpr double kEveryTrainError = DBL_MAX;

// The banjo as far as it limits which trains count: none for a banjo that is not checked and
// names no driver gears (one that says only how many studs the machine has).
const BanjoGeometry* LimitingBanjo(const BanjoGeometry* banjo);

// Whether a train is a better choice than another: a smaller error, or the same error with fewer
// reductions, and so fewer gears to mount (a simple train before a compound one, a compound one
// before one of three reductions). Neither being better, the one found first in visit order is
// kept: the ratio slot, then the gear slots (FindEveryTrain's order, and for three reductions
// FindEveryThreeTrain's).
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
    // With two studs (studs 2), trains of three reductions count too, as FindEveryThreeTrain
    // reports them, each single pair's ratio times the sorted compound ratios.
    explicit BestTrainFinder(const TCalcInput& lathe, int studs = 1)
        : lathe_(lathe), studs_(studs) {}
    // The best train within the error, or none. Throws Failure as the thread's search would.
    std::optional<Train> Best(const ChartThread& thread);
    // The nearest train, within the error or not, in the same order: the best train with every
    // train counted (kEveryTrainError); with a banjo, the best of those that can be mounted on it,
    // their idlers from the lathe's gears. None only when the lathe has no train (or none fits).
    // Throws Failure as the thread's search with that error would.
    std::optional<Train> Nearest(const ChartThread& thread, const BanjoGeometry* banjo = nullptr);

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

    std::optional<Train> Search(const TCalcInput& input, bool metric, const BanjoGeometry* banjo);
    void SortRatios();

    TCalcInput lathe_;
    int studs_;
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
// banjo it stays 0). A row without a train within the error (and without a fault) shows the
// nearest train instead, outside the error, so that it never says only "none" while the lathe
// has a train.
struct ChartRow {
    ChartThread thread;
    std::optional<Train> best;
    std::optional<Train> nearest; // without a best train: the nearest one that can be mounted
    std::string fault;
    bool fitChecked = false;
    int studs = 1;                    // 2: trains of three reductions counted too
    std::optional<Mounting> mounting; // how the row's train (best or nearest) is mounted
    std::int32_t within = 0;
    std::string gearboxSetting; // the setting named for the row's train's ratio slot, or ""
    // With the banjo: the train the chart would take without it, when that one is better than the
    // row's train (and so cannot be mounted), with every mounting tried for it.
    std::optional<Train> unmounted;
    std::optional<TrainFit> unmountedFit;
    DriftLength driftOver; // the length the row's drift is measured over (DriftLengthFor)

    // The train the row shows: the best within the error, else the nearest outside it.
    const std::optional<Train>& train() const { return best ? best : nearest; }
};

// Searches every train for each thread in turn; with a banjo of two studs, trains of three
// reductions too (a banjo that is not checked and names no driver gears then limits nothing).
// A floating-point fault stops only that thread's
// search: its row carries the fault and the other threads are still searched. With a banjo, each
// row's train is the best of those that fit on it, and a better train that does not fit is named.
// The input's max error is taken as ChartMaxError takes it. With the ratio file's gearbox
// settings, each row names the setting of its train's ratio slot. Progress, when given, is told
// before each thread's search how many of them are done (a window shows it, and may stop the
// chart by throwing out of it).
using ChartProgress = std::function<void(int done, int total)>;
std::vector<ChartRow> MakeChart(const TCalcInput& input, std::span<const ChartThread> threads,
                                const BanjoGeometry* banjo = nullptr,
                                const GearboxSettings* settings = nullptr,
                                const std::optional<DriftLength>& driftOver = {},
                                const ChartProgress& progress = {});

} // namespace morrick
