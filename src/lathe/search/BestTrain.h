// The best-train engine the chart, the gear to buy and fewest changes share: which of two trains
// is the better choice for a thread, and the finder that picks the best train of a lathe for one
// thread after another without visiting every train.
#pragma once

#include "BanjoFile.h"
#include "Extended.h"
#include "GearSearch.h"
#include "mount/Fit.h"
#include "threads/ThreadInput.h"
#include "threads/ThreadSeries.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morrick {

// The max error the chart and the gear to buy search with. A typed 0 asks for the exact trains,
// those whose error the listing works out as 0; the listing's own test (an error below the max
// error) lets none of them through at 0, so these look below the least real above 0 instead
// (kExactOnlyError). Every other max error stays as typed.
double ChartMaxError(double typed);

// The max error with which every train counts: every error a search without faults can work out
// lies below it.
inline constexpr double kEveryTrainError = DBL_MAX;

// The banjo as far as it limits which trains count: none for a banjo that is not checked and
// names no driver gears (one that says only how many studs the machine has).
const BanjoGeometry* LimitingBanjo(const BanjoGeometry* banjo);

// Whether a train is a better choice than another: a smaller error, or the same error with fewer
// reductions, and so fewer gears to mount (a simple train before a compound one, a compound one
// before one of three reductions); then, of two trains mounted on a banjo (mountedGears set), the
// one of fewer gears (no idler on a second stud). Neither being better, the one found first in
// visit order is kept: the ratio slot, then the gear slots (FindEveryTrain's order, and for three
// reductions FindEveryThreeTrain's). For a thread of several starts, of two trains of the same
// error one whose driver-shaft gear can index the starts (TrainIndexes) comes first, before the
// simpler one.
bool BetterTrain(const Train& candidate, const Train& best, std::int32_t starts = 1);

// Whether the chart takes the candidate rather than the best so far, wherever each was found:
// the better train, or of two neither better, the first in visit order (ratio slot, then gear
// slots). The chart's order of preference among trains, for a thread of the given starts.
bool Precedes(const Train& candidate, const Train& best, std::int32_t starts = 1);

// Keeps the best of the trains a search reports. For a metric thread the pitch of each train is
// worked out as the listing would, so that a train cutting 0 TPI stops the search with the
// calculation's fault. With a banjo, only a train that can be mounted on it (with its idler from
// the gear set) is kept; within() counts every train reported.
class BestTrainSink final : public TrainSink {
public:
    explicit BestTrainSink(bool metricThread, const BanjoGeometry* banjo = nullptr,
                           std::span<const std::int32_t> gears = {}, std::int32_t starts = 1)
        : metricThread_(metricThread), banjo_(banjo), gears_(gears), starts_(starts) {}
    void Listed(const Train& train) override;
    void Note(std::string_view) override {}
    const std::optional<Train>& best() const { return best_; }
    std::int32_t within() const { return within_; }

private:
    bool metricThread_;
    const BanjoGeometry* banjo_;
    std::span<const std::int32_t> gears_;
    std::int32_t starts_;
    std::optional<Train> best_;
    std::int32_t within_ = 0;
};

// What BestTrainFinder::Every reports each train within the error to. Where the gear ratios are
// looked up, the sink is asked whether it wants an arrangement before the dearer check that it is
// the one FindEveryTrain reports for its train (FirstOfItsTrain); it gets only those it wants.
class EveryTrainSink : public TrainSink {
public:
    virtual bool Wants(const Train&) { return true; }
    void Note(std::string_view) override {}
};

// Whether trains of three reductions fit a banjo, known by their teeth. Such a train takes no
// idler, and its driven gears and its drivers are tried in every order on their shafts (FitTrain),
// so the same driven and driver teeth fit or not whatever the rest of the gear set, the thread
// and the gearbox ratio: each is asked of FitTrain once, for every finder that shares these (the
// charts of one gear set with each gear added in turn, say).
class ThreeFits {
public:
    bool Fits(const Train& train, std::span<const std::int32_t> gears, const BanjoGeometry& banjo);

private:
    struct Teeth {
        std::array<std::int32_t, 6> teeth; // the driven, then the drivers, each from fewest
        friend bool operator==(const Teeth&, const Teeth&) = default;
    };
    struct Hash {
        std::size_t operator()(const Teeth& t) const;
    };
    std::unordered_map<Teeth, bool, Hash> known_;
    std::optional<BanjoGeometry> for_;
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
    // threeFits, when given, is shared with other finders on the same banjo.
    explicit BestTrainFinder(const TCalcInput& lathe, int studs = 1,
                             std::shared_ptr<ThreeFits> threeFits = {})
        : threeFits_(threeFits ? std::move(threeFits) : std::make_shared<ThreeFits>()),
          lathe_(lathe), studs_(studs) {}
    // The best train within the error, or none. Throws Failure as the thread's search would.
    std::optional<Train> Best(const ChartThread& thread);
    // The nearest train, within the error or not, in the same order: the best train with every
    // train counted (kEveryTrainError); with a banjo, the best of those that can be mounted on it,
    // their idlers from the lathe's gears. None only when the lathe has no train (or none fits).
    // Throws Failure as the thread's search with that error would.
    std::optional<Train> Nearest(const ChartThread& thread, const BanjoGeometry* banjo = nullptr);
    // The best train within the error that can be mounted on the banjo (its idler from the
    // lathe's gears): the one a BestTrainSink with the banjo keeps from FindEveryTrain. When none
    // fits, within counts the trains within the error (as that sink's within() does); else it is
    // 0. The trains are looked up as Best looks them up, those that do not fit passed over.
    // Throws Failure as the thread's search would.
    struct Fitting {
        std::optional<Train> best;
        std::int32_t within = 0;
    };
    Fitting BestFitting(const ChartThread& thread, const BanjoGeometry& banjo);
    // Whether the chart's row has a train: the best train within the error, with a banjo the
    // best that can be mounted on it (BestFitting); with exact, whether that train's error is 0.
    // Where the gear ratios are looked up, the search ends at the first train that shows it.
    // Throws Failure as the thread's search would.
    bool Any(const ChartThread& thread, const BanjoGeometry* banjo, bool exact);
    // Every train within the error, the trains FindEveryTrain reports (of those the sink wants),
    // though not in its order where the gear ratios are looked up. Throws Failure as the
    // thread's search would.
    void Every(const ChartThread& thread, EveryTrainSink& sink);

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

    std::optional<Train> Search(const TCalcInput& input, const ChartThread& thread,
                                const BanjoGeometry* banjo);
    Fitting Search(const TCalcInput& input, const ChartThread& thread, const BanjoGeometry* banjo,
                   bool counting);
    void SortRatios();
    // Where the compound ratios from the centre up start, as std::partition_point finds it, from
    // an index of the ratios by the leading bits of their values (compoundStart_: where each key
    // starts) rather than a binary search of them all.
    std::size_t FirstCompoundFrom(Extended centre) const;
    void IndexCompound();
    // The pairs a train of three reductions takes in its first arrangement (ThreeSideOrder):
    // the lower slot first.
    void IndexAscending();
    // Starts the fit cache afresh for another banjo.
    void UseBanjo(const BanjoGeometry* banjo);
    // With two studs, looks up the trains of three reductions with every ratio whose visits
    // with them cannot fault (ThreeVisitsCannotFault).
    void SearchThree(Lookup& lookup, const TCalcInput& input);

    // Whether each arrangement fits the banjo fitsFor_, by its gear slots i, j, k, l (0 to 24: a
    // simple train's j and k are 0): the same gears fit or not whatever the thread and the
    // gearbox ratio, so each arrangement is asked once for the whole chart.
    static constexpr std::size_t kSlotIndexes = kGearSlots + 1;
    static constexpr std::size_t kArrangements =
        kSlotIndexes * kSlotIndexes * kSlotIndexes * kSlotIndexes;
    // Each entry: kUnknown, kFouls, or the gears the arrangement is mounted with.
    static constexpr std::int8_t kUnknown = 0, kFouls = -1;
    std::vector<std::int8_t> fits_;
    BanjoGeometry fitsFor_;
    std::shared_ptr<ThreeFits> threeFits_;

    TCalcInput lathe_;
    int studs_;
    bool sorted_ = false;
    std::vector<SlotPair> pairs_;               // ordered pairs of used slots, by tooth product
    std::vector<std::uint32_t> products_;       // where each product's pairs start in pairs_
    std::vector<SlotPair> ascending_;           // pairs_ with the lower slot first, in their order
    std::vector<std::uint32_t> ascendingStart_; // where each product's pairs start in ascending_
    std::vector<GearRatio> compound_;           // by value
    std::vector<GearRatio> simple_;             // by value
    std::vector<GearRatio> thirds_;             // simple_ but a gear over one of its count
    std::vector<std::uint32_t> compoundStart_;
    std::uint64_t compoundFirstKey_ = 0;
    int compoundShift_ = 40;
};

} // namespace morrick
