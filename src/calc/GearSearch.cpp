#include "GearSearch.h"

#include "Extended.h"
#include "StopPoint.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <vector>

namespace morrick {

namespace {

// Constants held at extended precision, as the arithmetic requires.
constexpr Extended kNoMatchNoteUpTo = 3.9_ext;
constexpr int kHistory = 4;
constexpr int kTryAgainAbove = 12;

// Percentage error of a cut TPI against the required TPI, stored as 64-bit; an error below
// 0.00001 is a rounding residue of an exact train and counts as 0.
double PercentError(double required, double cut) {
    const Extended e =
        std::fabs(CheckedMultiply(CheckedDivide(Extended(required) - cut, required), 100));
    const double stored = StoreDouble(e);
    return stored < kZeroErrorBelow ? 0.0 : stored;
}

// A compound train as the match history knows it: the driven teeth as an unordered pair and the
// driver teeth as an unordered pair, all four in full. The arrangements of one train (driven
// gears swapped, drivers swapped, or both) share it; two different trains never do.
struct TrainIdentity {
    std::uint64_t driven = 0;
    std::uint64_t drivers = 0;
    bool operator==(const TrainIdentity&) const = default;
};

std::uint64_t UnorderedPair(std::int32_t a, std::int32_t b) {
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    return std::uint64_t(low) << 32 | high;
}

TrainIdentity Identity(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return {UnorderedPair(a, b), UnorderedPair(c, d)};
}

std::array<std::int8_t, 4> Slots(int i, int j, int k, int l) {
    return {static_cast<std::int8_t>(i), static_cast<std::int8_t>(j), static_cast<std::int8_t>(k),
            static_cast<std::int8_t>(l)};
}

// Gears of one tooth mean "unused", so no listed train matches this entry.
constexpr TrainIdentity kNoTrain{std::uint64_t(1) << 32 | 1, std::uint64_t(1) << 32 | 1};

// The search. It lists exactly what visiting every combination of ratio slot r, driven slots
// i and j and driver slots k and l in that order would list, with the same faults at the same
// visit, without visiting them all:
// - A ratio whose visits cannot fault (checked from the largest and smallest TPI any train can
//   cut with it) is searched by tooth products. The compound TPI of (i, j, k, l) is close to
//   lead x A x B / (C x D x ratio), each rounding step being monotone, so for each pair of driven
//   gears only the driver pairs whose product C x D lies in a slightly widened window can cut a
//   thread within the error; the pairs are kept sorted by product, each candidate is then
//   computed exactly as a visit would, and the candidates are replayed in visit order against
//   the match history.
// - Within driven slot i every simple train has the driven gear A[i], and the first visits of
//   the slot (j = k = 1) list no compound train, so at most one simple train is listed per slot,
//   before its compound trains: the first driver slot l within the error.
// - A ratio whose visits might fault is searched visit by visit with checked arithmetic.
class TrainSearch {
public:
    // Every arrangement instead of the listing's rules: see FindEveryArrangement.
    TrainSearch(const TCalcInput& input, TrainSink& sink, bool everyArrangement = false);
    std::int32_t Run();

private:
    static constexpr int kPairs = kGearSlots * kGearSlots;
    static constexpr int kMaskWords = (kPairs + 63) / 64;
    using PairMask = std::array<std::uint64_t, kMaskWords>;

    static int PairIndex(int k, int l) { return (k - 1) * kGearSlots + (l - 1); }
    bool Used(int slot) const { return gear_[slot] != 1; }
    // Whether the listing's rules let a compound train through (every arrangement passes).
    bool CompoundPasses(int i, int j, int k, int l) const {
        return everyArrangement_ || !InHistory(Identity(gear_[i], gear_[j], gear_[k], gear_[l]));
    }
    // Whether a simple train of driven slot i and driver slot l may be listed: the listing asks
    // two different tooth counts; every arrangement asks two different slots, so that two gears
    // of one count make the train of ratio 1 (an idler between them).
    bool SimplePasses(int i, int l) const {
        return everyArrangement_ ? i != l : gear_[i] != gear_[l];
    }

    void SortDriverPairs();
    void SearchEveryVisit(int r);
    void SearchByProducts(int r);
    // The simple trains of driven slot i, and the compound trains of driven slots i and j, whose
    // drivers lie within the window; drivenLead is A[i] x lead.
    void SimpleByProducts(int r, int i, Extended drivenLead, const DriverProductWindow& window);
    void CompoundByProducts(int r, int i, int j, Extended drivenLead,
                            const DriverProductWindow& window);
    bool InHistory(const TrainIdentity& train) const {
        return train == history_[0] || train == history_[1] || train == history_[2] ||
               train == history_[3];
    }
    void ListCompound(int r, int i, int j, int k, int l, double tpi, double error);
    void ListSimple(int r, int i, int l, double tpi, double error);

    const TCalcInput& input_;
    TrainSink& sink_;
    bool everyArrangement_;
    // Unused slots (below 2 teeth) hold 1, so 1 always means "no gear here". The four lists A,
    // B (driven) and C, D (drivers) hold the same values, so one list serves for all four.
    std::array<std::int32_t, kGearSlots + 1> gear_{};
    std::array<double, kRatioSlots + 1> ratio_;
    int count_;
    double lead_;
    double required_;
    double maxError_;

    std::int32_t matches_ = 0;
    std::array<TrainIdentity, kHistory> history_{kNoTrain, kNoTrain, kNoTrain,
                                                 kNoTrain}; // newest first
    std::int32_t lastSimpleDriven_ = 1;

    // Driver pairs (k, l) that can take part in a compound train (different slots, both used),
    // sorted by their tooth product; prefix_[n] marks the first n of them.
    std::vector<std::uint64_t> product_;
    std::vector<std::uint16_t> pair_;
    std::vector<PairMask> prefix_;
    std::array<PairMask, kGearSlots + 1> touching_{}; // the pairs with k or l equal to the slot
    bool sorted_ = false;

    // The driver pairs of one pair of driven gears whose trains are within the error.
    struct Candidate {
        std::uint16_t pair;
        double tpi;
        double error;
    };
    std::array<Candidate, kPairs> candidates_;
};

TrainSearch::TrainSearch(const TCalcInput& input, TrainSink& sink, bool everyArrangement)
    : input_(input), sink_(sink), everyArrangement_(everyArrangement), ratio_(input.ratios.ratio),
      count_(input.ratios.used()), lead_(input.leadTpi), required_(input.requiredTpi),
      maxError_(input.maxError) {
    for (int s = 1; s <= kGearSlots; ++s)
        gear_[s] = input.gears[s] < 2 ? 1 : input.gears[s];
}

std::int32_t TrainSearch::Run() {
    for (int r = 1; r <= count_; ++r) {
        // A ratio below 0.001 would make the division blow up; the floor keeps it finite and
        // makes every train with it miss by far.
        ratio_[r] = FlooredRatio(ratio_[r]);
        if (VisitsCannotFault(input_, ratio_[r]))
            SearchByProducts(r);
        else
            SearchEveryVisit(r);
    }

    if (everyArrangement_)
        return matches_;
    if (matches_ == 0 && Extended(maxError_) < kNoMatchNoteUpTo)
        sink_.Note(kNoMatchNote);
    if (matches_ > kTryAgainAbove) {
        sink_.Note(" ");
        sink_.Note(kTryAgainNote);
    }
    return matches_;
}

void TrainSearch::ListCompound(int r, int i, int j, int k, int l, double tpi, double error) {
    sink_.Listed(Train{true, gear_[i], gear_[j], gear_[k], gear_[l], r, ratio_[r], tpi, error,
                       Slots(i, j, k, l)});
    ++matches_;
    if (!everyArrangement_)
        history_ = {Identity(gear_[i], gear_[j], gear_[k], gear_[l]), history_[0], history_[1],
                    history_[2]};
}

void TrainSearch::ListSimple(int r, int i, int l, double tpi, double error) {
    sink_.Listed(
        Train{false, gear_[i], 0, gear_[l], 0, r, ratio_[r], tpi, error, Slots(i, 0, 0, l)});
    lastSimpleDriven_ = gear_[i];
    ++matches_;
}

void TrainSearch::SearchEveryVisit(int r) {
    const auto& A = gear_;
    const auto& B = gear_;
    const auto& C = gear_;
    const auto& D = gear_;
    const double ratio = ratio_[r];
    for (int i = 1; i <= kGearSlots; ++i) {
        StopPoint();
        for (int j = 1; j <= kGearSlots; ++j) {
            for (int k = 1; k <= kGearSlots; ++k) {
                for (int l = 1; l <= kGearSlots; ++l) {
                    const double compoundTpi = StoreDouble(CheckedDivide(
                        CheckedDivide(
                            CheckedDivide(
                                CheckedMultiply(CheckedMultiply(Extended(A[i]), lead_), B[j]),
                                C[k]),
                            D[l]),
                        ratio));
                    const double simpleTpi = StoreDouble(CheckedDivide(
                        CheckedDivide(CheckedMultiply(Extended(A[i]), lead_), D[l]), ratio));
                    const double compoundError = PercentError(required_, compoundTpi);
                    const double simpleError = PercentError(required_, simpleTpi);

                    if (compoundError < maxError_ && i != j && i != k && i != l && j != k &&
                        j != l && k != l && A[i] != 1 && B[j] != 1 && C[k] != 1 && D[l] != 1 &&
                        CompoundPasses(i, j, k, l))
                        ListCompound(r, i, j, k, l, compoundTpi, compoundError);
                    // Every arrangement: a simple train once, at its first visit.
                    if (simpleError < maxError_ && A[i] != 1 && D[l] != 1 && SimplePasses(i, l) &&
                        (everyArrangement_ ? j == 1 && k == 1 : A[i] != lastSimpleDriven_))
                        ListSimple(r, i, l, simpleTpi, simpleError);
                }
            }
        }
    }
}

void TrainSearch::SortDriverPairs() {
    sorted_ = true;
    for (int k = 1; k <= kGearSlots; ++k)
        for (int l = 1; l <= kGearSlots; ++l)
            if (k != l && Used(k) && Used(l))
                pair_.push_back(static_cast<std::uint16_t>(PairIndex(k, l)));
    const auto product = [this](std::uint16_t p) {
        return static_cast<std::uint64_t>(gear_[p / kGearSlots + 1]) *
               static_cast<std::uint64_t>(gear_[p % kGearSlots + 1]);
    };
    std::stable_sort(pair_.begin(), pair_.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return product(a) < product(b); });
    for (std::uint16_t p : pair_)
        product_.push_back(product(p));

    prefix_.assign(pair_.size() + 1, PairMask{});
    for (std::size_t n = 0; n < pair_.size(); ++n) {
        prefix_[n + 1] = prefix_[n];
        prefix_[n + 1][pair_[n] / 64] |= std::uint64_t(1) << (pair_[n] % 64);
    }
    for (int s = 1; s <= kGearSlots; ++s)
        for (int other = 1; other <= kGearSlots; ++other)
            for (int p : {PairIndex(s, other), PairIndex(other, s)})
                touching_[s][p / 64] |= std::uint64_t(1) << (p % 64);
}

void TrainSearch::SearchByProducts(int r) {
    // A train is listed only when its error is below max error, or below 0.00001 (which counts
    // as 0): then its TPI lies within a window of the required TPI, and its drivers' tooth
    // product within a window about its driven gears' (DriverProductWindowFor). The margin covers
    // every rounding on the way (a few parts in 10^16) many times over; what it lets through is
    // computed exactly.
    if (!(maxError_ > 0))
        return;
    const std::optional<DriverProductWindow> window = DriverProductWindowFor(input_, ratio_[r]);
    if (!window)
        return;
    if (!sorted_)
        SortDriverPairs();
    for (int i = 1; i <= kGearSlots; ++i) {
        if (!Used(i))
            continue;
        const Extended drivenLead = Extended(gear_[i]) * lead_;
        if (everyArrangement_ || gear_[i] != lastSimpleDriven_)
            SimpleByProducts(r, i, drivenLead, *window);
        for (int j = 1; j <= kGearSlots; ++j)
            if (j != i && Used(j))
                CompoundByProducts(r, i, j, drivenLead, *window);
    }
}

void TrainSearch::SimpleByProducts(int r, int i, Extended drivenLead,
                                   const DriverProductWindow& window) {
    const std::int32_t a = gear_[i];
    const Extended ratio = ratio_[r];
    const Extended least = a * window.below;
    const Extended most = a * window.above;
    for (int l = 1; l <= kGearSlots; ++l) {
        const std::int32_t d = gear_[l];
        if (!Used(l) || !SimplePasses(i, l) || d < least || (window.bounded && d > most))
            continue;
        const double tpi = static_cast<double>(drivenLead / d / ratio);
        const double error = PercentErrorOf(required_, tpi);
        if (error < maxError_) {
            ListSimple(r, i, l, tpi, error);
            if (!everyArrangement_)
                break; // the next simple train of the slot has the same driven gear
        }
    }
}

void TrainSearch::CompoundByProducts(int r, int i, int j, Extended drivenLead,
                                     const DriverProductWindow& window) {
    const Extended teeth =
        Extended(static_cast<std::uint64_t>(gear_[i]) * static_cast<std::uint64_t>(gear_[j]));
    const Extended least = teeth * window.below;
    const std::size_t first = static_cast<std::size_t>(
        std::partition_point(product_.begin(), product_.end(),
                             [&](std::uint64_t q) { return Extended(q) < least; }) -
        product_.begin());
    std::size_t last = pair_.size();
    if (window.bounded) {
        const Extended most = teeth * window.above;
        last = static_cast<std::size_t>(
            std::partition_point(product_.begin() + static_cast<std::ptrdiff_t>(first),
                                 product_.end(),
                                 [&](std::uint64_t q) { return Extended(q) <= most; }) -
            product_.begin());
    }
    if (first >= last)
        return;

    // First every candidate within the error, computed exactly (the divisions of different
    // candidates overlap), then the history decides, in visit order.
    const Extended ratio = ratio_[r];
    const Extended driven = drivenLead * gear_[j];
    int dividedBy = 0;
    Extended quotient = 0;
    std::size_t within = 0;
    for (int w = 0; w < kMaskWords; ++w) {
        std::uint64_t bits =
            prefix_[last][w] & ~prefix_[first][w] & ~touching_[i][w] & ~touching_[j][w];
        while (bits != 0) {
            const int p = w * 64 + std::countr_zero(bits);
            bits &= bits - 1;
            const int k = p / kGearSlots + 1;
            if (k != dividedBy) {
                quotient = driven / gear_[k];
                dividedBy = k;
            }
            const double tpi = static_cast<double>(quotient / gear_[p % kGearSlots + 1] / ratio);
            const double error = PercentErrorOf(required_, tpi);
            if (error < maxError_)
                candidates_[within++] = {static_cast<std::uint16_t>(p), tpi, error};
        }
    }
    for (std::size_t c = 0; c < within; ++c) {
        const int k = candidates_[c].pair / kGearSlots + 1;
        const int l = candidates_[c].pair % kGearSlots + 1;
        if (CompoundPasses(i, j, k, l))
            ListCompound(r, i, j, k, l, candidates_[c].tpi, candidates_[c].error);
    }
}

} // namespace

namespace {

// Whether every train of up to `reductions` reductions with this ratio cuts a normal TPI whose
// error stays finite: the largest and smallest TPI come from the widest tooth spread, once per
// reduction.
bool CannotFault(const TCalcInput& input, double ratio, int reductions) {
    if (!std::isfinite(input.leadTpi) || !std::isfinite(input.requiredTpi) ||
        !std::isfinite(input.maxError) || input.leadTpi == 0 || input.requiredTpi == 0 ||
        !std::isfinite(ratio) || !(ratio > 0))
        return false;
    // Unused slots (below 2 teeth) count as gears of 1 tooth, as the visits take them.
    std::int32_t least = INT32_MAX;
    std::int32_t most = 1;
    for (int s = 1; s <= kGearSlots; ++s) {
        const std::int32_t teeth = input.gears[s] < 2 ? 1 : input.gears[s];
        least = std::min(least, teeth);
        most = std::max(most, teeth);
    }
    const Extended spread = Extended(most) / least;
    Extended widest = 1;
    for (int n = 0; n < reductions; ++n)
        widest *= spread;
    const Extended lead = std::fabs(Extended(input.leadTpi));
    const Extended required = std::fabs(Extended(input.requiredTpi));
    const Extended largestTpi = lead * widest / ratio;
    const Extended smallestTpi = lead / widest / ratio;
    const Extended largestError = (required + largestTpi) / required * 100;
    return largestTpi < kFaultFreeBelow && smallestTpi > kFaultFreeAbove &&
           largestError < kFaultFreeBelow;
}

} // namespace

// The rounding errors of a normal TPI are relative, which the search by tooth products relies on.
bool VisitsCannotFault(const TCalcInput& input, double ratio) {
    return CannotFault(input, ratio, 2);
}

bool ThreeVisitsCannotFault(const TCalcInput& input, double ratio) {
    return CannotFault(input, ratio, 3);
}

double CompoundTpiOf(double lead, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     double ratio) {
    return static_cast<double>(Extended(a) * lead * b / c / d / ratio);
}

double TrainTpiOf(double lead, const Train& t, double ratio) {
    switch (t.reductions()) {
    case 3:
        return ThreeTpiOf(lead, t.driven1, t.driven2, t.driven3, t.driver1, t.driver2, t.driver3,
                          ratio);
    case 2:
        return CompoundTpiOf(lead, t.driven1, t.driven2, t.driver1, t.driver2, ratio);
    default:
        return SimpleTpiOf(lead, t.driven1, t.driver1, ratio);
    }
}

double ThreeTpiOf(double lead, std::int32_t a, std::int32_t b, std::int32_t e, std::int32_t c,
                  std::int32_t d, std::int32_t f, double ratio) {
    return static_cast<double>(Extended(a) * lead * b * e / c / d / f / ratio);
}

double SimpleTpiOf(double lead, std::int32_t a, std::int32_t d, double ratio) {
    return static_cast<double>(Extended(a) * lead / d / ratio);
}

double PercentErrorOf(double required, double tpi) {
    const Extended e = std::fabs((Extended(required) - tpi) / required * 100);
    const double stored = static_cast<double>(e);
    return stored < kZeroErrorBelow ? 0.0 : stored;
}

std::optional<DriverProductWindow> DriverProductWindowFor(const TCalcInput& input, double ratio) {
    const double lead = input.leadTpi;
    const double required = input.requiredTpi;
    const Extended wanted = lead > 0 ? Extended(required) : -Extended(required);
    const Extended window = ErrorWindow(input.maxError, required);
    const Extended highest = wanted + window;
    const Extended lowest = wanted - window;
    if (!(highest > 0))
        return std::nullopt;
    const bool bounded = lowest > 0;
    // |TPI| is about teeth x perTooth / divisor, so the divisor lies between teeth x below and
    // teeth x above.
    const Extended perTooth = std::fabs(Extended(lead)) / ratio;
    const Extended below = perTooth * (1 - kWindowMargin) / highest;
    const Extended above = bounded ? perTooth * (1 + kWindowMargin) / lowest : 0;
    return DriverProductWindow{below, above, bounded};
}

Extended CutValue(const Train& train, bool metricThread) {
    return metricThread ? CheckedDivide(kInchMm, train.tpi) : Extended(train.tpi);
}

std::int32_t FindGearTrains(const TCalcInput& input, TrainSink& sink) {
    TrainSearch search(input, sink);
    return search.Run();
}

std::int32_t FindEveryArrangement(const TCalcInput& input, TrainSink& sink) {
    TrainSearch search(input, sink, true);
    return search.Run();
}

double MetricToTpi(double pitchMm) {
    return StoreDouble(CheckedDivide(kInchMm, pitchMm));
}

} // namespace morrick
