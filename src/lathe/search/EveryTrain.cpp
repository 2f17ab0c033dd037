/*
 * Finds which gear trains count for a thread and settles which slot arrangement stands for each
 * train, since the same teeth can be mounted in many orders. Trains of up to two reductions come
 * from FindEveryArrangement through a filter that passes on the first arrangement of each train
 * per ratio slot. Trains of three reductions are searched here, by looking up driver tooth
 * products in a sorted list. The FirstOf functions answer the same question for a single
 * arrangement, by looking for an earlier one within the error. Both ways must agree on visit
 * order, which is lexicographic by gear slot.
 */
#include "search/EveryTrain.h"

#include "Extended.h"
#include "StopPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace morrick {

namespace {

// Passes on the first arrangement of each train of a ratio slot. Slots holding the same teeth
// share a class (the first such slot), so a train is a pair of driven classes and a pair of
// driver classes, each without order, and the trains of a ratio seen so far fit in a bit set.
class DistinctTrains final : public TrainSink {
public:
    DistinctTrains(const TCalcInput& input, TrainSink& sink)
        : sink_(sink), compound_(kPairs * kPairs / 64 + 1), simple_{} {
        for (int s = 1; s <= kGearSlots; ++s) {
            // Slots holding 0, 1 or a negative count all become 1 here, so they fall into one
            // class.
            const std::int32_t teeth = std::max(input.gears[s], 1);
            class_[s] = s;
            for (int first = 1; first < s; ++first)
                if (std::max(input.gears[first], 1) == teeth) {
                    class_[s] = first;
                    break;
                }
        }
    }

    void Listed(const Train& train) override {
        StopPoint();
        // The bits describe one ratio slot at a time, so all arrangements of a ratio slot must
        // arrive together. If the search came back to an earlier ratio slot, its trains would be
        // passed on a second time.
        if (train.ratioSlot != ratioSlot_) {
            std::fill(compound_.begin(), compound_.end(), 0);
            simple_ = {};
            ratioSlot_ = train.ratioSlot;
        }
        const auto& s = train.gearSlots;
        std::size_t bit;
        std::uint64_t* word;
        if (train.compound) {
            // The two pair numbers, each 0 to 299, form one number of at most 299 * 300 + 299 =
            // 89,999, which the 1,407 words of compound_ hold.
            bit = Pair(class_[s[0]], class_[s[1]]) * kPairs + Pair(class_[s[2]], class_[s[3]]);
            word = &compound_[bit / 64];
        } else {
            // A simple train has its driven gear in s[0] and its driver in s[3]. Classes 2 and 5
            // give (2 - 1) * 24 + 5 - 1 = 28, bit 28 of the first word. Order matters here, as
            // swapping driven and driver makes another train.
            bit = static_cast<std::size_t>((class_[s[0]] - 1) * kGearSlots + class_[s[3]] - 1);
            word = &simple_[bit / 64];
        }
        const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
        if (*word & mask)
            return;
        *word |= mask;
        ++count;
        sink_.Listed(train);
    }
    // The search's notes stop here and do not reach sink_.
    void Note(std::string_view) override {}

    // Trains passed on, not arrangements received; FindEveryTrain returns it.
    std::int32_t count = 0;

private:
    // Unordered pairs of classes 1..24, equal ones included.
    static constexpr std::size_t kPairs = kGearSlots * (kGearSlots + 1) / 2;
    // Numbers the pair by its place in a triangle, so both orders give the same number: classes 3
    // and 5, either way round, have low 2 and high 4, giving 4 * 5 / 2 + 2 = 12.
    static std::size_t Pair(int a, int b) {
        const auto low = static_cast<std::size_t>(std::min(a, b) - 1);
        const auto high = static_cast<std::size_t>(std::max(a, b) - 1);
        return high * (high + 1) / 2 + low;
    }

    TrainSink& sink_;
    std::array<int, kGearSlots + 1> class_{};
    std::vector<std::uint64_t> compound_;
    std::array<std::uint64_t, (kGearSlots * kGearSlots + 63) / 64> simple_;
    int ratioSlot_ = 0;
};

} // namespace

// Looks for an arrangement of the same teeth, at the same ratio, that is visited earlier and is
// itself within the error; if there is one, the filter in DistinctTrains has already passed that
// one on. The arrangement given is taken to be within the error, which is not tested here.
bool FirstOfItsTrain(const TCalcInput& input, const Train& arrangement) {
    const auto& gear = input.gears;
    const auto& at = arrangement.gearSlots;
    const auto within = [&](double tpi) {
        return PercentErrorOf(input.requiredTpi, tpi) < input.maxError;
    };
    if (!arrangement.compound) {
        // Runs only over visits before this one: all drivers for a lower driven slot, but only
        // those below at[3] once the driven slot is the same. For slots 3 and 7, that is every l
        // for i = 1 and 2, then l = 1 to 6 for i = 3.
        for (int i = 1; i <= at[0]; ++i)
            for (int l = 1; l <= (i == at[0] ? at[3] - 1 : kGearSlots); ++l)
                if (l != i && gear[i] == arrangement.driven1 && gear[l] == arrangement.driver1 &&
                    within(SimpleTpiOf(input.leadTpi, gear[i], gear[l], arrangement.ratio)))
                    return false;
        return true;
    }
    // The other gear of a pair whose one gear has these teeth, or 0 when neither has them.
    const auto partner = [](std::int32_t teeth, std::int32_t first, std::int32_t second) {
        return teeth == first ? second : teeth == second ? first : 0;
    };
    const std::array<int, 4> visit{at[0], at[1], at[2], at[3]};
    // An earlier visit cannot start at a slot above at[0], so the outer loop ends there. Choosing
    // i fixes the teeth j must have, and k those of l, which covers both orders of each side.
    for (int i = 1; i <= at[0]; ++i) {
        const std::int32_t b = partner(gear[i], arrangement.driven1, arrangement.driven2);
        for (int j = 1; b != 0 && j <= kGearSlots; ++j) {
            if (j == i || gear[j] != b)
                continue;
            for (int k = 1; k <= kGearSlots; ++k) {
                const std::int32_t d = partner(gear[k], arrangement.driver1, arrangement.driver2);
                if (k == i || k == j || d == 0)
                    continue;
                for (int l = 1; l <= kGearSlots; ++l) {
                    // Array comparison is lexicographic, the same order as nested loops over i, j,
                    // k and l, so {2, 9, 4, 5} comes before {3, 1, 4, 5}.
                    if (l == i || l == j || l == k || gear[l] != d ||
                        !(std::array<int, 4>{i, j, k, l} < visit))
                        continue;
                    // The TPI is worked out afresh with the gears in this order. An earlier
                    // arrangement whose own error is not below the max error was never reported,
                    // so it does not take the place of this one.
                    if (within(CompoundTpiOf(input.leadTpi, gear[i], b, gear[k], d,
                                             arrangement.ratio)))
                        return false;
                }
            }
        }
    }
    return true;
}

namespace {

// A count below 2 marks an unused slot and is given as 1, which the searches of three reductions
// test for to skip the slot.
std::int32_t UsedTeeth(const TCalcInput& input, int slot) {
    return input.gears[static_cast<std::size_t>(slot)] < 2
               ? 1
               : input.gears[static_cast<std::size_t>(slot)];
}

// Three tooth counts in order, to compare a train's side with another's.
std::array<std::int32_t, 3> Sorted(std::int32_t a, std::int32_t b, std::int32_t c) {
    std::array<std::int32_t, 3> teeth{a, b, c};
    std::sort(teeth.begin(), teeth.end());
    return teeth;
}

// Three slots of used gears, in the order of a train's side (A B E, or C D F), with the product
// of their teeth (rounded only past 2^64, far within the search's margin).
struct SlotTriple {
    Extended product;
    std::array<std::int8_t, 3> slot;
};

// Every ordered triple of different used slots, by tooth product.
std::vector<SlotTriple> TriplesByProduct(const TCalcInput& input) {
    std::vector<SlotTriple> triples;
    // At most 24 * 23 * 22 = 12,144 triples. Each product starts from an Extended, so the teeth
    // are not multiplied as 32-bit integers, which could overflow.
    for (int i = 1; i <= kGearSlots; ++i)
        for (int j = 1; j <= kGearSlots; ++j)
            for (int m = 1; m <= kGearSlots; ++m)
                if (i != j && i != m && j != m && UsedTeeth(input, i) != 1 &&
                    UsedTeeth(input, j) != 1 && UsedTeeth(input, m) != 1)
                    triples.push_back(
                        {Extended(UsedTeeth(input, i)) * UsedTeeth(input, j) * UsedTeeth(input, m),
                         {static_cast<std::int8_t>(i), static_cast<std::int8_t>(j),
                          static_cast<std::int8_t>(m)}});
    // Triples of equal product end up in no particular order, so SearchDriven's matches have to be
    // put back into visit order before they are reported.
    std::sort(triples.begin(), triples.end(),
              [](const SlotTriple& a, const SlotTriple& b) { return a.product < b.product; });
    return triples;
}

// The class of each slot: the first slot holding the same teeth.
std::array<int, kGearSlots + 1> TeethClasses(const TCalcInput& input) {
    std::array<int, kGearSlots + 1> classes{};
    for (int s = 1; s <= kGearSlots; ++s) {
        classes[static_cast<std::size_t>(s)] = s;
        for (int first = 1; first < s; ++first)
            if (UsedTeeth(input, first) == UsedTeeth(input, s)) {
                classes[static_cast<std::size_t>(s)] = first;
                break;
            }
    }
    return classes;
}

// The slots in at run A B E C D F, the driven side first. Train keeps the first two gears of each
// side together and the third ones apart, so places 2 and 5 go to the third fields;
// ThreeVisitSlots undoes this.
Train ThreeTrain(const TCalcInput& input, int r, double ratio, std::array<int, 6> at, double tpi,
                 double error) {
    const auto teeth = [&](int n) { return UsedTeeth(input, at[static_cast<std::size_t>(n)]); };
    const auto slot = [&](int n) {
        return static_cast<std::int8_t>(at[static_cast<std::size_t>(n)]);
    };
    Train train{true, teeth(0), teeth(1), teeth(3), teeth(4),
                r,    ratio,    tpi,      error,    {slot(0), slot(1), slot(3), slot(4)}};
    train.driven3 = teeth(2);
    train.driver3 = teeth(5);
    train.thirdSlots = {slot(2), slot(5)};
    return train;
}

// Calls each with the ordered triples of different slots holding these teeth (sorted), in visit
// order, until it returns true; returns whether it did.
template <class Each>
bool EachOrder(const TCalcInput& input, const std::array<std::int32_t, 3>& teeth, Each each) {
    std::array<int, kGearSlots> slots{};
    int count = 0;
    // The slots are gathered in ascending order, which is what makes the three loops below run in
    // visit order.
    for (int s = 1; s <= kGearSlots; ++s)
        if (std::count(teeth.begin(), teeth.end(), UsedTeeth(input, s)) != 0)
            slots[static_cast<std::size_t>(count++)] = s;
    for (int x = 0; x < count; ++x)
        for (int y = 0; y < count; ++y)
            for (int z = 0; z < count; ++z) {
                const int i = slots[static_cast<std::size_t>(x)],
                          j = slots[static_cast<std::size_t>(y)],
                          m = slots[static_cast<std::size_t>(z)];
                // Matching each gear alone is not enough: for teeth 30, 30, 40 the slots could
                // also give 30, 40, 40, which the sorted comparison turns away.
                if (i != j && i != m && j != m &&
                    Sorted(UsedTeeth(input, i), UsedTeeth(input, j), UsedTeeth(input, m)) ==
                        teeth &&
                    each(std::array<int, 3>{i, j, m}))
                    return true;
            }
    return false;
}

} // namespace

// For each slot, teeth_ is filled before the slot is compared with those below it, so the slots
// must be taken in ascending order.
ThreeSideOrder::ThreeSideOrder(const TCalcInput& input) {
    for (int s = 1; s <= kGearSlots; ++s) {
        teeth_[static_cast<std::size_t>(s)] = UsedTeeth(input, s);
        for (int lower = 1; lower < s; ++lower)
            below_[static_cast<std::size_t>(s)] += Same(lower, s);
    }
}

// Gives the train in its first arrangement within the error, starting from the one the caller
// names as first in visit order. The other orders are tried only when that one fails, because each
// order's TPI is worked out separately and may fall on the other side of the max error. Returns
// none when no order is within it.
std::optional<Train> ThreeTrainFrom(const TCalcInput& input, int ratioSlot, double ratio,
                                    const std::array<int, 6>& first) {
    std::optional<Train> found;
    // The sides' tooth counts differ, so no slot is on both sides.
    const auto within = [&](const std::array<int, 6>& at) {
        const auto teeth = [&](int n) { return UsedTeeth(input, at[static_cast<std::size_t>(n)]); };
        const double tpi = ThreeTpiOf(input.leadTpi, teeth(0), teeth(1), teeth(2), teeth(3),
                                      teeth(4), teeth(5), ratio);
        const double error = PercentErrorOf(input.requiredTpi, tpi);
        if (error < input.maxError)
            found = ThreeTrain(input, ratioSlot, ratio, at, tpi, error);
        return found.has_value();
    };
    if (within(first))
        return found;
    const auto teethOf = [&](int n) {
        return UsedTeeth(input, first[static_cast<std::size_t>(n)]);
    };
    const auto driven = Sorted(teethOf(0), teethOf(1), teethOf(2));
    const auto drivers = Sorted(teethOf(3), teethOf(4), teethOf(5));
    // The inner call returns true once an order is within the error, which ends the outer one too,
    // so found keeps the earliest in visit order.
    EachOrder(input, driven, [&](const std::array<int, 3>& x) {
        return EachOrder(input, drivers, [&](const std::array<int, 3>& y) {
            const std::array<int, 6> at{x[0], x[1], x[2], y[0], y[1], y[2]};
            return at != first && within(at);
        });
    });
    return found;
}

namespace {

// The trains of three reductions of one input, ratio slot by ratio slot, as FindEveryThreeTrain
// reports them.
class ThreeTrainSearch {
public:
    ThreeTrainSearch(const TCalcInput& input, TrainSink& sink)
        : input_(input), sink_(sink), triples_(TriplesByProduct(input)),
          classes_(TeethClasses(input)) {}

    void SearchRatio(int r) {
        const double ratio = FlooredRatio(input_.ratios.ratio[static_cast<std::size_t>(r)]);
        // A ratio with which some visit could fault is passed over without a report, as is one
        // that has no window below.
        if (!ThreeVisitsCannotFault(input_, ratio))
            return;
        // As the listing's search by tooth products: a train within the error has its |TPI|
        // within the window about the thread, so the drivers' tooth product lies within a
        // slightly widened window about the driven gears' product over the thread.
        const std::optional<DriverProductWindow> window = DriverProductWindowFor(input_, ratio);
        if (!window)
            return;
        // Trains are told apart within one ratio slot only; the same gears at another ratio are
        // another train and are reported again.
        seen_.clear();
        for (int i = 1; i <= kGearSlots; ++i)
            for (int j = 1; j <= kGearSlots; ++j)
                for (int m = 1; m <= kGearSlots; ++m)
                    SearchDriven(r, ratio, *window, {i, j, m});
    }

    std::int32_t trains = 0;

private:
    struct Candidate {
        std::array<std::int8_t, 3> drivers;
        double tpi;
        double error;
    };

    // A side of a train as its three classes without order, in 15 bits.
    std::uint32_t SideKey(int a, int b, int c) const {
        // Classes run from 1 to 24, so each fits in 5 bits. Classes 12, 3 and 7 sort to 3, 7, 12
        // and give (3 * 32 + 7) * 32 + 12 = 3,308, whatever order the gears are mounted in.
        std::array<int, 3> k{classes_[static_cast<std::size_t>(a)],
                             classes_[static_cast<std::size_t>(b)],
                             classes_[static_cast<std::size_t>(c)]};
        std::sort(k.begin(), k.end());
        return static_cast<std::uint32_t>((k[0] * 32 + k[1]) * 32 + k[2]);
    }

    // The trains whose driven gears A, B, E are in these slots, in visit order of their drivers.
    void SearchDriven(int r, double ratio, const DriverProductWindow& window,
                      std::array<int, 3> slots) {
        StopPoint();
        const int i = slots[0], j = slots[1], m = slots[2];
        const std::int32_t a = UsedTeeth(input_, i), b = UsedTeeth(input_, j),
                           e = UsedTeeth(input_, m);
        if (i == j || i == m || j == m || a == 1 || b == 1 || e == 1)
            return;
        const Extended driven = Extended(a) * b * e;
        // The window scales with the driven product: for driven gears 20, 30 and 40 the product is
        // 24,000, and a window from 0.5 to 0.6 would leave only drivers with products from 12,000
        // to 14,400.
        const Extended least = driven * window.below;
        auto first = std::partition_point(triples_.begin(), triples_.end(),
                                          [&](const SlotTriple& t) { return t.product < least; });
        auto last = triples_.end();
        if (window.bounded) {
            const Extended most = driven * window.above;
            // Uses <= so that a product exactly at the upper edge stays in, just as the lower
            // bound keeps one equal to least. An unbounded window runs to the end of the list.
            last = std::partition_point(first, triples_.end(),
                                        [&](const SlotTriple& t) { return t.product <= most; });
        }
        candidates_.clear();
        for (auto t = first; t < last; ++t) {
            const int k = t->slot[0], l = t->slot[1], n = t->slot[2];
            if (k == i || k == j || k == m || l == i || l == j || l == m || n == i || n == j ||
                n == m)
                continue;
            const std::int32_t c = UsedTeeth(input_, k), d = UsedTeeth(input_, l),
                               f = UsedTeeth(input_, n);
            // A driver with the same teeth as a driven gear cancels it, leaving the ratio of a
            // train with fewer reductions, so such trains are not counted as three reductions.
            if (c == a || c == b || c == e || d == a || d == b || d == e || f == a || f == b ||
                f == e)
                continue;
            const double tpi = ThreeTpiOf(input_.leadTpi, a, b, e, c, d, f, ratio);
            const double error = PercentErrorOf(input_.requiredTpi, tpi);
            // The window only narrows the choice; this test on the listing's own error decides. A
            // NaN error fails it.
            if (error < input_.maxError)
                candidates_.push_back({t->slot, tpi, error});
        }
        ReportCandidates(r, ratio, slots);
    }

    // Of the candidates of these driven slots, each train's first in visit order of its drivers.
    void ReportCandidates(int r, double ratio, std::array<int, 3> slots) {
        // The matches come in order of tooth product, so sorting by driver slots restores visit
        // order and makes the first one of each train the one reported.
        std::sort(candidates_.begin(), candidates_.end(),
                  [](const Candidate& x, const Candidate& y) { return x.drivers < y.drivers; });
        const int i = slots[0], j = slots[1], m = slots[2];
        for (const Candidate& c : candidates_) {
            const int k = c.drivers[0], l = c.drivers[1], n = c.drivers[2];
            // Both sides make a 30-bit key. seen_ also holds trains from earlier driven slots, so
            // the same gears in another order on either side are dropped. Only candidates within
            // the error get here, so one outside it never hides a later arrangement.
            if (!seen_.insert(SideKey(i, j, m) << 15 | SideKey(k, l, n)).second)
                continue;
            sink_.Listed(ThreeTrain(input_, r, ratio, {i, j, m, k, l, n}, c.tpi, c.error));
            ++trains;
        }
    }

    const TCalcInput& input_;
    TrainSink& sink_;
    const std::vector<SlotTriple> triples_;
    const std::array<int, kGearSlots + 1> classes_;
    std::vector<Candidate> candidates_;
    std::unordered_set<std::uint32_t> seen_;
};

} // namespace

// Puts the slots in the order the search visits them, A B E C D F, so that two arrangements can be
// compared as arrays.
std::array<int, 6> ThreeVisitSlots(const Train& train) {
    const auto& s = train.gearSlots;
    const auto& t = train.thirdSlots;
    return {s[0], s[1], t[0], s[2], s[3], t[1]};
}

std::int32_t FindEveryThreeTrain(const TCalcInput& input, TrainSink& sink) {
    const int count = input.ratios.used();
    // Leaves before the triples are built and sorted. Written as !(maxError > 0), the test also
    // turns away a NaN max error.
    if (count < 1 || !(input.maxError > 0) || NoTrainWithinError(input))
        return 0;
    ThreeTrainSearch search(input, sink);
    for (int r = 1; r <= count; ++r)
        search.SearchRatio(r);
    return search.trains;
}

// The counterpart of FirstOfItsTrain for three reductions: builds every slot order of each side
// from the slots holding the train's teeth, then looks for an earlier pairing that is within the
// error.
bool FirstOfItsThreeTrain(const TCalcInput& input, const Train& arrangement) {
    const std::array<int, 6> visit = ThreeVisitSlots(arrangement);
    const auto drivenTeeth = Sorted(arrangement.driven1, arrangement.driven2, arrangement.driven3);
    const auto driverTeeth = Sorted(arrangement.driver1, arrangement.driver2, arrangement.driver3);
    // The slot triples whose teeth are each side's, in visit order.
    std::vector<int> near; // the slots holding a tooth count of the train
    // Slots are collected in ascending order, so driven and drivers below are both in visit order;
    // the early break relies on that.
    for (int s = 1; s <= kGearSlots; ++s) {
        const std::int32_t teeth = UsedTeeth(input, s);
        if (std::count(drivenTeeth.begin(), drivenTeeth.end(), teeth) != 0 ||
            std::count(driverTeeth.begin(), driverTeeth.end(), teeth) != 0)
            near.push_back(s);
    }
    std::vector<std::array<int, 3>> driven, drivers;
    for (int i : near)
        for (int j : near)
            for (int m : near) {
                if (i == j || i == m || j == m)
                    continue;
                const auto teeth =
                    Sorted(UsedTeeth(input, i), UsedTeeth(input, j), UsedTeeth(input, m));
                if (teeth == drivenTeeth)
                    driven.push_back({i, j, m});
                if (teeth == driverTeeth)
                    drivers.push_back({i, j, m});
            }
    for (const auto& x : driven)
        for (const auto& y : drivers) {
            const std::array<int, 6> at{x[0], x[1], x[2], y[0], y[1], y[2]};
            // The driver orders only grow from here, so none of the rest for this driven order can
            // come before the arrangement.
            if (!(at < visit))
                break;
            // The sides were built independently, so a slot could appear in both if they share a
            // tooth count; one gear cannot be on two shafts.
            bool apart = true;
            for (int p = 0; p < 3; ++p)
                for (int q = 0; q < 3; ++q)
                    apart =
                        apart && x[static_cast<std::size_t>(p)] != y[static_cast<std::size_t>(q)];
            if (apart && PercentErrorOf(input.requiredTpi,
                                        ThreeTpiOf(input.leadTpi, UsedTeeth(input, x[0]),
                                                   UsedTeeth(input, x[1]), UsedTeeth(input, x[2]),
                                                   UsedTeeth(input, y[0]), UsedTeeth(input, y[1]),
                                                   UsedTeeth(input, y[2]), arrangement.ratio)) <
                             input.maxError)
                return false;
        }
    return true;
}

// With a leadscrew of 0 TPI a train cuts 0 TPI, which is 100 percent off any finite thread other
// than 0. The error must be below the max error, so even a max error of exactly 100 lets no train
// through, while 101 does.
bool NoTrainWithinError(const TCalcInput& input) {
    return input.leadTpi == 0 && std::isfinite(input.requiredTpi) && input.requiredTpi != 0 &&
           !(input.maxError > 100);
}

// Returns the number of distinct trains reported to the sink, counting the same teeth once for
// each ratio slot. The check comes first, so the full search is not run when no train could count.
std::int32_t FindEveryTrain(const TCalcInput& input, TrainSink& sink) {
    if (NoTrainWithinError(input))
        return 0;
    DistinctTrains distinct(input, sink);
    FindEveryArrangement(input, distinct);
    return distinct.count;
}

} // namespace morrick
