/*
 * Runs the gear train search on small lathes and holds its listing, match count and faults to
 * exact expected results. Input builds a lathe, and Search runs it through a line collector and
 * turns a thrown Failure into part of the Outcome, so lines written before a fault can be compared
 * too. A listed train takes two lines, the train and its gearbox ratio, with any notes after them,
 * and several tests rely on that layout to count or pick lines. Later tests go below the listing:
 * they take trains straight from FindEveryArrangement through a sink, or call the ratio limit,
 * exact-only error, driver product window and metric conversion on their own.
 */
#include "Failure.h"
#include "GearSearch.h"
#include "ResultText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace morrick {
namespace {

using test::Gears;
using test::LineCollector;
using test::Ratios;
using Lines = std::vector<std::string>;

// matches stays -1 when the search threw, so a failed run cannot be mistaken for one that found 0
// trains.
struct Outcome {
    Lines lines;
    std::int32_t matches = -1;
    std::optional<std::string> failure;
};

Outcome Search(const TCalcInput& input) {
    Outcome run;
    LineCollector collector;
    try {
        run.matches = test::ListTrainLines(input, '.', collector);
    } catch (const Failure& f) {
        run.failure = f.what();
    }
    // Copied after the try block, so the lines written before a fault are kept as well.
    run.lines = collector.lines;
    return run;
}

// Gears and ratios fill their slots in the order given, which decides the order of the listing.
// The allowed error is in percent and is 1 unless a test sets it.
TCalcInput Input(double lead, double required, std::initializer_list<std::int32_t> gears,
                 std::initializer_list<double> ratios, double maxError = 1) {
    TCalcInput in;
    in.leadTpi = lead;
    in.requiredTpi = required;
    in.maxError = maxError;
    in.gears = Gears(gears);
    in.ratios = Ratios(ratios);
    return in;
}

const std::string kNoMatch(kNoMatchNote);

TEST(FindGearTrains, CompoundExampleListsOneTrainAndSuppressesItsPermutations) {
    // The train cuts 8 * 40 * 50 / (20 * 60) = 13.333 TPI, which is 0.025 % from 13.33. The other
    // orders of the same drivers and driven gears are within the limit too, but the history
    // refuses them.
    const Outcome run = Search(Input(8, 13.33, {40, 50, 20, 60}, {1}));
    EXPECT_EQ(run.lines,
              (Lines{"Driven gears  40  50  Driver gears  20  60    TPI   13.33    error %  0.025",
                     "Gear ratio 1"}));
    EXPECT_EQ(run.lines[0].size(), 75u);
    EXPECT_EQ(run.matches, 1);
}

// The train lines of a listing (every other line), without the ratio lines and notes.
Lines TrainLines(const Lines& lines) {
    Lines trains;
    // Trains come in pairs of lines, so the step of 2 lands on train lines and skips the ratio
    // lines. Stopping at n + 1 leaves out a single last note, and the prefix check leaves out a
    // pair of notes.
    for (std::size_t n = 0; n + 1 < lines.size(); n += 2)
        if (lines[n].starts_with("Driven"))
            trains.push_back(lines[n]);
    return trains;
}

// Values are cut, not rounded, in these texts: 8 * 35 * 50 / (30 * 65) = 7.17949 is shown as
// 7.179, and its error of 0.2849 % as 0.284.
TEST(FindGearTrains, HistoryRefusesOnlyArrangementsOfARecentTrain) {
    // 30 45 / 20 75 and 35 50 / 30 65 are different trains (7.2 and 7.179 TPI) whose old
    // sum-of-squares signatures were equal (9942), so the second used to be refused.
    EXPECT_EQ(
        TrainLines(Search(Input(8, 7.2, {30, 45, 20, 75, 35, 50, 65}, {1}, 0.3)).lines),
        (Lines{"Driven gears  30  45  Driver gears  20  75    TPI   7.2    error %  0",
               "Driven gear  45   Driver gear  50    TPI   7.2    error %  0  (Simple)",
               "Driven gears  75  35  Driver gears  45  65    TPI   7.179    error %  0.284",
               "Driven gears  35  50  Driver gears  30  65    TPI   7.179    error %  0.284"}));

    // The sample lathe, 7.2 TPI within 0.5 %: both trains are listed, and each is listed again
    // as a permutation once four other compound trains have pushed it out of the history.
    const Outcome sample =
        Search(Input(8, 7.2, {20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 127}, {1}, 0.5));
    EXPECT_EQ(sample.matches, 30);
    Lines pair;
    // Picks the four driven orders of the two trains while keeping the order of the listing, so
    // the expected lines also show that each repeat comes after the first appearance of both
    // trains.
    for (const std::string& line : TrainLines(sample.lines))
        for (const char* train : {"30  45  Driver gears  20  75", "45  30  Driver gears  20  75",
                                  "35  50  Driver gears  30  65", "50  35  Driver gears  30  65"})
            if (line.starts_with(std::string("Driven gears  ") + train))
                pair.push_back(line);
    EXPECT_EQ(
        pair,
        (Lines{"Driven gears  30  45  Driver gears  20  75    TPI   7.2    error %  0",
               "Driven gears  35  50  Driver gears  30  65    TPI   7.179    error %  0.284",
               "Driven gears  45  30  Driver gears  20  75    TPI   7.2    error %  0",
               "Driven gears  50  35  Driver gears  30  65    TPI   7.179    error %  0.284"}));
}

// Drivers and driven gears are told apart in the history: 45 60 over 30 90 is listed although 30
// 90 over 45 60 is still remembered, since it is another train with the same four gears.
TEST(FindGearTrains, PermutationIsListedAgainAfterFourOtherCompoundTrains) {
    // Every train listed cuts 8 TPI exactly on an 8 TPI leadscrew. 90 30 / 45 60 comes while
    // 30 90 / 45 60 is the oldest of the four in the history, and is refused; 64 30 / 60 32
    // comes after four other compound trains have pushed 30 64 / 60 32 out, and is listed.
    EXPECT_EQ(TrainLines(Search(Input(8, 8, {30, 45, 90, 60, 32, 64}, {1}, 0.1)).lines),
              (Lines{"Driven gears  30  90  Driver gears  45  60    TPI   8    error %  0",
                     "Driven gears  30  64  Driver gears  60  32    TPI   8    error %  0",
                     "Driven gears  45  60  Driver gears  30  90    TPI   8    error %  0",
                     "Driven gears  45  64  Driver gears  90  32    TPI   8    error %  0",
                     "Driven gears  90  32  Driver gears  45  64    TPI   8    error %  0",
                     "Driven gears  60  32  Driver gears  30  64    TPI   8    error %  0",
                     "Driven gears  64  30  Driver gears  60  32    TPI   8    error %  0"}));
}

TEST(FindGearTrains, SimpleExampleListsOnlyTheTrainThatCutsTheThread) {
    // 8 * 40 / 32 is 10 TPI exactly. The reverse, 8 * 32 / 40 = 6.4, is 36 % off and fails the 1 %
    // limit.
    const Outcome run = Search(Input(8, 10, {40, 32}, {1}));
    EXPECT_EQ(run.lines,
              (Lines{"Driven gear  40   Driver gear  32    TPI   10    error %  0  (Simple)",
                     "Gear ratio 1"}));
}

TEST(FindGearTrains, MetricExampleWritesThePitchAndZeroesTheRoundingResidue) {
    // A 2 mm leadscrew is 12.7 TPI and a 0.6 mm thread 42.333 TPI. 12.7 * 40 * 50 / (20 * 30)
    // meets that up to rounding in the last bits, and the listing must show the error as 0 rather
    // than as a tiny residue.
    TCalcInput in = Input(MetricToTpi(2), MetricToTpi(0.6), {40, 50, 20, 30}, {1});
    in.metricThread = true;
    const Outcome run = Search(in);
    EXPECT_EQ(run.lines,
              (Lines{"Driven gears  40  50  Driver gears  20  30   Pitch 0.6    error %  0",
                     "Gear ratio 1"}));
}

TEST(FindGearTrains, MetricThreadOnMetricLeadscrewSimpleTrainHasErrorZero) {
    // 12.7 * 40 / 20 = 25.4 TPI, which is a pitch of 1 mm.
    TCalcInput in = Input(MetricToTpi(2), MetricToTpi(1), {40, 20}, {1});
    in.metricThread = true;
    EXPECT_EQ(Search(in).lines,
              (Lines{"Driven gear  40   Driver gear  20   Pitch 1    error %  0  (Simple)",
                     "Gear ratio 1"}));
}

TEST(FindGearTrains, LinesAreCutTo75Characters) {
    // A simple line with two-digit gears and full value and error texts is 76 long.
    EXPECT_EQ(Search(Input(8, 13.33, {50, 30}, {1})).lines,
              (Lines{"Driven gear  50   Driver gear  30    TPI   13.33    error %  0.025  (Simple",
                     "Gear ratio 1"}));
    // A 127-tooth gear pushes the end of the error text off a compound line.
    const Outcome run = Search(Input(8, 42.33, {127, 50, 20, 60}, {1}));
    // 8 * 127 * 50 / (20 * 60) = 42.333 TPI is 0.0079 % off, so the full error text would be
    // 0.007; the limit of 75 characters takes its last digit.
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0],
              "Driven gears  127  50  Driver gears  20  60    TPI   42.33    error %  0.00");
    EXPECT_EQ(run.lines[1], "Gear ratio 1");
}

// With ratio 1 the train cuts 10 TPI, 50 % away from 20, so the listing holds the second ratio
// alone.
TEST(FindGearTrains, GearboxRatioDividesTheTrainsTpi) {
    // 40 driving... 40/32 on 8 TPI gives 10 TPI; through a 0.5 ratio 20 TPI.
    EXPECT_EQ(Search(Input(8, 20, {40, 32}, {1, 0.5})).lines,
              (Lines{"Driven gear  40   Driver gear  32    TPI   20    error %  0  (Simple)",
                     "Gear ratio 0.5"}));
}

TEST(FindGearTrains, EndNotes) {
    struct Case {
        const char* name;
        TCalcInput input;
        Lines notes; // the lines after the listed trains
        std::int32_t matches;
    };
    // The no-match note appears up to an allowed error of 3.9 and not above it, even by one step
    // of a double. The try-again note needs more than 12 matches: each ratio of 1 lets through
    // both 40 / 32 (10 TPI) and 32 / 40 (6.4 TPI, 36 %), so six ratios give 12. Ratio 1.5 adds one
    // more, as 6.667 TPI is 33 % off but 4.267 is 57 % off.
    const Case cases[] = {
        {"one used gear lists nothing", Input(8, 8, {40}, {1}), {kNoMatch}, 0},
        {"same teeth make no simple train", Input(8, 8, {40, 40}, {1}), {kNoMatch}, 0},
        {"negative and one count as unused", Input(8, 10, {40, -32, 1, 0}, {1}), {kNoMatch}, 0},
        {"ratio 0 is floored and misses", Input(8, 10, {40, 32}, {0}), {kNoMatch}, 0},
        {"negative ratio is floored too", Input(8, 10, {40, 32}, {-2}), {kNoMatch}, 0},
        {"max error 0 lists no exact train", Input(8, 10, {40, 32}, {1}, 0), {kNoMatch}, 0},
        {"no match at 3.9 gives the note", Input(8, 100, {40, 32}, {1}, 3.9), {kNoMatch}, 0},
        {"no match at 3.91 gives nothing", Input(8, 100, {40, 32}, {1}, 3.91), {}, 0},
        {"no match just above 3.9 gives nothing",
         Input(8, 100, {40, 32}, {1}, std::nextafter(3.9, 4.0)),
         {},
         0},
        {"twelve matches, no try-again", Input(8, 10, {40, 32}, {1, 1, 1, 1, 1, 1}, 50), {}, 12},
        {"thirteen matches, try again",
         Input(8, 10, {40, 32}, {1, 1, 1, 1, 1, 1, 1.5}, 50),
         {" ", " TRY AGAIN WITH A SMALLER ALLOWABLE ERROR"},
         13},
    };
    for (const Case& c : cases) {
        const Outcome run = Search(c.input);
        // The message reads the optional's value, which is fine because the streamed part is
        // evaluated only when the assertion fails.
        ASSERT_FALSE(run.failure) << c.name << ": " << *run.failure;
        EXPECT_EQ(run.matches, c.matches) << c.name;
        // Two lines for each match, then the notes. This must hold before the next check, which
        // steps back from the end by the number of notes.
        ASSERT_EQ(run.lines.size(), 2 * static_cast<std::size_t>(c.matches) + c.notes.size())
            << c.name;
        EXPECT_EQ(Lines(run.lines.end() - static_cast<long>(c.notes.size()), run.lines.end()),
                  c.notes)
            << c.name;
    }
}

TEST(FindGearTrains, NoSearchWithoutRatios) {
    // The last value is the lowest 32-bit integer, written this way because 2147483648 does not
    // fit an int. It must behave like 0, with no ratio visited.
    for (std::int32_t count : {0, -1, -2147483647 - 1}) {
        TCalcInput in = Input(8, 10, {40, 32}, {1});
        in.ratios.count = count;
        EXPECT_EQ(Search(in).lines, Lines{kNoMatch}) << count;
        // An allowed error above 3.9 drops the no-match note too, so the listing is empty.
        in.maxError = 5;
        EXPECT_EQ(Search(in).lines, Lines{}) << count;
    }
}

TEST(FindGearTrains, SimpleTrainRepeatsOnlyAfterAnotherDrivenGear) {
    // Per ratio: 40 driving 32 (10 TPI, exact) then 32 driving 40 (6.4 TPI, 36 %): the driven
    // gear alternates, so both come again with the second ratio.
    const Outcome run = Search(Input(8, 10, {40, 32}, {1, 1}, 50));
    EXPECT_EQ(run.lines,
              (Lines{"Driven gear  40   Driver gear  32    TPI   10    error %  0  (Simple)",
                     "Gear ratio 1",
                     "Driven gear  32   Driver gear  40    TPI   6.4    error %  36  (Simple)",
                     "Gear ratio 1",
                     "Driven gear  40   Driver gear  32    TPI   10    error %  0  (Simple)",
                     "Gear ratio 1",
                     "Driven gear  32   Driver gear  40    TPI   6.4    error %  36  (Simple)",
                     "Gear ratio 1"}));
    // Only 40 driving 32 is close enough: the second ratio's is suppressed, same driven gear.
    EXPECT_EQ(Search(Input(8, 10, {40, 32}, {1, 1}, 1)).lines.size(), 2u);
}

TEST(FindGearTrains, TwoSlotsWithTheSameTeethMakeCompoundTrains) {
    // 40 x 40 / (20 x 20) = 4: on 8 TPI, 32 TPI. Both 40s and both 20s are needed.
    const Outcome run = Search(Input(8, 32, {40, 40, 20, 20}, {1}));
    // Stops the test before lines[0] is read from an empty listing.
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0], "Driven gears  40  40  Driver gears  20  20    TPI   32    error %  0");
    // Swapping the two 40s or the two 20s gives the same teeth again, so the other slot orders are
    // refused and one match is left.
    EXPECT_EQ(run.matches, 1);
}

TEST(FindGearTrains, FloatingPointFaultsStopTheRunAfterTheLinesFoundSoFar) {
    struct Case {
        const char* name;
        TCalcInput input;
        Lines lines;
        const char* message;
    };
    // A leadscrew of 0 makes each train 0 TPI and so 100 % off, which a limit of 101 lets through.
    // The fault then comes from turning 0 TPI into a pitch, before the line is written.
    TCalcInput metricZeroLead = Input(0, 10, {40, 50, 20, 30}, {1}, 101);
    metricZeroLead.metricThread = true;
    // The error is relative to the required thread, so a required 0 divides by zero, and with a
    // leadscrew of 0 as well it is 0 / 0, an invalid operation. In the last case the error is of
    // the order of 1e600, far past the double limit of about 1.8e308.
    const Case cases[] = {
        {"required 0", Input(8, 0, {40, 32}, {1}), {}, kDivisionByZero},
        {"required 0 and lead 0", Input(0, 0, {40, 32}, {1}), {}, kInvalidOperation},
        {"metric train of TPI 0 about to be listed", metricZeroLead, {}, kDivisionByZero},
        {"huge leadscrew overflows the stored TPI",
         Input(5e307, 4e307, {40, 50, 20, 30}, {1}),
         {"Driven gear  40   Driver gear  50    TPI   4E307    error %  0  (Simple)",
          "Gear ratio 1"},
         kOverflow},
        {"huge error overflows when stored", Input(1e300, 1e-300, {40, 32}, {1}), {}, kOverflow},
    };
    for (const Case& c : cases) {
        const Outcome run = Search(c.input);
        EXPECT_EQ(run.lines, c.lines) << c.name;
        EXPECT_EQ(run.failure.value_or("no failure"), c.message) << c.name;
    }
}

// Two such tooth counts multiply to about 4.6e18, past 32 bits and past the 2^53 up to which a
// double holds every integer, so trains this close together are told apart only by full products.
TEST(FindGearTrains, HugeToothCountsAreComparedInFull) {
    const Outcome run =
        Search(Input(8, 8, {2147483647, 2147483646, 2147483645, 2147483644}, {1}, 1));
    EXPECT_FALSE(run.failure);
    ASSERT_FALSE(run.lines.empty());
    // The value is 8.0000000037, not 8, so it is shown cut as 8.000 instead of as a plain 8. The
    // long tooth counts push the error value off the line.
    EXPECT_EQ(run.lines[0],
              "Driven gear  2147483647   Driver gear  2147483646    TPI   8.000    error %");
    EXPECT_NE(
        std::find(run.lines.begin(), run.lines.end(),
                  "Driven gears  2147483647  2147483646  Driver gears  2147483645  2147483644 "),
        run.lines.end());
}

TEST(ClampedRatioCount, TakesAtMostTheFortySlotsAndNoLowerBound) {
    const struct {
        std::int32_t typed;
        std::int32_t counted;
    } cases[] = {{45, 40}, {41, 40}, {40, 40}, {39, 39},        {1, 1},
                 {0, 0},   {-1, -1}, {-7, -7}, {INT32_MAX, 40}, {INT32_MIN, INT32_MIN}};
    // The count keeps what was typed and used() applies the limit, so both ways must agree. Zero
    // and negative counts pass through unchanged and mean that there is nothing to search.
    for (const auto& c : cases) {
        EXPECT_EQ(ClampedRatioCount(c.typed), c.counted) << c.typed;
        TRatioSet set;
        set.count = c.typed;
        EXPECT_EQ(set.used(), c.counted) << c.typed;
    }
}

// The errors of the trains an arrangement search lists, in visit order.
std::vector<double> ListedErrors(const TCalcInput& input) {
    // Collects errors as numbers, before the listing cuts them to short texts, so an error of
    // exactly 0 can be told from a tiny one.
    struct Errors final : TrainSink {
        std::vector<double> errors;
        void Listed(const Train& train) override { errors.push_back(train.error); }
        void Note(std::string_view) override {}
    } sink;
    FindEveryArrangement(input, sink);
    return sink.errors;
}

TEST(ExactOnlyError, LetsThroughOnlyTheTrainsOfAnErrorOfZero) {
    // An error is listed when it is below the limit. No double lies between 0 and the smallest
    // positive one, so with that limit only an error of 0 passes.
    EXPECT_EQ(kExactOnlyError, std::numeric_limits<double>::denorm_min());
    // Positive limits all become the smallest one, while 0 and negative limits stay as they are:
    // they list nothing, and must not start to list exact trains.
    const struct {
        double maxError;
        double exactOnly;
    } cases[] = {{1, kExactOnlyError},
                 {1e-300, kExactOnlyError},
                 {DBL_MAX, kExactOnlyError},
                 {kExactOnlyError, kExactOnlyError},
                 {0, 0},
                 {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ExactOnlyError(c.maxError), c.exactOnly) << c.maxError;

    // 40 / 32 cuts 10 TPI exactly on 8 TPI; 40 / 33 is 3.03 % off.
    TCalcInput input = Input(8, 10, {40, 32, 33}, {1}, 5);
    // The remaining pairs, such as 33 / 32 at 8.25 TPI, are more than 5 % off, and three gears
    // cannot make a compound train.
    EXPECT_EQ(ListedErrors(input).size(), 2u);
    input.maxError = ExactOnlyError(input.maxError);
    EXPECT_EQ(ListedErrors(input), std::vector<double>{0});
}

TEST(FindEveryArrangement, TwoSlotsOfOneCountMakeTheSimpleTrainTheListingLeavesOut) {
    // 40 over 40 cuts the leadscrew's 8 TPI. The listing never shows it (its simple trains take
    // two tooth counts); every arrangement has it in both orders of the two slots, never a slot
    // over itself, by tooth products and visit by visit (an infinite max error, which might
    // fault) alike.
    struct Arrangements final : TrainSink {
        std::string text;
        // The expected strings show where a simple train keeps its slots: the driven gear's at
        // index 0 and the driver's at index 3.
        void Listed(const Train& t) override {
            text += std::to_string(t.driven1) + " / " + std::to_string(t.driver1) + " slots " +
                    std::to_string(t.gearSlots[0]) + " " + std::to_string(t.gearSlots[3]) + "; ";
        }
        void Note(std::string_view) override {}
    };
    const struct {
        const char* name;
        TCalcInput input;
        std::string arrangements;
    } cases[] = {
        {"two 40s", Input(8, 8, {40, 40}, {1}), "40 / 40 slots 1 2; 40 / 40 slots 2 1; "},
        {"two 40s, visit by visit", Input(8, 8, {40, 40}, {1}, HUGE_VAL),
         "40 / 40 slots 1 2; 40 / 40 slots 2 1; "},
        {"one 40", Input(8, 8, {40, 32}, {1}), ""},
    };
    for (const auto& c : cases) {
        Arrangements every;
        FindEveryArrangement(c.input, every);
        EXPECT_EQ(every.text, c.arrangements) << c.name;
        // The normal listing finds nothing in the same lathes, even with the infinite limit,
        // because its simple trains need two different tooth counts.
        EXPECT_EQ(Search(c.input).matches, 0) << c.name;
    }
}

TEST(DriverProductWindowFor, BoundsTheDriversProductAboutTheDrivenOverTheThread) {
    // For a driven product of 40: the drivers' product from `least` to `most`, widened by the
    // margin; most 0 where the window reaches down to 0 TPI.
    const struct {
        // The drivers' product is lead * driven / (ratio * TPI). For 8 TPI, a driven product of 40
        // and a thread of 10 within 1 %, the TPI may run from 9.9 to 10.1, so the product runs
        // from 320 / 10.1 = 31.68 to 320 / 9.9 = 32.32. `any` says whether a window exists, and
        // `bounded` whether it has an upper end.
        const char* name;
        double lead, required, maxError, ratio;
        bool any, bounded;
        double least, most;
    } cases[] = {
        {"within 1 %", 8, 10, 1, 1, true, true, 320 / 10.1, 320 / 9.9},
        {"the gearbox ratio divides", 8, 5, 1, 2, true, true, 160 / 5.05, 160 / 4.95},
        {"left-hand leadscrew and thread", -8, -10, 1, 1, true, true, 320 / 10.1, 320 / 9.9},
        {"an error of 0 looks within 0.00001 %", 8, 10, 0, 1, true, true, 320 / 10.000001,
         320 / 9.999999},
        {"an error of 150 % reaches 0 TPI", 8, 10, 150, 1, true, false, 320 / 25.0, 0},
        {"a thread of the other hand", -8, 10, 1, 1, false, false, 0, 0},
        {"nor within 50 %", 8, -10, 50, 1, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcInput input = Input(c.lead, c.required, {40}, {c.ratio}, c.maxError);
        const std::optional<DriverProductWindow> window = DriverProductWindowFor(input, c.ratio);
        ASSERT_EQ(window.has_value(), c.any);
        if (!window)
            continue;
        EXPECT_EQ(window->bounded, c.bounded);
        // The window is given per unit of driven product, so it is scaled by 40 here.
        const double least = static_cast<double>(40 * window->below);
        const double most = static_cast<double>(40 * window->above);
        EXPECT_NEAR(least, c.least, 1e-6);
        // Being near is not enough: the bound must lie strictly outside the exact one, or rounding
        // could drop a train that sits right on the limit.
        EXPECT_LT(least, c.least); // widened by the margin
        EXPECT_NEAR(most, c.most, 1e-6);
        // An error of 150 % lets the TPI go down to 0, where the drivers' product grows without
        // end. The upper value is then 0 and cannot be greater than the expected 0.
        if (c.bounded) {
            EXPECT_GT(most, c.most);
        }
    }
}

TEST(MetricToTpi, ConvertsThroughTwentyFivePointFour) {
    EXPECT_EQ(MetricToTpi(2), 12.7);
    EXPECT_EQ(MetricToTpi(25.4), 1);
    EXPECT_FAILURE(MetricToTpi(0), kDivisionByZero);
    // 1e-320 is a denormal but not 0, so the division itself is valid; the result of about 2.5e321
    // is what does not fit a double.
    EXPECT_FAILURE(MetricToTpi(1e-320), kOverflow);
}

} // namespace
} // namespace morrick
