// The fast search against the five-loop reference: the same trains (every field, bit for bit),
// notes, match count and fault, and the same result text, on random workshop inputs and on the
// inputs that fault. A failing case prints its seed; rerun one case with
// --gtest_filter='SearchEquivalence.*' and MORRICK_SEED=<seed>.
#include "Failure.h"
#include "GearSearch.h"
#include "NumberText.h"
#include "RandomLathe.h"
#include "ReferenceSearch.h"
#include "ResultText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::CaseMaker;
using test::SameTrain;
using test::Show;

// Reference runs visit 24^4 combinations per ratio; sanitizer builds run fewer cases.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomCases = 150;
#else
constexpr int kRandomCases = 500;
#endif

using Outcome = test::SearchOutcome;

Outcome RunReference(const TCalcInput& input) {
    return test::RecordSearch(input, [](const TCalcInput& in, TrainSink& sink) {
        return test::ReferenceFindGearTrains(in, sink);
    });
}

Outcome RunFast(const TCalcInput& input) {
    return test::RecordSearch(
        input, [](const TCalcInput& in, TrainSink& sink) { return FindGearTrains(in, sink); });
}

// The first difference between two outcomes, or "" when they are the same.
std::string Difference(const Outcome& fast, const Outcome& reference) {
    const std::string difference = test::FirstDifference(fast, reference, "reference");
    if (!difference.empty())
        return difference;
    if (fast.count != reference.count)
        return "match count: fast " + std::to_string(fast.count) + ", reference " +
               std::to_string(reference.count);
    return "";
}

class TextCollector final : public TextSink {
public:
    void Write(std::string_view block) override { text.append(block); }
    std::string text;
};

struct TextOutcome {
    std::string text;
    std::optional<std::string> failure;
};

// The result text the reference line writer gives for a run: the reference trains' lines, up to
// the first train whose line fails (a metric pitch of 0 TPI), then the notes.
TextOutcome ReferenceText(const Outcome& reference, bool metric, std::string_view lineEnd) {
    TextOutcome expected;
    for (const Train& train : reference.trains) {
        std::string line;
        try {
            line = test::ReferenceTrainLine(train, metric, '.');
        } catch (const Failure& failure) {
            expected.failure = failure.what();
            return expected;
        }
        expected.text.append(line).append(lineEnd);
        expected.text.append(test::ReferenceRatioLine(train, '.')).append(lineEnd);
    }
    expected.failure = reference.failure;
    if (!expected.failure)
        for (const std::string& note : reference.notes)
            expected.text.append(note).append(lineEnd);
    return expected;
}

TextOutcome FastText(const TCalcInput& input, std::string_view lineEnd) {
    TextOutcome outcome;
    TextCollector collector;
    try {
        FindGearTrains(input, '.', collector, lineEnd);
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    }
    outcome.text = std::move(collector.text);
    return outcome;
}

// Listings longer than this are compared train by train only: the reference number text is
// slow enough to dominate the test otherwise.
constexpr std::size_t kTextCompareTrains = 3000;

// Runs both searches and compares everything; `what` names the case in a failure.
void ExpectSameRun(const TCalcInput& input, const std::string& what) {
    const Outcome reference = RunReference(input);
    const Outcome fast = RunFast(input);
    const std::string difference = Difference(fast, reference);
    EXPECT_EQ(difference, "") << what << "\n  input: " << Show(input);
    if (!difference.empty() || reference.trains.size() > kTextCompareTrains)
        return;
    const std::string_view lineEnd = reference.trains.size() % 2 == 0 ? "\n" : "\r\n";
    const TextOutcome expected = ReferenceText(reference, input.metricThread, lineEnd);
    const TextOutcome text = FastText(input, lineEnd);
    EXPECT_EQ(text.failure, expected.failure) << what << "\n  input: " << Show(input);
    EXPECT_TRUE(text.text == expected.text)
        << what << "\n  input: " << Show(input) << "\n  fast text:\n"
        << text.text.substr(0, 2000) << "\n  reference text:\n"
        << expected.text.substr(0, 2000);
}

void RunRandomCases(std::uint64_t firstSeed, int cases,
                    const std::function<TCalcInput(CaseMaker&)>& make) {
    test::ForRandomCases(firstSeed, cases, [&](CaseMaker& maker, std::uint64_t seed) {
        ExpectSameRun(make(maker), "seed " + std::to_string(seed));
    });
}

TEST(SearchEquivalence, TypedInputs) {
    RunRandomCases(1000, kRandomCases, [](CaseMaker& maker) { return maker.MakeTyped(); });
}

TEST(SearchEquivalence, ErrorsNearTheListingAndZeroingThresholds) {
    RunRandomCases(100000, kRandomCases,
                   [](CaseMaker& maker) { return maker.MakeNearThreshold(); });
}

TEST(SearchEquivalence, EveryRatioSlotOfALargeGearbox) {
    // 40 ratios, and a count above 40 (only 40 take part).
    RunRandomCases(500000, 3, [](CaseMaker& maker) {
        TCalcInput in = maker.Chance(0.5) ? maker.MakeTyped() : maker.MakeNearThreshold();
        in.maxError = std::min(in.maxError, 5.0);
        in.ratios.count = maker.Pick<std::int32_t>({40, 41, 2147483647});
        for (int r = 1; r <= kRatioSlots; ++r)
            in.ratios.ratio[static_cast<std::size_t>(r)] = maker.RatioValue();
        return in;
    });
}

TEST(SearchEquivalence, FaultsStopAtTheSameTrain) {
    // A huge leadscrew overflows the stored TPI once a ratio or a gear quotient is small
    // enough, after the trains of the earlier ratios have been listed.
    RunRandomCases(600000, 40, [](CaseMaker& maker) {
        TCalcInput in = maker.Basic();
        in.leadTpi = maker.Pick<double>({1e300, 1e305, 5e307, DBL_MAX, -1e306});
        in.ratios.count = 2;
        in.ratios.ratio[1] = maker.Pick<double>({1, 2, 0.5});
        in.ratios.ratio[2] = maker.Pick<double>({0, 0.01, 0.3, 1e-4});
        maker.AimAtTrain(in, maker.Real(-0.001, 0.001));
        in.maxError = maker.Pick<double>({0.1, 1, 1000});
        return in;
    });
    // A tiny required thread with an enormous max error: the errors grow with the TPI until
    // one is too large to store.
    RunRandomCases(700000, 20, [](CaseMaker& maker) {
        TCalcInput in = maker.Basic();
        in.requiredTpi = maker.Pick<double>({1e-300, 4.9e-324, -1e-300});
        in.leadTpi = maker.Pick<double>({1e-5, 1e-6, 3e-7, 1e5});
        in.ratios.count = 2;
        in.ratios.ratio[1] = 1;
        in.ratios.ratio[2] = 0;
        in.maxError = maker.Pick<double>({1e300, DBL_MAX});
        return in;
    });
    // A leadscrew of 0 or a denormal one: TPIs of 0 (or rounded to 0), whose metric pitch
    // divides by zero when such a train is about to be written.
    RunRandomCases(800000, 20, [](CaseMaker& maker) {
        TCalcInput in = maker.Basic();
        in.leadTpi = maker.Pick<double>({0, -0.0, 1e-320, 4.9e-324, 1e-310});
        in.metricThread = true;
        in.requiredTpi = maker.Pick<double>({10, 1e-318, 1e-320});
        in.maxError = maker.Pick<double>({101, 150, 1e6});
        in.ratios.count = 1;
        return in;
    });

    struct Case {
        const char* name;
        double lead;
        double required;
        double maxError;
        std::vector<double> ratios;
    };
    const Case cases[] = {
        {"required 0", 8, 0, 1, {1}},
        {"required 0 after a ratio count of 2", 8, 0, 1, {1, 0.5}},
        {"required 0 and lead 0", 0, 0, 1, {1}},
        {"required 0 and lead -0", -0.0, 0, 1, {1}},
        {"huge leadscrew", 5e307, 4e307, 1, {1}},
        {"huge leadscrew, floored second ratio", 1e300, 1e300, 1, {1, 0}},
        {"error too large to store", 1e300, 1e-300, 1, {1}},
        {"not a number as lead", std::numeric_limits<double>::quiet_NaN(), 10, 1, {1}},
        {"infinite lead", std::numeric_limits<double>::infinity(), 10, 1, {1}},
        {"infinite max error", 8, 10, std::numeric_limits<double>::infinity(), {1}},
        {"not a number as ratio", 8, 10, 1, {std::numeric_limits<double>::quiet_NaN(), 1}},
        {"infinite ratio", 8, 10, 1, {std::numeric_limits<double>::infinity(), 1}},
        {"not a number as required", 8, std::numeric_limits<double>::quiet_NaN(), 1, {1}},
        {"denormal required", 8, 4.9e-324, 1e300, {1}},
    };
    for (const Case& c : cases) {
        for (const bool metric : {false, true}) {
            TCalcInput in;
            in.leadTpi = c.lead;
            in.requiredTpi = c.required;
            in.maxError = c.maxError;
            in.metricThread = metric;
            in.gears = test::Gears({40, 50, 20, 30, 0, 60, 127, 40});
            in.ratios.count = static_cast<std::int32_t>(c.ratios.size());
            for (std::size_t r = 0; r < c.ratios.size(); ++r)
                in.ratios.ratio[r + 1] = c.ratios[r];
            ExpectSameRun(in, c.name);
        }
    }
}

TEST(FindGearTrainsText, BlocksOfWholeLinesSameAsOneLineAtATime) {
    // One ratio of a full gear set within 1000 %: about half a million lines, many blocks.
    TCalcInput in;
    in.leadTpi = 8;
    in.requiredTpi = 10;
    in.maxError = 1000;
    in.gears = test::Gears({20, 24, 25, 28, 30, 32, 35, 36, 38, 40, 42, 44,
                            45, 46, 48, 50, 52, 54, 55, 56, 57, 60, 63, 127});
    in.ratios = test::Ratios({0.5});
    class Blocks final : public TextSink {
    public:
        void Write(std::string_view block) override { blocks.emplace_back(block); }
        std::vector<std::string> blocks;
    } blocks;
    const std::int32_t matches = FindGearTrains(in, '.', blocks, "\r\n");
    test::LineCollector lines;
    EXPECT_EQ(test::ListTrainLines(in, '.', lines), matches);

    std::string expected;
    for (const std::string& line : lines.lines)
        expected.append(line).append("\r\n");
    std::string text;
    for (const std::string& block : blocks.blocks) {
        EXPECT_LE(block.size(), 64u * 1024u);
        ASSERT_TRUE(block.ends_with("\r\n"));
        text += block;
    }
    EXPECT_GT(blocks.blocks.size(), 100u);
    EXPECT_TRUE(text == expected);
}

} // namespace
} // namespace morrick
