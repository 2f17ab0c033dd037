/*
 * Finds gear trains by plain nested loops over the gear slots, to give the answers a faster search
 * can be held to. One search suppresses repeats with a short history and ends with notes, another
 * lists each distinct train once per ratio, and a third does so for trains of three pairs. The
 * first two compute every visit with checked arithmetic before they filter it, so a combination
 * that could not be listed can still fault. Trains go to a sink in loop order, and a sink here can
 * write them as text lines.
 */
#include "ReferenceSearch.h"

#include "Extended.h"
#include "NumberText.h"
#include "ResultText.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>
#include <tuple>

namespace morrick::test {

namespace {

constexpr Extended kInchMm = 25.4_ext;
// The limits are Extended so that a double is widened and compared with them, without the limit
// first being rounded to double.
constexpr Extended kRatioFloorBelow = 0.001_ext;
constexpr double kRatioFloor = 1E-11;
constexpr Extended kZeroErrorBelow = 0.00001_ext;
constexpr Extended kNoMatchNoteUpTo = 3.9_ext;
constexpr int kHistory = 4;
constexpr int kTryAgainAbove = 12;

// Gives the size of the error in percent, without its sign: a required 20 cut as 20.01 gives 0.05.
// The result is rounded to double before the test against the zero limit, so the rounded value
// decides.
double PercentError(double required, double cut) {
    const Extended e =
        std::fabs(CheckedMultiply(CheckedDivide(Extended(required) - cut, required), 100));
    const double stored = StoreDouble(e);
    return stored < kZeroErrorBelow ? 0.0 : stored;
}

// The match history's view of a compound train: its driven teeth and its driver teeth, each pair
// taken without order.
struct Identity {
    std::int32_t drivenLow, drivenHigh, driverLow, driverHigh;
    bool operator==(const Identity&) const = default;
};

// Sorting within each pair makes the order of the gears irrelevant: driven 60 20 with drivers 50
// 30 gives {20, 60, 30, 50}, as does driven 20 60 with drivers 30 50. It holds teeth and not
// slots, so two gears with the same teeth are interchangeable.
Identity IdentityOf(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return {std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d)};
}

// What one visit computes, in the order the listing computes it: a fault throws there.
struct VisitFigures {
    double compoundTpi;
    double simpleTpi;
    double compoundError;
    double simpleError;
};

// Driven 40 30 and drivers 20 60 on a leadscrew of 8 at ratio 1 give a compound TPI of 40 * 8 * 30
// / 20 / 60 = 8, and a simple one of 40 * 8 / 60 = 5.33. Both TPIs come before both errors, which
// settles which fault is raised when several steps would fault.
VisitFigures Visit(double lead, double required, std::int32_t a, std::int32_t b, std::int32_t c,
                   std::int32_t d, double ratio) {
    VisitFigures v;
    v.compoundTpi = StoreDouble(CheckedDivide(
        CheckedDivide(CheckedDivide(CheckedMultiply(CheckedMultiply(Extended(a), lead), b), c), d),
        ratio));
    // The simple train takes the first driven gear and the last driver gear; b and c play no part
    // in it.
    v.simpleTpi =
        StoreDouble(CheckedDivide(CheckedDivide(CheckedMultiply(Extended(a), lead), d), ratio));
    v.compoundError = PercentError(required, v.compoundTpi);
    v.simpleError = PercentError(required, v.simpleTpi);
    return v;
}

// Takes its text from the reference line functions below instead of WriteTrainLine and
// WriteRatioLine, so that the two ways of writing a line can be compared.
class ReferenceLineWriter final : public TrainSink {
public:
    ReferenceLineWriter(LineSink& lines, bool metric, char separator)
        : lines_(lines), metric_(metric), separator_(separator) {}
    void Listed(const Train& train) override {
        const std::string trainLine = ReferenceTrainLine(train, metric_, separator_);
        lines_.AppendLine(trainLine);
        lines_.AppendLine(ReferenceRatioLine(train, separator_));
    }
    void Note(std::string_view line) override { lines_.AppendLine(line); }

private:
    LineSink& lines_;
    bool metric_;
    char separator_;
};

} // namespace

std::string ReferenceTrainLine(const Train& train, bool metricThread, char separator) {
    // A metric thread is shown as its pitch in millimetres: a TPI of 20 becomes 25.4 / 20 = 1.27.
    // The value stays in Extended until it is formatted.
    const Extended cut = metricThread ? CheckedDivide(kInchMm, train.tpi) : Extended(train.tpi);
    // The limit of 5 applies to the formatted text, so the separator takes up one place.
    const std::string value = CutTo(FormatGeneral(cut, separator), 5);
    const std::string error = CutTo(FormatGeneral(train.error, separator), 5);
    std::string line;
    if (train.compound) {
        line = "Driven gears  " + FormatGeneral(train.driven1, separator) + "  " +
               FormatGeneral(train.driven2, separator) + "  Driver gears  " +
               FormatGeneral(train.driver1, separator) + "  " +
               FormatGeneral(train.driver2, separator);
        line += UnitWord(metricThread);
        line += value + "    error %  " + error;
    } else {
        line = "Driven gear  " + FormatGeneral(train.driven1, separator) + "   Driver gear  " +
               FormatGeneral(train.driver1, separator);
        line += UnitWord(metricThread);
        line += value + "    error %  " + error + "  (Simple)";
    }
    return CutTo(line, 75);
}

std::string ReferenceRatioLine(const Train& train, char separator) {
    return CutTo("Gear ratio " + FormatGeneral(train.ratio, separator), 75);
}

std::int32_t ReferenceFindGearTrains(const TCalcInput& input, TrainSink& sink) {
    std::array<std::int32_t, kGearSlots + 1> gear{};
    // Unused slots become 1, whether typed as 0, 1 or a negative number. They still take part in
    // the visits, where a 1 can't cause a division by zero as a 0 driver would.
    for (int s = 1; s <= kGearSlots; ++s)
        gear[s] = input.gears[s] < 2 ? 1 : input.gears[s];
    // One table under four names: A and B are the driven gears, C and D the drivers.
    const auto& A = gear;
    const auto& B = gear;
    const auto& C = gear;
    const auto& D = gear;

    // A copy, because ratios under the floor are replaced in the loops.
    std::array<double, kRatioSlots + 1> ratio = input.ratios.ratio;
    // Only the upper end is limited. A count of 0 or less skips the loops and leaves matches at 0,
    // so the note for no match can still follow.
    const int count = input.ratios.count > kRatioSlots ? kRatioSlots : input.ratios.count;
    const double lead = input.leadTpi;
    const double required = input.requiredTpi;

    std::int32_t matches = 0;
    constexpr Identity kEmpty{1, 1, 1, 1}; // gears of one tooth: no real train
    std::array<Identity, kHistory> history{kEmpty, kEmpty, kEmpty, kEmpty}; // newest first
    // No listed gear has 1 tooth, so the first simple train is never held back by this. Like the
    // history, it is not reset between ratios, so a train listed late under one ratio can be
    // suppressed early under the next.
    std::int32_t lastSimpleDriven = 1;

    for (int r = 1; r <= count; ++r) {
        for (int i = 1; i <= kGearSlots; ++i) {
            for (int j = 1; j <= kGearSlots; ++j) {
                for (int k = 1; k <= kGearSlots; ++k) {
                    for (int l = 1; l <= kGearSlots; ++l) {
                        // Zero and negative ratios fall under the limit too, so the visit never
                        // divides by a ratio of 0.
                        if (ratio[r] < kRatioFloorBelow)
                            ratio[r] = kRatioFloor;
                        // This must stay ahead of the tests below: a visit with unused or repeated
                        // slots lists nothing but may still raise a fault that ends the search.
                        const auto [compoundTpi, simpleTpi, compoundError, simpleError] =
                            Visit(lead, required, A[i], B[j], C[k], D[l], ratio[r]);
                        const Identity identity = IdentityOf(A[i], B[j], C[k], D[l]);

                        // The slots must differ, not the teeth, so two equal gears can serve in
                        // one train. The comparison is strict, so a max error of 0 lists nothing,
                        // not even an exact train.
                        if (compoundError < input.maxError && i != j && i != k && i != l &&
                            j != k && j != l && k != l && A[i] != 1 && B[j] != 1 && C[k] != 1 &&
                            D[l] != 1 && identity != history[0] && identity != history[1] &&
                            identity != history[2] && identity != history[3]) {
                            sink.Listed(Train{true, A[i], B[j], C[k], D[l], r, ratio[r],
                                              compoundTpi, compoundError});
                            ++matches;
                            // The oldest of the four drops out, so a train can be listed again
                            // once four other compound trains have followed it.
                            history = {identity, history[0], history[1], history[2]};
                        }
                        // After driven 40 is listed with driver 60, its other drivers are passed
                        // over until a simple train with a different driven gear is listed. As j
                        // and k don't matter here, this also stops the same pair from repeating as
                        // they advance.
                        if (simpleError < input.maxError && A[i] != 1 && D[l] != 1 &&
                            A[i] != D[l] && A[i] != lastSimpleDriven) {
                            sink.Listed(Train{false, A[i], 0, D[l], 0, r, ratio[r], simpleTpi,
                                              simpleError});
                            lastSimpleDriven = A[i];
                            ++matches;
                        }
                    }
                }
            }
        }
    }

    // Where Extended is wider than double, a max error of 3.9 still gets the note, as the double
    // nearest 3.9 lies slightly below it.
    if (matches == 0 && Extended(input.maxError) < kNoMatchNoteUpTo)
        sink.Note(kNoMatchNote);
    // 12 matches bring no note, 13 do.
    if (matches > kTryAgainAbove) {
        sink.Note(" ");
        sink.Note(kTryAgainNote);
    }
    return matches;
}

// Makes the same visits in the same order as ReferenceFindGearTrains, but replaces its history
// with a full record of what was listed, and sends no notes.
std::int32_t ReferenceFindEveryTrain(const TCalcInput& input, TrainSink& sink) {
    std::array<std::int32_t, kGearSlots + 1> gear{};
    for (int s = 1; s <= kGearSlots; ++s)
        gear[s] = input.gears[s] < 2 ? 1 : input.gears[s];
    std::array<double, kRatioSlots + 1> ratio = input.ratios.ratio;
    const int count = input.ratios.count > kRatioSlots ? kRatioSlots : input.ratios.count;

    std::int32_t trains = 0;
    // The record starts empty for each ratio, so the same gears may be listed once under every
    // ratio that suits them.
    for (int r = 1; r <= count; ++r) {
        // The trains of this ratio so far: compound or simple, driven pair, driver pair.
        std::set<std::tuple<bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t>> seen;
        for (int i = 1; i <= kGearSlots; ++i) {
            for (int j = 1; j <= kGearSlots; ++j) {
                for (int k = 1; k <= kGearSlots; ++k) {
                    for (int l = 1; l <= kGearSlots; ++l) {
                        if (ratio[r] < kRatioFloorBelow)
                            ratio[r] = kRatioFloor;
                        const std::int32_t a = gear[i], b = gear[j], c = gear[k], d = gear[l];
                        const auto [compoundTpi, simpleTpi, compoundError, simpleError] =
                            Visit(input.leadTpi, input.requiredTpi, a, b, c, d, ratio[r]);
                        // The insert comes last so that only a train passing the other tests is
                        // recorded. Orders of the same gears are rounded separately, so the one
                        // listed is the first in loop order whose own error passes.
                        if (compoundError < input.maxError && i != j && i != k && i != l &&
                            j != k && j != l && k != l && a != 1 && b != 1 && c != 1 && d != 1 &&
                            seen.insert({true, std::min(a, b), std::max(a, b), std::min(c, d),
                                         std::max(c, d)})
                                .second) {
                            sink.Listed(
                                Train{true, a, b, c, d, r, ratio[r], compoundTpi, compoundError});
                            ++trains;
                        }
                        // Different slots are enough here, so two gears with equal teeth can be
                        // listed as a simple train, which ReferenceFindGearTrains rules out. The
                        // key keeps driven and driver apart: 40 over 60 and 60 over 40 are two
                        // trains.
                        if (simpleError < input.maxError && a != 1 && d != 1 && i != l &&
                            seen.insert({false, a, 0, d, 0}).second) {
                            sink.Listed(
                                Train{false, a, 0, d, 0, r, ratio[r], simpleTpi, simpleError});
                            ++trains;
                        }
                    }
                }
            }
        }
    }
    return trains;
}

std::int32_t ReferenceFindEveryThreeTrain(const TCalcInput& input, TrainSink& sink) {
    std::array<std::int32_t, kGearSlots + 1> gear{};
    for (int s = 1; s <= kGearSlots; ++s)
        gear[s] = input.gears[s] < 2 ? 1 : input.gears[s];
    const int count = input.ratios.count > kRatioSlots ? kRatioSlots : input.ratios.count;
    const auto sorted = [](std::int32_t x, std::int32_t y, std::int32_t z) {
        std::array<std::int32_t, 3> t{x, y, z};
        std::sort(t.begin(), t.end());
        return t;
    };
    std::int32_t trains = 0;
    for (int r = 1; r <= count; ++r) {
        // The floor is applied to a local value, once per ratio, and the input stays as it was.
        const double ratio =
            input.ratios.ratio[r] < kRatioFloorBelow ? kRatioFloor : input.ratios.ratio[r];
        // The arithmetic below is unchecked, so a ratio for which this test does not rule out a
        // fault is skipped whole.
        if (!ThreeVisitsCannotFault(input, ratio))
            continue;
        std::set<std::pair<std::array<std::int32_t, 3>, std::array<std::int32_t, 3>>> seen;
        // A loop runs only for a used slot its outer loops do not hold, as the test of six
        // different used slots at the innermost one would let through.
        const auto skip = [&](int slot, std::initializer_list<int> outer) {
            return gear[slot] == 1 || std::find(outer.begin(), outer.end(), slot) != outer.end();
        };
        // Each inner loop's condition tests the slot picked by the loop just outside it, so an
        // unused or already held slot ends the inner loop before its first pass. The innermost
        // slot has no loop inside it and is tested in the body.
        for (int i = 1; i <= kGearSlots; ++i)
            for (int j = 1; !skip(i, {}) && j <= kGearSlots; ++j)
                for (int m = 1; !skip(j, {i}) && m <= kGearSlots; ++m)
                    for (int k = 1; !skip(m, {i, j}) && k <= kGearSlots; ++k)
                        for (int l = 1; !skip(k, {i, j, m}) && l <= kGearSlots; ++l)
                            for (int n = 1; !skip(l, {i, j, m, k}) && n <= kGearSlots; ++n) {
                                if (skip(n, {i, j, m, k, l}))
                                    continue;
                                const std::int32_t a = gear[i], b = gear[j], e = gear[m],
                                                   c = gear[k], d = gear[l], f = gear[n];
                                // Sorted teeth serve as the key in seen, so the orders of three
                                // gears on a side count as one train.
                                const auto drivenTeeth = sorted(a, b, e);
                                const auto driverTeeth = sorted(c, d, f);
                                bool shared = false;
                                // A tooth count on both sides cancels out: driven 30 40 50 over
                                // drivers 20 40 60 cuts the same as 30 50 over 20 60, which is a
                                // train of two pairs. Equal teeth on the same side are allowed.
                                for (std::int32_t x : drivenTeeth)
                                    for (std::int32_t y : driverTeeth)
                                        shared = shared || x == y;
                                if (shared)
                                    continue;
                                const double tpi = static_cast<double>(Extended(a) * input.leadTpi *
                                                                       b * e / c / d / f / ratio);
                                const Extended e100 = std::fabs(
                                    (Extended(input.requiredTpi) - tpi) / input.requiredTpi * 100);
                                double error = static_cast<double>(e100);
                                if (error < kZeroErrorBelow)
                                    error = 0;
                                // Written as a negated less-than, this also rejects an error that
                                // is NaN. The insert runs only once the error has passed, so a
                                // rejected order doesn't block a later one of the same gears.
                                if (!(error < input.maxError) ||
                                    !seen.insert({drivenTeeth, driverTeeth}).second)
                                    continue;
                                Train train{
                                    true,
                                    a,
                                    b,
                                    c,
                                    d,
                                    r,
                                    ratio,
                                    tpi,
                                    error,
                                    {static_cast<std::int8_t>(i), static_cast<std::int8_t>(j),
                                     static_cast<std::int8_t>(k), static_cast<std::int8_t>(l)}};
                                // The third pair comes from the loops over m and n. A driven3
                                // other than 0 is what tells Show that the pair is there.
                                train.driven3 = e;
                                train.driver3 = f;
                                train.thirdSlots = {static_cast<std::int8_t>(m),
                                                    static_cast<std::int8_t>(n)};
                                sink.Listed(train);
                                ++trains;
                            }
    }
    return trains;
}

// The same search with its trains written as lines, two per train, and its notes after them.
std::int32_t ReferenceFindGearTrains(const TCalcInput& input, char separator, LineSink& sink) {
    ReferenceLineWriter writer(sink, input.metricThread, separator);
    return ReferenceFindGearTrains(input, writer);
}

} // namespace morrick::test
