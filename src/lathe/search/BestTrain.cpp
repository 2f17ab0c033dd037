#include "search/BestTrain.h"

#include "Extended.h"
#include "Failure.h"
#include "StopPoint.h"
#include "search/EveryTrain.h"
#include "threads/Indexing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace morrick {

double ChartMaxError(double typed) {
    return typed == 0 ? kExactOnlyError : typed;
}

const BanjoGeometry* LimitingBanjo(const BanjoGeometry* banjo) {
    return banjo != nullptr && !banjo->checked && banjo->driverGears.empty() ? nullptr : banjo;
}

bool BetterTrain(const Train& candidate, const Train& best, std::int32_t starts) {
    if (candidate.error != best.error)
        return candidate.error < best.error;
    if (starts > 1) {
        const bool indexes = TrainIndexes(candidate, starts);
        if (indexes != TrainIndexes(best, starts))
            return indexes;
    }
    if (candidate.reductions() != best.reductions())
        return candidate.reductions() < best.reductions();
    // Of two trains mounted on the banjo, the one of fewer gears: no idler on a second stud.
    return candidate.mountedGears != 0 && best.mountedGears != 0 &&
           candidate.mountedGears < best.mountedGears;
}

void BestTrainSink::Listed(const Train& train) {
    // Only a TPI of 0 or one so tiny that its pitch overflows can fault.
    if (metricThread_ && !(std::fabs(train.tpi) > 1E-300))
        CutValue(train, true);
    ++within_;
    // Whether a train fits is asked only of one that could be the best so far: better, or as
    // good and perhaps of fewer gears.
    if (best_ && BetterTrain(*best_, train, starts_))
        return;
    Train mounted = train;
    if (banjo_ != nullptr) {
        mounted.mountedGears = static_cast<std::int8_t>(MountedGears(train, gears_, *banjo_));
        if (mounted.mountedGears == 0)
            return;
    }
    if (!best_ || BetterTrain(mounted, *best_, starts_))
        best_ = mounted;
}

namespace {

// Where a train stands in visit order: its ratio slot, then its gear slots (for three
// reductions, those of A, B, E, C, D, F). Trains of different reductions never tie.
std::array<int, 7> VisitKey(const Train& train) {
    if (train.reductions() == 3) {
        const std::array<int, 6> s = ThreeVisitSlots(train);
        return {train.ratioSlot, s[0], s[1], s[2], s[3], s[4], s[5]};
    }
    const auto& s = train.gearSlots;
    return {train.ratioSlot, s[0], s[1], s[2], s[3], 0, 0};
}

} // namespace

bool Precedes(const Train& candidate, const Train& best, std::int32_t starts) {
    if (BetterTrain(candidate, best, starts))
        return true;
    return !BetterTrain(best, candidate, starts) && VisitKey(candidate) < VisitKey(best);
}

// The search for one thread. A gear ratio v gives, with a gearbox ratio, |TPI| = |lead| x v /
// ratio up to a few roundings; a train within the best error so far (or the max error) has its
// |TPI| within a window about the thread, so its gear ratio lies within a window about the
// thread's, widened by a margin that covers the roundings many times over. The gear ratios are
// tried from the thread's outwards, and the window narrows as better trains are found.
class BestTrainFinder::Lookup {
public:
    // With every given, each train within the error goes to it instead of the best being kept.
    // With any, a search ends (Found) at the first train it would keep, with exact the first of
    // an error of 0, the error window narrowed to those.
    struct Found {};
    enum class Ends { Never, AtFirst, AtFirstExact };
    Lookup(BestTrainFinder& finder, const TCalcInput& input, const BanjoGeometry* banjo,
           std::int32_t starts, bool counting, EveryTrainSink* every = nullptr,
           Ends ends = Ends::Never)
        : finder_(finder), input_(input), banjo_(banjo), starts_(starts),
          counting_(counting && banjo != nullptr), every_(every), ends_(ends), sides_(input),
          required_(std::fabs(Extended(input.requiredTpi))),
          wanted_(input.leadTpi > 0 ? Extended(input.requiredTpi) : -Extended(input.requiredTpi)) {}

    void SearchRatio(int r) {
        slot_ = r;
        ratio_ = FlooredRatio(input_.ratios.ratio[r]);
        scale_ = ratio_ / std::fabs(Extended(input_.leadTpi));
        Walk(finder_.simple_,
             [this](const GearRatio& g) { Consider(false, g.driven, 0, 0, g.drivers); });
        Walk(finder_.compound_, [this](const GearRatio& g) {
            const auto& pairs = finder_.pairs_;
            const auto& start = finder_.products_;
            for (std::uint32_t p = start[g.driven]; p < start[g.driven + 1u]; ++p)
                for (std::uint32_t q = start[g.drivers]; q < start[g.drivers + 1u]; ++q) {
                    const SlotPair driven = pairs[p];
                    const SlotPair drivers = pairs[q];
                    if (drivers.first != driven.first && drivers.first != driven.second &&
                        drivers.second != driven.first && drivers.second != driven.second)
                        Consider(true, driven.first, driven.second, drivers.first, drivers.second);
                }
            if (every_ != nullptr)
                ReportGroup();
        });
    }

    // The trains of three reductions with this ratio: each single pair E / F times the compound
    // gear ratios about the thread's over it, walked outwards as the others are. Each train is
    // visited once, at its first arrangement (ThreeSideOrder): E and F the last slots of their
    // sides. An arrangement using a slot twice, or a tooth count on both sides, is passed over.
    void SearchThree(int r) {
        // A train of fewer reductions with an error of 0 cannot be beaten.
        if (best && best->error == 0 && best->reductions() < 3)
            return;
        slot_ = r;
        ratio_ = FlooredRatio(input_.ratios.ratio[r]);
        scale_ = ratio_ / std::fabs(Extended(input_.leadTpi));
        const auto& pairs = finder_.ascending_;
        const auto& start = finder_.ascendingStart_;
        for (const GearRatio& third : finder_.thirds_) {
            const int e = third.driven, f = third.drivers;
            Walk(
                finder_.compound_,
                [&](const GearRatio& g) {
                    for (std::uint32_t p = start[g.driven]; p < start[g.driven + 1u]; ++p) {
                        const SlotPair driven = pairs[p];
                        if (driven.first == f || driven.second == f ||
                            !sides_.First(driven.first, driven.second, e))
                            continue;
                        for (std::uint32_t q = start[g.drivers]; q < start[g.drivers + 1u]; ++q) {
                            const SlotPair drivers = pairs[q];
                            if (drivers.first == e || drivers.second == e ||
                                drivers.first == driven.first || drivers.first == driven.second ||
                                drivers.second == driven.first || drivers.second == driven.second ||
                                !sides_.First(drivers.first, drivers.second, f))
                                continue;
                            ConsiderThree(
                                {driven.first, driven.second, e, drivers.first, drivers.second, f});
                        }
                    }
                },
                third.value);
        }
    }

    std::optional<Train> best;
    // While counting and no train fits: the trains within the error that do not fit. A walk
    // without a best train covers the whole error window, so with none found at the end this
    // counts every train within the error.
    std::int32_t unfitting = 0;

private:
    template <class Try>
    void Walk(const std::vector<GearRatio>& ratios, Try each, Extended over = 1) {
        const Extended centre = wanted_ * scale_ / over;
        std::size_t up =
            &ratios == &finder_.compound_
                ? finder_.FirstCompoundFrom(centre)
                : static_cast<std::size_t>(
                      std::partition_point(ratios.begin(), ratios.end(),
                                           [&](const GearRatio& g) { return g.value < centre; }) -
                      ratios.begin());
        std::size_t down = up; // the next one below is ratios[down - 1]
        for (;;) {
            StopPoint();
            const Extended bound = ends_ == Ends::AtFirstExact ? 0
                                   : best                      ? best->error
                                                               : input_.maxError;
            const Extended window = ErrorWindow(bound, required_);
            const Extended lowest = (wanted_ - window) * scale_ / over * (1 - kWindowMargin);
            const Extended highest = (wanted_ + window) * scale_ / over * (1 + kWindowMargin);
            const bool canRise = up < ratios.size() && ratios[up].value <= highest;
            const bool canFall = down > 0 && ratios[down - 1].value >= lowest;
            if (canRise &&
                (!canFall || ratios[up].value - centre <= centre - ratios[down - 1].value))
                each(ratios[up++]);
            else if (canFall)
                each(ratios[--down]);
            else
                return;
        }
    }

    void Consider(bool compound, int i, int j, int k, int l) {
        const auto& gear = input_.gears;
        const double lead = input_.leadTpi;
        const double tpi = compound
                               ? CompoundTpiOf(lead, gear[i], gear[j], gear[k], gear[l], ratio_)
                               : SimpleTpiOf(lead, gear[i], gear[l], ratio_);
        const double error = PercentErrorOf(input_.requiredTpi, tpi);
        if (!(error < input_.maxError) || (ends_ == Ends::AtFirstExact && error != 0))
            return;
        const Train train{compound,
                          gear[i],
                          compound ? gear[j] : 0,
                          compound ? gear[k] : gear[l],
                          compound ? gear[l] : 0,
                          slot_,
                          ratio_,
                          tpi,
                          error,
                          {static_cast<std::int8_t>(i), static_cast<std::int8_t>(j),
                           static_cast<std::int8_t>(k), static_cast<std::int8_t>(l)}};
        if (every_ != nullptr) {
            if (compound)
                group_.push_back(train);
            else if (every_->Wants(train) && FirstOfItsTrain(input_, train))
                every_->Listed(train);
            return;
        }
        Keep(train);
    }

    // Every arrangement of a compound train has the same driven and driver tooth products, and
    // so comes in one group, whose arrangements within the error are gathered in group_: of each
    // train's, the first in visit order is the one FindEveryTrain reports (FirstOfItsTrain
    // without its search of the gear set).
    void ReportGroup() {
        const auto pairOf = [](std::int32_t a, std::int32_t b) {
            return std::pair(std::min(a, b), std::max(a, b));
        };
        for (const Train& train : group_) {
            const auto driven = pairOf(train.driven1, train.driven2);
            const auto drivers = pairOf(train.driver1, train.driver2);
            const bool first = std::none_of(group_.begin(), group_.end(), [&](const Train& other) {
                return pairOf(other.driven1, other.driven2) == driven &&
                       pairOf(other.driver1, other.driver2) == drivers &&
                       VisitKey(other) < VisitKey(train);
            });
            if (first && every_->Wants(train))
                every_->Listed(train);
        }
        group_.clear();
    }

    // first: the slots of A, B, E, C, D, F in the train's first arrangement. The train goes on
    // as FindEveryThreeTrain reports it (ThreeTrainFrom).
    void ConsiderThree(const std::array<int, 6>& first) {
        const auto& gear = input_.gears;
        const std::int32_t a = gear[first[0]], b = gear[first[1]], e = gear[first[2]],
                           c = gear[first[3]], d = gear[first[4]], f = gear[first[5]];
        if (c == a || c == b || c == e || d == a || d == b || d == e || f == a || f == b || f == e)
            return;
        const std::optional<Train> train = ThreeTrainFrom(input_, slot_, ratio_, first);
        if (!train || (best && train->error > best->error) ||
            (ends_ == Ends::AtFirstExact && train->error != 0))
            return;
        if (every_ != nullptr) {
            if (every_->Wants(*train))
                every_->Listed(*train);
            return;
        }
        Keep(*train);
    }

    // Takes a train within the error as the best so far when it precedes the best, fits and is
    // its train's first arrangement (a train of three reductions comes as that one); while
    // counting and none fits, counts it if it does not fit.
    // Whether it fits is known from its teeth, sooner than whether it is its train's first.
    void Keep(const Train& found) {
        // A train no better than the best might still mount with fewer gears; one that cannot
        // is passed over before its fit is asked.
        if (best && (BetterTrain(*best, found, starts_) ||
                     (!Precedes(found, *best, starts_) && !FewerGearsPossible(*best))))
            return;
        const bool three = found.reductions() == 3;
        Train train = found;
        const int gears = three ? MountedThree(train) : Mounted(train);
        const bool fits = gears != kFouls;
        if (banjo_ != nullptr && fits)
            train.mountedGears = static_cast<std::int8_t>(gears);
        if (!fits && (best || !counting_))
            return;
        if (best && !Precedes(train, *best, starts_))
            return;
        if (!three && !FirstOfItsTrain(input_, train))
            return;
        if (!fits) {
            ++unfitting;
            return;
        }
        best = train;
        if (ends_ != Ends::Never)
            throw Found{};
    }

    // Whether another train as good as the best could be mounted with fewer gears than it: only
    // where the best needs an idler on a second stud.
    bool FewerGearsPossible(const Train& train) const {
        return train.mountedGears > FewestMountedGears(train);
    }

    // A train of three reductions takes no idler: its six gears, or kFouls.
    int MountedThree(const Train& train) {
        return banjo_ == nullptr || finder_.threeFits_->Fits(train, input_.gears, *banjo_)
                   ? FewestMountedGears(train)
                   : kFouls;
    }

    // The gears the train is mounted with (kFouls: it cannot be), each arrangement asked once
    // for the finder's every thread. Without a banjo every train can be.
    int Mounted(const Train& train) {
        if (banjo_ == nullptr)
            return FewestMountedGears(train);
        const auto& s = train.gearSlots;
        std::int8_t& known =
            finder_.fits_[((std::size_t(s[0]) * kSlotIndexes + std::size_t(s[1])) * kSlotIndexes +
                           std::size_t(s[2])) *
                              kSlotIndexes +
                          std::size_t(s[3])];
        if (known == kUnknown) {
            const int gears = MountedGears(train, input_.gears, *banjo_);
            known = gears == 0 ? kFouls : static_cast<std::int8_t>(gears);
        }
        return known;
    }

    BestTrainFinder& finder_;
    const TCalcInput& input_;
    const BanjoGeometry* banjo_;
    std::int32_t starts_;
    bool counting_;
    EveryTrainSink* every_;
    Ends ends_;
    ThreeSideOrder sides_;
    std::vector<Train> group_; // with every_: a group's compound trains within the error
    Extended required_;
    Extended wanted_;
    int slot_ = 0;
    double ratio_ = 0;
    Extended scale_ = 0;
};

bool ThreeFits::Fits(const Train& train, std::span<const std::int32_t> gears,
                     const BanjoGeometry& banjo) {
    if (!for_ || !(*for_ == banjo)) {
        known_.clear();
        for_ = banjo;
    }
    std::array<std::int32_t, 3> driven{train.driven1, train.driven2, train.driven3};
    std::array<std::int32_t, 3> drivers{train.driver1, train.driver2, train.driver3};
    std::sort(driven.begin(), driven.end());
    std::sort(drivers.begin(), drivers.end());
    const Teeth key{{driven[0], driven[1], driven[2], drivers[0], drivers[1], drivers[2]}};
    const auto known = known_.find(key);
    if (known != known_.end())
        return known->second;
    const bool fits = TrainFits(train, gears, banjo);
    known_.emplace(key, fits);
    return fits;
}

std::size_t ThreeFits::Hash::operator()(const Teeth& t) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::int32_t teeth : t.teeth)
        h = (h ^ std::uint32_t(teeth)) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::optional<Train> BestTrainFinder::Best(const ChartThread& thread) {
    return Search(ThreadInput(lathe_, thread), thread, nullptr);
}

std::optional<Train> BestTrainFinder::Nearest(const ChartThread& thread,
                                              const BanjoGeometry* banjo) {
    TCalcInput input = ThreadInput(lathe_, thread);
    input.maxError = kEveryTrainError;
    return Search(input, thread, banjo);
}

BestTrainFinder::Fitting BestTrainFinder::BestFitting(const ChartThread& thread,
                                                      const BanjoGeometry& banjo) {
    return Search(ThreadInput(lathe_, thread), thread, &banjo, true);
}

bool BestTrainFinder::Any(const ChartThread& thread, const BanjoGeometry* banjo, bool exact) {
    const TCalcInput input = ThreadInput(lathe_, thread);
    const int count = input.ratios.used();
    for (int r = 1; r <= count; ++r)
        if (!VisitsCannotFault(input, FlooredRatio(input.ratios.ratio[r]))) {
            const std::optional<Train> best = Search(input, thread, banjo);
            return best && (!exact || best->error == 0);
        }
    if (count < 1 || !(input.maxError > 0))
        return false;
    if (!sorted_)
        SortRatios();
    UseBanjo(banjo);
    Lookup lookup(*this, input, banjo, thread.starts, false, nullptr,
                  exact ? Lookup::Ends::AtFirstExact : Lookup::Ends::AtFirst);
    try {
        for (int r = 1; r <= count; ++r)
            lookup.SearchRatio(r);
        SearchThree(lookup, input);
    } catch (const Lookup::Found&) {
        return true;
    }
    return false;
}

void BestTrainFinder::UseBanjo(const BanjoGeometry* banjo) {
    if (banjo != nullptr && (fits_.empty() || !(fitsFor_ == *banjo))) {
        fits_.assign(kArrangements, kUnknown);
        fitsFor_ = *banjo;
    }
}

void BestTrainFinder::Every(const ChartThread& thread, EveryTrainSink& sink) {
    const TCalcInput input = ThreadInput(lathe_, thread);
    const int count = input.ratios.used();
    for (int r = 1; r <= count; ++r)
        if (!VisitsCannotFault(input, FlooredRatio(input.ratios.ratio[r]))) {
            FindEveryTrain(input, sink);
            if (studs_ == 2)
                FindEveryThreeTrain(input, sink);
            return;
        }
    if (count < 1 || !(input.maxError > 0))
        return;
    if (!sorted_)
        SortRatios();
    Lookup lookup(*this, input, nullptr, thread.starts, false, &sink);
    for (int r = 1; r <= count; ++r)
        lookup.SearchRatio(r);
    SearchThree(lookup, input);
}

std::optional<Train> BestTrainFinder::Search(const TCalcInput& input, const ChartThread& thread,
                                             const BanjoGeometry* banjo) {
    return Search(input, thread, banjo, false).best;
}

BestTrainFinder::Fitting BestTrainFinder::Search(const TCalcInput& input, const ChartThread& thread,
                                                 const BanjoGeometry* banjo, bool counting) {
    const int count = input.ratios.used();
    for (int r = 1; r <= count; ++r)
        if (!VisitsCannotFault(input, FlooredRatio(input.ratios.ratio[r]))) {
            BestTrainSink sink(thread.metric, banjo, input.gears, thread.starts);
            FindEveryTrain(input, sink);
            if (studs_ == 2)
                FindEveryThreeTrain(input, sink);
            return {sink.best(), counting && !sink.best() ? sink.within() : 0};
        }
    if (count < 1 || !(input.maxError > 0))
        return {};
    if (!sorted_)
        SortRatios();
    UseBanjo(banjo);
    Lookup lookup(*this, input, banjo, thread.starts, counting);
    for (int r = 1; r <= count; ++r)
        lookup.SearchRatio(r);
    SearchThree(lookup, input);
    return {lookup.best, lookup.best ? 0 : lookup.unfitting};
}

void BestTrainFinder::SearchThree(Lookup& lookup, const TCalcInput& input) {
    if (studs_ != 2)
        return;
    const int count = input.ratios.used();
    for (int r = 1; r <= count; ++r)
        if (ThreeVisitsCannotFault(input, FlooredRatio(input.ratios.ratio[r])))
            lookup.SearchThree(r);
}

namespace {

// A positive finite real's place among the others: its bits, highest first, in that order.
std::uint64_t OrderKey(double value, int shift) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> shift;
}

} // namespace

std::size_t BestTrainFinder::FirstCompoundFrom(Extended centre) const {
    const auto below = [&](const GearRatio& g) { return g.value < centre; };
    const double near = static_cast<double>(centre);
    if (compoundStart_.empty() || !(near > 0) || !std::isfinite(near))
        return static_cast<std::size_t>(
            std::partition_point(compound_.begin(), compound_.end(), below) - compound_.begin());
    // Rounded to the nearest, a ratio below the centre stays at or below it, so the first ratio
    // at or above the centre has a key at or above the centre's: the search starts from the
    // first ratio of that key and steps over the few of it below the centre.
    const std::uint64_t key = OrderKey(near, compoundShift_);
    std::size_t at = key < compoundFirstKey_ ? 0
                     : key - compoundFirstKey_ >= compoundStart_.size()
                         ? compound_.size()
                         : compoundStart_[key - compoundFirstKey_];
    while (at < compound_.size() && below(compound_[at]))
        ++at;
    return at;
}

void BestTrainFinder::IndexCompound() {
    if (compound_.empty() || !(compound_.front().value > 0) ||
        !std::isfinite(compound_.back().value))
        return;
    // Fine enough for a few ratios per key, the table at most about a million entries.
    compoundShift_ = 40;
    while (OrderKey(compound_.back().value, compoundShift_) -
               OrderKey(compound_.front().value, compoundShift_) >
           (1u << 20))
        ++compoundShift_;
    compoundFirstKey_ = OrderKey(compound_.front().value, compoundShift_);
    const std::uint64_t keys =
        OrderKey(compound_.back().value, compoundShift_) - compoundFirstKey_ + 1;
    compoundStart_.assign(static_cast<std::size_t>(keys), 0);
    std::size_t at = 0;
    for (std::uint64_t k = 0; k < keys; ++k) {
        while (at < compound_.size() &&
               OrderKey(compound_[at].value, compoundShift_) - compoundFirstKey_ < k)
            ++at;
        compoundStart_[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(at);
    }
}

void BestTrainFinder::IndexAscending() {
    for (std::size_t g = 0; g + 1 < products_.size(); ++g) {
        ascendingStart_.push_back(static_cast<std::uint32_t>(ascending_.size()));
        for (std::uint32_t p = products_[g]; p < products_[g + 1]; ++p)
            if (pairs_[p].first < pairs_[p].second)
                ascending_.push_back(pairs_[p]);
    }
    ascendingStart_.push_back(static_cast<std::uint32_t>(ascending_.size()));
}

void BestTrainFinder::SortRatios() {
    sorted_ = true;
    const auto& gear = lathe_.gears;
    const auto product = [&](SlotPair p) {
        return std::uint64_t(gear[p.first]) * std::uint64_t(gear[p.second]);
    };
    for (int i = 1; i <= kGearSlots; ++i)
        for (int j = 1; j <= kGearSlots; ++j)
            if (i != j && gear[i] >= 2 && gear[j] >= 2)
                pairs_.push_back({static_cast<std::int8_t>(i), static_cast<std::int8_t>(j)});
    std::stable_sort(pairs_.begin(), pairs_.end(),
                     [&](SlotPair a, SlotPair b) { return product(a) < product(b); });
    std::vector<double> value;
    for (std::size_t p = 0; p < pairs_.size(); ++p)
        if (p == 0 || product(pairs_[p]) != product(pairs_[p - 1])) {
            products_.push_back(static_cast<std::uint32_t>(p));
            value.push_back(static_cast<double>(product(pairs_[p])));
        }
    products_.push_back(static_cast<std::uint32_t>(pairs_.size()));
    IndexAscending();

    const auto byValue = [](const GearRatio& a, const GearRatio& b) { return a.value < b.value; };
    compound_.reserve(value.size() * value.size());
    for (std::size_t a = 0; a < value.size(); ++a)
        for (std::size_t c = 0; c < value.size(); ++c)
            compound_.push_back({value[a] / value[c], static_cast<std::uint16_t>(a),
                                 static_cast<std::uint16_t>(c)});
    std::sort(compound_.begin(), compound_.end(), byValue);
    IndexCompound();
    for (int i = 1; i <= kGearSlots; ++i)
        for (int l = 1; l <= kGearSlots; ++l)
            if (i != l && gear[i] >= 2 && gear[l] >= 2)
                simple_.push_back({static_cast<double>(gear[i]) / gear[l],
                                   static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(l)});
    std::sort(simple_.begin(), simple_.end(), byValue);
    // A pair of one tooth count does nothing in a train of three reductions, which ConsiderThree
    // leaves out whatever the other two pairs: no third pair is walked for it.
    std::copy_if(simple_.begin(), simple_.end(), std::back_inserter(thirds_),
                 [&](const GearRatio& g) { return gear[g.driven] != gear[g.drivers]; });
}

} // namespace morrick
