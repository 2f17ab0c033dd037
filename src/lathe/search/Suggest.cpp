#include "search/Suggest.h"

#include "Failure.h"
#include "NumberText.h"
#include "StopPoint.h"
#include "search/BestTrain.h"
#include "search/EveryTrain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

namespace morrick {

namespace {

// The gears of the set in use (below 2 teeth: unused), with their slots.
struct UsedGear {
    int slot;
    std::int32_t teeth;
};

// A pair of used gears in two different slots and its tooth product.
struct GearPair {
    double value; // the product
    std::uint64_t product;
    UsedGear first;
    UsedGear second;
};

// Which tooth counts from fewest to most, put in the free gear slot, give the thread of the input
// a train within the error (withinError) and an exact one (exact), counting only the trains that
// hold the added gear: those without it are the same whatever is added. For inputs where no search
// can fault (NoSearchCanFault). Each train's figures are those of its visit; a train's tooth
// product puts it close to the thread, so for each partner gear (and pair of other gears) only the
// few tooth counts whose train lies within a slightly widened window are worked out exactly.
class AddedGearReach {
public:
    // Without the gear the thread is cut as `without` says: a thread cut exactly needs no
    // search, and one already within the error only the exact trains (every other error is at
    // least 0.00001, so a max error of the least real above 0 lets through only those, in a
    // narrow window).
    AddedGearReach(const TCalcInput& input, const ThreadReach& without, std::int32_t fewest,
                   std::int32_t most)
        : input_(input), fewest_(fewest), most_(most),
          withinError_(static_cast<std::size_t>(most - fewest + 1)),
          exact_(static_cast<std::size_t>(most - fewest + 1)) {
        for (int s = 1; s <= kGearSlots; ++s)
            if (input.gears[s] >= 2)
                used_.push_back({s, input.gears[s]});
        for (const UsedGear& a : used_)
            for (const UsedGear& b : used_)
                if (a.slot != b.slot)
                    pairs_.push_back({double(std::uint64_t(a.teeth) * std::uint64_t(b.teeth)),
                                      std::uint64_t(a.teeth) * std::uint64_t(b.teeth), a, b});
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const GearPair& x, const GearPair& y) { return x.product < y.product; });
        if (without.withinError)
            input_.maxError = ExactOnlyError(input_.maxError);
        if (!without.exact && input_.maxError > 0)
            for (int r = 1; r <= input.ratios.used(); ++r)
                SearchRatio(FlooredRatio(input.ratios.ratio[r]));
    }

    bool WithinError(std::int32_t teeth) const { return withinError_[Index(teeth)]; }
    bool Exact(std::int32_t teeth) const { return exact_[Index(teeth)]; }

private:
    // The window margin in 64-bit reals, which it covers many times over.
    static constexpr double kNarrowMargin = static_cast<double>(kWindowMargin);

    std::size_t Index(std::int32_t teeth) const {
        return static_cast<std::size_t>(teeth - fewest_);
    }

    // Works out a train holding the added gear of these teeth.
    void Try(std::int32_t teeth, double tpi) {
        const double error = PercentErrorOf(input_.requiredTpi, tpi);
        if (error < input_.maxError) {
            withinError_[Index(teeth)] = true;
            if (error == 0)
                exact_[Index(teeth)] = true;
        }
    }

    // The tooth counts t from fewest to most with low <= t <= high, widened by the margin.
    // In 64-bit reals, which the margin covers many times over: many pairs are tried per train.
    template <class Each> void ForTeeth(Extended low, Extended high, Each each) const {
        const double from =
            std::max(std::ceil(static_cast<double>(low) * (1 - kNarrowMargin)), double(fewest_));
        const double to =
            std::min(std::floor(static_cast<double>(high) * (1 + kNarrowMargin)), double(most_));
        for (double t = from; t <= to; ++t)
            each(static_cast<std::int32_t>(t));
    }

    // The pairs whose product lies between low and high, widened by the margin.
    template <class Each> void ForPairs(Extended low, Extended high, Each each) const {
        const double from = static_cast<double>(low) * (1 - kNarrowMargin);
        const double to = static_cast<double>(high) * (1 + kNarrowMargin);
        auto p = std::partition_point(pairs_.begin(), pairs_.end(),
                                      [&](const GearPair& q) { return q.value < from; });
        for (; p != pairs_.end() && p->value <= to; ++p)
            each(*p);
    }

    void SearchRatio(double ratio) {
        // As the listing's search: a train's |TPI| is about lead x driven teeth / (driver teeth x
        // ratio), and one within the error (or exact) lies within `window` of the thread.
        const double lead = input_.leadTpi;
        const Extended required = std::fabs(Extended(input_.requiredTpi));
        const Extended window = ErrorWindow(input_.maxError, required);
        const Extended wanted = (lead > 0) == (input_.requiredTpi > 0) ? required : -required;
        const Extended highest = wanted + window;
        const Extended lowest = std::max(wanted - window, Extended(0));
        if (!(highest > 0))
            return;
        const Extended perTooth = std::fabs(Extended(lead)) / ratio;
        // driven / drivers lies between these.
        const Extended least = lowest / perTooth;
        const Extended greatest = highest / perTooth;
        for (const UsedGear& other : used_)
            TryWith(other, least, greatest, ratio);
    }

    // The trains holding the added gear and `other`, with driven / drivers between least and
    // greatest.
    void TryWith(const UsedGear& other, Extended least, Extended greatest, double ratio) {
        const double lead = input_.leadTpi;
        const Extended top = Extended(most_) * (1 + kWindowMargin);
        const Extended o = other.teeth;
        // Simple: the gear drives the leadscrew's side, or is driven. One of the teeth of
        // `other` is a second gear of that count, and the two make the train of ratio 1.
        ForTeeth(o * least, o * greatest,
                 [&](std::int32_t t) { Try(t, SimpleTpiOf(lead, t, other.teeth, ratio)); });
        ForTeeth(least > 0 ? o / greatest : 0, least > 0 ? o / least : top,
                 [&](std::int32_t t) { Try(t, SimpleTpiOf(lead, other.teeth, t, ratio)); });
        // Compound, the gear driven with `other`: drivers' product between t x o / greatest
        // and t x o / least.
        ForPairs(
            Extended(fewest_) * o / greatest,
            least > 0 ? Extended(most_) * o / least : Extended(UINT64_MAX), [&](const GearPair& p) {
                if (p.first.slot == other.slot || p.second.slot == other.slot)
                    return;
                const Extended c = p.product;
                ForTeeth(c * least / o, c * greatest / o, [&](std::int32_t t) {
                    Try(t,
                        CompoundTpiOf(lead, t, other.teeth, p.first.teeth, p.second.teeth, ratio));
                    Try(t,
                        CompoundTpiOf(lead, other.teeth, t, p.first.teeth, p.second.teeth, ratio));
                });
            });
        // Compound, the gear a driver with `other`: driven product between t x o x least and
        // t x o x greatest.
        ForPairs(Extended(fewest_) * o * least, Extended(most_) * o * greatest,
                 [&](const GearPair& p) {
                     if (p.first.slot == other.slot || p.second.slot == other.slot)
                         return;
                     const Extended a = p.product;
                     ForTeeth(least > 0 ? a / (greatest * o) : 0, least > 0 ? a / (least * o) : top,
                              [&](std::int32_t t) {
                                  Try(t, CompoundTpiOf(lead, p.first.teeth, p.second.teeth, t,
                                                       other.teeth, ratio));
                                  Try(t, CompoundTpiOf(lead, p.first.teeth, p.second.teeth,
                                                       other.teeth, t, ratio));
                              });
                 });
    }

    TCalcInput input_;
    std::int32_t fewest_;
    std::int32_t most_;
    std::vector<UsedGear> used_;
    std::vector<GearPair> pairs_;
    std::vector<bool> withinError_;
    std::vector<bool> exact_;
};

// Ends a search from its sink.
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
    exactOnly.maxError = ExactOnlyError(input.maxError);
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
    return {without.withinError || AnyTrain(input, banjo), AnyExactTrain(input, banjo)};
}

// The reach of a thread where no search can fault: an exact train first, through the narrow
// window of a max error of the least real above 0 (every other error is at least 0.00001), then
// any train; each search ends at its first train.
ThreadReach QuickReach(TCalcInput input) {
    if (AnyTrain(input, nullptr)) {
        input.maxError = ExactOnlyError(input.maxError);
        return {true, AnyTrain(input, nullptr)};
    }
    return {false, false};
}

// Whether no search of the suggestion can stop on a fault, whatever gear from fewest to most
// teeth is added. The teeth of its trains range from 1 (a slot still unused) to the largest gear,
// the one tried included, so a lathe of just those two bounds the visits of every search: none
// can fault when none of that lathe's can, for any thread and ratio. Then a search may end as
// soon as it has shown what is needed, since nothing later in it could have stopped the run.
bool NoSearchCanFault(const TCalcInput& input, std::span<const ChartThread> threads,
                      std::int32_t most) {
    TCalcInput bounds = input;
    bounds.gears = {};
    bounds.gears[1] = std::max(most, *std::max_element(input.gears.begin(), input.gears.end()));
    for (const ChartThread& thread : threads) {
        const TCalcInput search = ThreadInput(bounds, thread);
        for (int r = 1; r <= search.ratios.used(); ++r)
            if (!VisitsCannotFault(search, FlooredRatio(search.ratios.ratio[r])))
                return false;
    }
    return true;
}

// What the chart's row of the thread shows with the finder's lathe: its best train (with a banjo,
// the best that fits), within the error, and exact when its error is 0.
ThreadReach ChartReach(BestTrainFinder& finder, const ChartThread& thread,
                       const BanjoGeometry* banjo) {
    const std::optional<Train> best =
        banjo != nullptr ? finder.BestFitting(thread, *banjo).best : finder.Best(thread);
    return {best.has_value(), best && best->error == 0};
}

// The reach of each thread on a lathe with the max error already as the chart takes it and a
// banjo as far as it limits the trains (LimitingBanjo). With two studs, trains of three
// reductions count too, found as the chart finds them.
std::vector<ThreadReach> Reach(const TCalcInput& input, std::span<const ChartThread> threads,
                               const BanjoGeometry* banjo, int studs,
                               const std::shared_ptr<ThreeFits>& threeFits = {}) {
    std::vector<ThreadReach> reach;
    reach.reserve(threads.size());
    if (studs == 2) {
        BestTrainFinder finder(input, studs, threeFits);
        for (const ChartThread& thread : threads)
            reach.push_back(ChartReach(finder, thread, banjo));
        return reach;
    }
    for (const ChartThread& thread : threads) {
        BestTrainSink sink(thread.metric, banjo, input.gears);
        FindEveryTrain(ThreadInput(input, thread), sink);
        const std::optional<Train>& best = sink.best();
        reach.push_back({best.has_value(), best && best->error == 0});
    }
    return reach;
}

// The reach of each thread on two studs with a gear added in an unused slot, knowing its reach
// without the gear; for inputs where no search can fault (NoSearchCanFault). A gear added only
// adds trains, and on a banjo only idlers to those that fit, so what was cut, or cut exactly,
// stays so: a thread cut exactly needs no search, and one already within the error only the
// search for an exact train. Each search ends at the first train that shows what it asks.
std::vector<ThreadReach> ReachOnTwoStuds(const TCalcInput& input,
                                         std::span<const ChartThread> threads,
                                         std::span<const ThreadReach> without,
                                         const BanjoGeometry* banjo,
                                         const std::shared_ptr<ThreeFits>& threeFits) {
    BestTrainFinder finder(input, 2, threeFits);
    std::vector<ThreadReach> reach;
    reach.reserve(threads.size());
    for (std::size_t t = 0; t < threads.size(); ++t) {
        if (without[t].exact) {
            reach.push_back(without[t]);
            continue;
        }
        const bool within = without[t].withinError || finder.Any(threads[t], banjo, false);
        reach.push_back({within, within && finder.Any(threads[t], banjo, true)});
    }
    return reach;
}

// The first unused gear slot (one below 2 teeth), or 0 when every slot holds a gear.
int FirstFreeSlot(const std::array<std::int32_t, kGearSlots + 1>& gears) {
    for (int slot = 1; slot <= kGearSlots; ++slot)
        if (gears[slot] < 2)
            return slot;
    return 0;
}

// How a suggestion works out what each tooth count cuts: the threads, the banjo as far as it
// limits the trains (LimitingBanjo) and its studs, and whether the searches end early.
struct GearTrial {
    std::span<const ChartThread> threads;
    const BanjoGeometry* banjo = nullptr;
    int studs = 1;
    bool endEarly = false;
    bool addedOnly = false; // the trains holding the added gear settle each count (AddedGearReach)
    // Whether a train of three reductions fits depends on its teeth alone, whatever gear is added.
    std::shared_ptr<ThreeFits> threeFits = std::make_shared<ThreeFits>();
    std::vector<AddedGearReach> added; // with addedOnly, for each thread
};

// The reach of each thread with a gear of these teeth added (tried: the lathe with it), knowing
// the reach without it (asItIs).
std::vector<ThreadReach> TriedReach(const GearTrial& trial, const TCalcInput& tried,
                                    std::int32_t teeth, std::span<const ThreadReach> asItIs) {
    if (trial.studs == 2)
        return trial.endEarly
                   ? ReachOnTwoStuds(tried, trial.threads, asItIs, trial.banjo, trial.threeFits)
                   : Reach(tried, trial.threads, trial.banjo, trial.studs, trial.threeFits);
    if (!trial.endEarly)
        return Reach(tried, trial.threads, trial.banjo, trial.studs);
    std::vector<ThreadReach> reach;
    for (std::size_t t = 0; t < trial.threads.size(); ++t)
        reach.push_back(
            trial.addedOnly
                ? ThreadReach{asItIs[t].withinError || trial.added[t].WithinError(teeth),
                              asItIs[t].exact || trial.added[t].Exact(teeth)}
                : ReachWithGear(ThreadInput(tried, trial.threads[t]), asItIs[t], trial.banjo));
    return reach;
}

// Best first: the most threads gained, then the most exact threads gained, then the fewer teeth.
void RankByGain(std::vector<GearGain>& ranked) {
    std::stable_sort(ranked.begin(), ranked.end(), [](const GearGain& a, const GearGain& b) {
        if (a.threads != b.threads)
            return a.threads > b.threads;
        if (a.exact != b.exact)
            return a.exact > b.exact;
        return a.teeth < b.teeth;
    });
}

} // namespace

GearGain GainOf(std::int32_t teeth, std::span<const ThreadReach> asItIs,
                std::span<const ThreadReach> with) {
    GearGain gain;
    gain.teeth = teeth;
    for (std::size_t t = 0; t < asItIs.size(); ++t) {
        const ThreadReach& was = asItIs[t];
        gain.threads += int(with[t].withinError) - int(was.withinError);
        gain.exact += int(with[t].exact) - int(was.exact);
        if (with[t].withinError && !was.withinError)
            gain.added.push_back(t);
        else if (with[t].exact && !was.exact)
            gain.nowExact.push_back(t);
        gain.exactWith.push_back(with[t].exact);
    }
    return gain;
}

Suggestion SuggestGear(const Lathe& lathe, std::span<const ChartThread> threads,
                       std::int32_t fewest, std::int32_t most, const SuggestProgress& progress,
                       SuggestSearches searches) {
    TCalcInput input = lathe.input;
    input.maxError = ChartMaxError(lathe.input.maxError);
    const BanjoGeometry* machine = lathe.banjo ? &*lathe.banjo : nullptr;
    Suggestion s;
    s.fitChecked = machine != nullptr && machine->checked; // not so where only driver-gears counts
    s.freeSlot = FirstFreeSlot(input.gears);
    if (s.freeSlot == 0)
        throw Failure(kNoFreeSlot);

    GearTrial trial;
    trial.threads = threads;
    trial.banjo = LimitingBanjo(machine);
    trial.studs = machine != nullptr ? machine->studs : 1;
    trial.endEarly =
        searches == SuggestSearches::EndEarly && NoSearchCanFault(input, threads, most);
    // Without a banjo every train counts, so the trains holding the added gear settle each tooth
    // count at once; with one, each count's searches end at the first train that fits.
    // With two studs the trains of three reductions count too, and each count's rows are found as
    // the chart finds them.
    trial.addedOnly = trial.endEarly && trial.banjo == nullptr && trial.studs == 1;
    if (trial.addedOnly)
        for (const ChartThread& thread : threads)
            s.asItIs.push_back(QuickReach(ThreadInput(input, thread)));
    else
        s.asItIs = Reach(input, threads, trial.banjo, trial.studs, trial.threeFits);

    // Where no search can fault, every tooth count at once, thread by thread, from the trains
    // holding the added gear.
    if (trial.addedOnly)
        for (std::size_t t = 0; t < threads.size(); ++t)
            trial.added.emplace_back(ThreadInput(input, threads[t]), s.asItIs[t], fewest, most);

    TCalcInput tried = input;
    const int total = most - fewest + 1;
    for (std::int32_t teeth = fewest; teeth <= most; ++teeth) {
        StopPoint();
        tried.gears[s.freeSlot] = teeth;
        GearGain gain = GainOf(teeth, s.asItIs, TriedReach(trial, tried, teeth, s.asItIs));
        if (gain.threads > 0 || gain.exact > 0)
            s.ranked.push_back(std::move(gain));
        if (progress)
            progress(teeth - fewest + 1, total);
    }
    RankByGain(s.ranked);
    return s;
}

} // namespace morrick
