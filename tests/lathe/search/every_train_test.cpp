// The every-train search against the plain five loops over random lathes, faults included, and
// on small lathes where the listing leaves trains out.
#include "Failure.h"
#include "RandomLathe.h"
#include "ReferenceSearch.h"
#include "TestSupport.h"
#include "search/EveryTrain.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Show;

using Outcome = test::SearchOutcome;

// The every-train search, or the plain one, which write no notes.
Outcome Run(const TCalcInput& input, const test::Search& search) {
    // The check on notes doesn't stop the test, so the outcome still goes back and the trains are
    // compared even when a note was written.
    Outcome outcome = test::RecordSearch(input, search);
    EXPECT_EQ(outcome.notes, std::vector<std::string>()) << "a note from the every-train search";
    return outcome;
}

Outcome Fast(const TCalcInput& input) {
    return Run(input,
               [](const TCalcInput& in, TrainSink& sink) { return FindEveryTrain(in, sink); });
}

Outcome Plain(const TCalcInput& input) {
    return Run(input, [](const TCalcInput& in, TrainSink& sink) {
        return test::ReferenceFindEveryTrain(in, sink);
    });
}

// The first difference, or "". The every-train search returns the count of its trains.
std::string Difference(const Outcome& fast, const Outcome& plain) {
    // Settles the comparison with the plain loops first. The count is looked at only when that
    // finds nothing, so the text names the earliest thing that differs.
    const std::string difference = test::FirstDifference(fast, plain, "plain");
    if (!difference.empty())
        return difference;
    // The count is held against the trains the sink received, not against the plain search. A
    // search that ended in a failure is excused, since it may have listed trains before it
    // stopped.
    if (!fast.failure && fast.count != static_cast<std::int32_t>(fast.trains.size()))
        return "count " + std::to_string(fast.count);
    return "";
}

// Makes one lathe for each seed and puts it through both searches. A difference is reported with
// its seed and input, enough to repeat that one case.
void ExpectSameAsPlainLoops(std::uint64_t firstSeed, int cases,
                            const std::function<TCalcInput(test::CaseMaker&)>& make) {
    test::ForRandomCases(firstSeed, cases, [&](test::CaseMaker& maker, std::uint64_t seed) {
        const TCalcInput input = make(maker);
        EXPECT_EQ(Difference(Fast(input), Plain(input)), "")
            << "seed " << seed << "\n  input: " << Show(input);
    });
}

#if defined(__SANITIZE_ADDRESS__)
// Code built with AddressSanitizer runs several times slower, so fewer lathes are drawn. The tests
// with a fixed number of cases don't follow this constant.
constexpr int kRandomCases = 60;
#else
constexpr int kRandomCases = 200;
#endif

// The first seeds lie much further apart than the number of cases.
TEST(FindEveryTrain, SameAsThePlainLoopsOnRandomLathes) {
    ExpectSameAsPlainLoops(1, kRandomCases, [](test::CaseMaker& m) { return m.MakeTyped(); });
    ExpectSameAsPlainLoops(50000, kRandomCases,
                           [](test::CaseMaker& m) { return m.MakeNearThreshold(); });
}

TEST(FindEveryTrain, SameAsThePlainLoopsWhenASearchFaults) {
    ExpectSameAsPlainLoops(90000, 30, [](test::CaseMaker& m) { return m.MakeOverflowing(); });
    ExpectSameAsPlainLoops(91000, 20, [](test::CaseMaker& m) { return m.MakeDividingByZero(); });
}

// Writes the trains in the order the search listed them, driven gears before the slash and drivers
// after it, then the ratio's slot. An expected text therefore checks the visit order too. A simple
// train leaves out the second pair, as in "40 / 20 r1; ".
std::string Trains(const TCalcInput& input) {
    std::string text;
    for (const Train& t : Fast(input).trains) {
        text += std::to_string(t.driven1) + (t.compound ? " " + std::to_string(t.driven2) : "") +
                " / " + std::to_string(t.driver1) +
                (t.compound ? " " + std::to_string(t.driver2) : "") + " r" +
                std::to_string(t.ratioSlot) + "; ";
    }
    return text;
}

// With the leadscrew at 8 TPI a train cuts 8 x driven / (driver x ratio): 40 / 32 at ratio 1 gives
// 10 TPI, and so does 40 / 20 at ratio 1.6.
TCalcInput Lathe(double required, std::initializer_list<std::int32_t> gears,
                 std::initializer_list<double> ratios, double maxError) {
    TCalcInput in;
    in.leadTpi = 8;
    in.requiredTpi = required;
    in.gears = test::Gears(gears);
    in.ratios = test::Ratios(ratios);
    in.maxError = maxError;
    return in;
}

// On a leadscrew of 0 TPI every train cuts 0 TPI, 100 % from the thread: none is within a max
// error of 100 or less, which is known without a visit; above it, every train is, and the search
// runs as before. The plain loops give the same, faults included (a thread of 0 TPI).
TEST(FindEveryTrain, OnALeadscrewOfZeroTpiNoneWithinAMaxErrorOf100OrLess) {
    struct Case {
        double lead;
        double required;
        double maxError;
        // Whether NoTrainWithinError must answer true, so that the search has nothing to list.
        bool none;
    };
    // The rows lie on both sides of each condition. A max error of NaN admits nothing, as no
    // comparison with it holds, and nextafter gives the first double above 100. A thread of 0,
    // infinity or NaN has no error of 100 %, so the short answer must not be given, nor for a lead
    // that is merely tiny, such as 1e-300.
    const double inf = HUGE_VAL;
    const Case cases[] = {
        {0, 12, 1, true},
        {0, 12, 100, true},
        {-0.0, 0.5, 100, true},
        {0, -12, 0, true},
        {0, 12, std::nan(""), true},
        {0, 12, std::nextafter(100.0, 200.0), false},
        {0, 12, 1e300, false},
        {0, 0, 1, false},
        {0, inf, 1, false},
        {0, std::nan(""), 1, false},
        {8, 12, 1, false},
        {1e-300, 12, 1, false},
    };
    for (const Case& c : cases) {
        TCalcInput input = Lathe(c.required, {20, 40, 40, 50, 127}, {1}, c.maxError);
        // Lathe sets 8 TPI, so the lead of the case has to be put in afterwards.
        input.leadTpi = c.lead;
        const std::string name = "lead " + test::Hex(c.lead) + " thread " + test::Hex(c.required) +
                                 " max error " + test::Hex(c.maxError);
        EXPECT_EQ(NoTrainWithinError(input), c.none) << name;
        const Outcome fast = Fast(input);
        EXPECT_EQ(Difference(fast, Plain(input)), "") << name;
        if (c.none) {
            EXPECT_EQ(fast.count, 0) << name;
        }
    }
}

TEST(FindEveryTrain, EachDistinctTrainOncePerRatioInVisitOrder) {
    struct Case {
        const char* name;
        TCalcInput input;
        std::string trains;
    };
    // Worked figures: 8 x 40 x 50 / (20 x 60) = 13.333 TPI, within 1 % of 13.33. A ratio of 1E-11
    // takes 8 x 40 / 32 up to 1E12 TPI, far outside 5 %. The sets of three gears can give only
    // simple trains, as a compound one needs four slots.
    const Case cases[] = {
        {"the arrangements of 40 50 / 20 60 are one train", Lathe(13.33, {40, 50, 20, 60}, {1}, 1),
         "40 50 / 20 60 r1; "},
        {"two slots of 40 teeth give one simple train, with each ratio",
         Lathe(16, {40, 40, 20}, {1, 1}, 0.1), "40 / 20 r1; 40 / 20 r2; "},
        {"a simple train whose driven gear the listing's last simple train has",
         Lathe(10, {40, 32, 20}, {1, 1.6}, 0.1), "40 / 32 r1; 40 / 20 r2; "},
        {"a ratio floored to 1E-11 has no train", Lathe(10, {40, 32}, {0}, 5), ""},
        {"two slots of 24 teeth give the simple train 24 / 24 once, which the listing leaves out",
         Lathe(8, {24, 20, 24}, {1}, 0.1), "24 / 24 r1; "},
        {"one slot of 24 teeth gives no train 24 / 24", Lathe(8, {24, 20, 30}, {1}, 0.1), ""},
        {"three slots of 24 teeth give one train 24 / 24, with each ratio",
         Lathe(8, {24, 24, 24}, {1, 1}, 0.1), "24 / 24 r1; 24 / 24 r2; "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trains(c.input), c.trains) << c.name;
}

TEST(FirstOfItsTrain, TheTrainOfTwoSlotsOfOneCountIsItsFirstArrangement) {
    // Slots 1 and 3 hold 24 teeth: 24 / 24 is the arrangement (1, 3); (3, 1) comes later, and a
    // gear never meshes with itself, so slot 1 over slot 1 is no arrangement before (1, 3).
    const TCalcInput input = Lathe(8, {24, 20, 24}, {1}, 0.1);
    Train first = test::Simple(24, 24);
    first.ratioSlot = 1;
    first.ratio = 1;
    first.tpi = 8;
    first.gearSlots = {1, 0, 0, 3};
    // The copy keeps every figure of the first train, so only the slots can tell the two apart.
    Train second = first;
    second.gearSlots = {3, 0, 0, 1};
    EXPECT_TRUE(FirstOfItsTrain(input, first));
    EXPECT_FALSE(FirstOfItsTrain(input, second));
}

// Three reductions: the slots of each train as well as its figures, since they fix the visit
// order that decides ties in the chart.
std::string ThreeDifference(const TCalcInput& input) {
    const Outcome fast = Run(
        input, [](const TCalcInput& in, TrainSink& sink) { return FindEveryThreeTrain(in, sink); });
    const Outcome plain = Run(input, [](const TCalcInput& in, TrainSink& sink) {
        return test::ReferenceFindEveryThreeTrain(in, sink);
    });
    // This has to come before the loop below, which reads plain.trains at the indexes of
    // fast.trains and so relies on both lists being of one length.
    const std::string difference = Difference(fast, plain);
    if (!difference.empty())
        return difference;
    // Each listed train must also pass FirstOfItsThreeTrain, which ties that function to what the
    // search really lists.
    for (std::size_t t = 0; t < fast.trains.size(); ++t)
        if (ThreeVisitSlots(fast.trains[t]) != ThreeVisitSlots(plain.trains[t]) ||
            !FirstOfItsThreeTrain(input, fast.trains[t]))
            return "train " + std::to_string(t) +
                   " slots or first of its train: " + Show(fast.trains[t]);
    return "";
}

TEST(FindEveryThreeTrain, SameAsThePlainSixLoopsOnSmallRandomLathes) {
    // A quarter of the usual cases, 50 or 15 with AddressSanitizer, because six nested loops cost
    // far more than the others.
    test::ForRandomCases(120000, kRandomCases / 4, [&](test::CaseMaker& m, std::uint64_t seed) {
        TCalcInput input = m.Chance(0.5) ? m.MakeTyped() : m.MakeNearThreshold();
        // Sets stay small: eight gears already allow 8 x 7 x 6 x 5 x 4 x 3 = 20160 arrangements
        // for each ratio. Five are too few for a train, so empty results are covered as well.
        input.gears = m.GearSet(m.Int(5, 8));
        // Some lathes get an extreme max error, from one that lets hardly any train through to
        // 1e300, which shuts out practically none.
        if (m.Chance(0.3))
            input.maxError = m.Pick<double>({1e-5, 0.001, 100, 1e300});
        EXPECT_EQ(ThreeDifference(input), "") << "seed " << seed << "\n  input: " << Show(input);
    });
}

// Collects the trains through a sink of its own instead of Run, so notes are dropped here;
// ThreeDifference is where they are checked.
std::string ThreeTrains(const TCalcInput& input) {
    struct Writer final : TrainSink {
        std::string text;
        void Listed(const Train& t) override {
            text += std::to_string(t.driven1) + " " + std::to_string(t.driven2) + " " +
                    std::to_string(t.driven3) + " / " + std::to_string(t.driver1) + " " +
                    std::to_string(t.driver2) + " " + std::to_string(t.driver3) + " r" +
                    std::to_string(t.ratioSlot) + "; ";
        }
        void Note(std::string_view) override {}
    } writer;
    FindEveryThreeTrain(input, writer);
    return writer.text;
}

// The expected texts also fix the order across ratios: all trains of the first ratio come before
// those of the second, even when both ratios are equal.
TEST(FindEveryThreeTrain, EachDistinctTrainOncePerRatioInVisitOrder) {
    struct Case {
        const char* name;
        TCalcInput input;
        std::string trains;
    };
    // 8 TPI x 60 x 50 x 40 / (100 x 30 x 25) = 12.8 TPI, and so do 40 100 30 / 60 50 25.
    const Case cases[] = {
        {"the arrangements of 40 50 60 / 25 30 100 are one train, the first in visit order",
         Lathe(12.8, {60, 50, 40, 100, 30, 25}, {1}, 0.01),
         "60 50 40 / 100 30 25 r1; 40 100 30 / 60 50 25 r1; "},
        {"two slots of 40 teeth give one train, with each ratio",
         Lathe(12.8, {25, 40, 50, 60, 40, 100, 30}, {1, 1}, 0.01),
         "40 50 60 / 25 100 30 r1; 40 100 30 / 25 50 60 r1; 40 50 60 / 25 100 30 r2; "
         "40 100 30 / 25 50 60 r2; "},
        {"a tooth count both driven and driver is left out",
         Lathe(8, {40, 50, 60, 40, 50, 60}, {1}, 100), ""},
        {"a ratio floored to 1E-11 has no train", Lathe(12.8, {60, 50, 40, 30, 25, 20}, {0}, 5),
         ""},
        {"five gears make no train", Lathe(12.8, {60, 50, 40, 30, 25}, {1}, 100), ""},
    };
    // In the case of 40 50 60 held twice, each train would use all six gears. Three driven gears
    // can't be made up of whole pairs, so some count always lands on both sides, and even a max
    // error of 100 lists nothing.
    for (const Case& c : cases)
        EXPECT_EQ(ThreeTrains(c.input), c.trains) << c.name;
}

} // namespace
} // namespace morrick
