// The fast search against the five-loop reference: the same trains (every field, bit for bit),
// notes, match count and fault, and the same result text, on random workshop inputs and on the
// inputs that fault. A failing case prints its seed; rerun one case with
// --gtest_filter='SearchEquivalence.*' and MORRICK_SEED=<seed>.
#include "Failure.h"
#include "GearSearch.h"
#include "NumberText.h"
#include "ReferenceSearch.h"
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

// Reference runs visit 24^4 combinations per ratio; sanitizer builds run fewer cases.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomCases = 150;
#else
constexpr int kRandomCases = 500;
#endif

struct Outcome {
    std::vector<Train> trains;
    std::vector<std::string> notes;
    std::int32_t matches = -1;
    std::optional<std::string> failure;
};

class Recorder final : public TrainSink {
public:
    explicit Recorder(Outcome& outcome) : outcome_(outcome) {}
    void Listed(const Train& train) override { outcome_.trains.push_back(train); }
    void Note(std::string_view line) override { outcome_.notes.emplace_back(line); }

private:
    Outcome& outcome_;
};

template <class Search> Outcome Run(const TCalcInput& input, Search search) {
    Outcome outcome;
    Recorder recorder(outcome);
    try {
        outcome.matches = search(input, recorder);
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    }
    return outcome;
}

Outcome RunReference(const TCalcInput& input) {
    return Run(input, [](const TCalcInput& in, TrainSink& sink) {
        return test::ReferenceFindGearTrains(in, sink);
    });
}

Outcome RunFast(const TCalcInput& input) {
    return Run(input,
               [](const TCalcInput& in, TrainSink& sink) { return FindGearTrains(in, sink); });
}

std::string Hex(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

std::string Show(const Train& t) {
    return std::string(t.compound ? "compound " : "simple ") + std::to_string(t.driven1) + " " +
           std::to_string(t.driven2) + " " + std::to_string(t.driver1) + " " +
           std::to_string(t.driver2) + " ratio slot " + std::to_string(t.ratioSlot) + " ratio " +
           Hex(t.ratio) + " tpi " + Hex(t.tpi) + " error " + Hex(t.error);
}

std::string Show(const TCalcInput& in) {
    std::string text = "lead " + Hex(in.leadTpi) + " required " + Hex(in.requiredTpi) +
                       " max error " + Hex(in.maxError) + (in.metricThread ? " metric" : " inch") +
                       " gears";
    for (int s = 1; s <= kGearSlots; ++s)
        text += " " + std::to_string(in.gears[s]);
    text += " count " + std::to_string(in.ratios.count) + " ratios";
    for (int r = 1; r <= std::min(in.ratios.count, kRatioSlots); ++r)
        text += " " + Hex(in.ratios.ratio[r]);
    return text;
}

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameTrain(const Train& a, const Train& b) {
    return a.compound == b.compound && a.driven1 == b.driven1 && a.driven2 == b.driven2 &&
           a.driver1 == b.driver1 && a.driver2 == b.driver2 && a.ratioSlot == b.ratioSlot &&
           SameBits(a.ratio, b.ratio) && SameBits(a.tpi, b.tpi) && SameBits(a.error, b.error);
}

// The first difference between two outcomes, or "" when they are the same.
std::string Difference(const Outcome& fast, const Outcome& reference) {
    const std::size_t n = std::min(fast.trains.size(), reference.trains.size());
    for (std::size_t t = 0; t < n; ++t)
        if (!SameTrain(fast.trains[t], reference.trains[t]))
            return "train " + std::to_string(t) + ": fast " + Show(fast.trains[t]) +
                   ", reference " + Show(reference.trains[t]);
    if (fast.trains.size() != reference.trains.size()) {
        const auto& longer = fast.trains.size() > n ? fast.trains : reference.trains;
        return std::string(fast.trains.size() > n ? "fast" : "reference") + " lists " +
               std::to_string(longer.size() - n) + " more trains, first " + Show(longer[n]);
    }
    if (fast.failure != reference.failure)
        return "fault: fast " + fast.failure.value_or("none") + ", reference " +
               reference.failure.value_or("none");
    if (fast.notes != reference.notes)
        return "notes differ";
    if (fast.matches != reference.matches)
        return "match count: fast " + std::to_string(fast.matches) + ", reference " +
               std::to_string(reference.matches);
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
            line = test::ReferenceTrainLine(train, metric);
        } catch (const Failure& failure) {
            expected.failure = failure.what();
            return expected;
        }
        expected.text.append(line).append(lineEnd);
        expected.text.append(test::ReferenceRatioLine(train)).append(lineEnd);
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
        FindGearTrains(input, collector, lineEnd);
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

// The TPI and the error of one train as a visit computes them (test's own copy of the formula,
// used only to aim required TPIs and max errors at a train).
double CompoundTpi(double lead, double a, double b, double c, double d, double ratio) {
    return static_cast<double>((Extended(a) * lead) * b / c / d / ratio);
}
double SimpleTpi(double lead, double a, double d, double ratio) {
    return static_cast<double>((Extended(a) * lead) / d / ratio);
}
double ErrorOf(double required, double tpi) {
    const double e = static_cast<double>(std::fabs((Extended(required) - tpi) / required * 100));
    return e < 0.00001L ? 0.0 : e;
}
double Floored(double ratio) {
    return ratio < 0.001L ? 1E-11 : ratio;
}

const std::vector<std::int32_t> kWorkshopGears = {20, 24, 25, 28, 30, 32, 35, 36, 38, 40, 42, 44,
                                                  45, 46, 48, 50, 52, 54, 55, 56, 57, 60, 63, 127};
const std::vector<double> kBoxfordRatios = {
    2.8,     2.4889,  2.24,    2.0364,  1.9478, 1.8666, 1.7231, 1.6,     1.4,    1.244,
    1.12,    1.0182,  0.9739,  0.9333,  0.8615, 0.8,    0.7,    0.6222,  0.56,   0.5091,
    0.48696, 0.46667, 0.43077, 0.4,     0.35,   0.3111, 0.28,   0.25455, 0.2435, 0.2333,
    0.2154,  0.2,     0.175,   0.15556, 0.14,   0.1273, 0.1217, 0.11667, 0.1077, 0.1};

// Random calculation inputs of the kinds a workshop gives, and the odd ones.
class CaseMaker {
public:
    explicit CaseMaker(std::uint64_t seed) : rng_(seed) {}

    // Typed inputs: a workshop's leadscrew, thread, gears and max error, a large max error, or a
    // metric thread on a metric leadscrew.
    TCalcInput MakeTyped() {
        TCalcInput in = Basic();
        switch (Int(0, 2)) {
        case 0:
            break;
        case 1: // a large max error lets most trains through; a few gears keep it short
            in.gears = GearSet(Int(2, 8));
            in.maxError = Pick<double>({10, 50, 100, 1000, 1e6, 1e300});
            break;
        case 2: // exact trains whose errors are rounding residues
            in.leadTpi = MetricToTpi(Pick<double>({1, 1.5, 2, 2.5, 3, 4, 5, 6}));
            in.requiredTpi = MetricToTpi(Pitch());
            in.metricThread = true;
            in.maxError = Pick<double>({0.001, 0.01, 1});
            break;
        }
        if (Chance(0.03))
            in.maxError = Pick<double>({0, -1, 3.9, std::nextafter(3.9, 4.0)});
        return in;
    }

    // Inputs aimed at a train of the gear set, with its error about the max error or about the
    // 0.00001 below which an error counts as 0.
    TCalcInput MakeNearThreshold() {
        TCalcInput in = Basic();
        switch (Int(0, 2)) {
        case 0: // near a train, error a little under or over the max
            AimAtTrain(in, Pick<double>({0, 1e-7, -1e-7, 1e-4, -2e-3, Real(-0.01, 0.01)}));
            in.maxError = Pick<double>({0.001, 0.01, 0.1, 1});
            break;
        case 1: { // max error exactly at a train's error, or one step either side
            const double error = AimAtTrain(in, Real(-0.02, 0.02));
            in.maxError =
                Pick<double>({error, std::nextafter(error, 1e300), std::nextafter(error, -1e300)});
            break;
        }
        case 2:
            AimAtTrain(in, Pick<double>({1e-7, -1e-7, 0.99e-7, 1.01e-7, -1.01e-7, 3e-8}));
            in.maxError = Pick<double>({1e-5, std::nextafter(1e-5, 1.0), 2e-5, 1e-6, 1e-9, 0.01});
            break;
        }
        return in;
    }

    TCalcInput Basic() {
        TCalcInput in;
        in.metricThread = Chance(0.3);
        in.gears = GearSet(Pick<int>({Int(0, 24), 24, 24, Int(2, 6), Int(10, 24)}));
        in.leadTpi = Lead();
        in.ratios = RatioList();
        in.requiredTpi = Chance(0.5) ? Real(1, 80) : MetricToTpi(Pitch());
        in.maxError = Pick<double>({0.01, 0.1, 0.5, 1, 2, 3.9, 3.91, 5});
        return in;
    }

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    double Real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng_);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <class T> T Pick(std::initializer_list<T> values) {
        return values.begin()[Int(0, static_cast<int>(values.size()) - 1)];
    }
    template <class T> T Pick(const std::vector<T>& values) {
        return values[static_cast<std::size_t>(Int(0, static_cast<int>(values.size()) - 1))];
    }

    // `used` slots, at random places, hold gears (some with the same teeth, a few huge); the
    // others are unused in the ways a user types it.
    std::array<std::int32_t, kGearSlots + 1> GearSet(int used) {
        std::vector<int> slots(kGearSlots);
        for (int s = 0; s < kGearSlots; ++s)
            slots[static_cast<std::size_t>(s)] = s + 1;
        std::shuffle(slots.begin(), slots.end(), rng_);
        std::array<std::int32_t, kGearSlots + 1> gears{};
        std::vector<std::int32_t> chosen;
        for (int n = 0; n < kGearSlots; ++n) {
            std::int32_t teeth;
            if (n >= used)
                teeth = Pick<std::int32_t>({0, 0, 0, 1, -1, -40, INT32_MIN});
            else if (!chosen.empty() && Chance(0.15))
                teeth = Pick(chosen); // a second gear with the same teeth
            else if (Chance(0.03))
                teeth = Int(1000, INT32_MAX);
            else
                teeth = Chance(0.6) ? Pick(kWorkshopGears) : Int(2, 130);
            if (n < used)
                chosen.push_back(teeth);
            gears[static_cast<std::size_t>(slots[static_cast<std::size_t>(n)])] = teeth;
        }
        return gears;
    }

    double Pitch() {
        return Chance(0.7) ? Pick<double>({0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 1, 1.25, 1.5,
                                           1.75, 2, 2.5, 3})
                           : Real(0.2, 4);
    }

    double Lead() {
        double lead =
            Chance(0.3)
                ? MetricToTpi(Chance(0.7) ? Pick<double>({1, 1.5, 2, 3, 4, 6}) : Real(0.5, 6))
                : (Chance(0.7) ? Pick<double>({4, 5, 6, 8, 10, 12, 16}) : Real(2, 20));
        return Chance(0.05) ? -lead : lead;
    }

    double RatioValue() {
        const int kind = Int(0, 9);
        if (kind < 2)
            return 1;
        if (kind < 6)
            return Pick(kBoxfordRatios);
        if (kind < 8)
            return Real(0.05, 5);
        return Pick<double>({0, -1, -0.5, 1e-5, 0.0009999999999, 0.001, std::nextafter(0.001, 0.0),
                             std::nextafter(0.001, 1.0), 1e6, 1e-11});
    }

    TRatioSet RatioList() {
        TRatioSet set;
        set.count = Chance(0.03) ? Pick<std::int32_t>({0, -1, -7}) : (Chance(0.8) ? 1 : 2);
        for (int r = 1; r <= kRatioSlots; ++r)
            set.ratio[static_cast<std::size_t>(r)] = r <= set.count ? RatioValue() : 123.0;
        return set;
    }

    // Sets the required TPI to that of a random train of the gear set, off by the relative
    // amount given; returns that train's error. With too few gears for a train it leaves the
    // input alone and returns 1.
    double AimAtTrain(TCalcInput& in, double off) {
        std::vector<int> used;
        for (int s = 1; s <= kGearSlots; ++s)
            if (in.gears[static_cast<std::size_t>(s)] >= 2)
                used.push_back(in.gears[static_cast<std::size_t>(s)]);
        if (used.size() < 2 || in.ratios.count < 1)
            return 1;
        std::shuffle(used.begin(), used.end(), rng_);
        const double ratio = Floored(
            in.ratios
                .ratio[static_cast<std::size_t>(Int(1, std::min(in.ratios.count, kRatioSlots)))]);
        const double tpi = used.size() >= 4 && Chance(0.7)
                               ? CompoundTpi(in.leadTpi, used[0], used[1], used[2], used[3], ratio)
                               : SimpleTpi(in.leadTpi, used[0], used[1], ratio);
        in.requiredTpi = static_cast<double>(tpi * (1 + Extended(off)));
        return ErrorOf(in.requiredTpi, tpi);
    }

private:
    std::mt19937_64 rng_;
};

// The seed of the first random case; MORRICK_SEED reruns one case.
std::optional<std::uint64_t> SeedFromEnvironment() {
    const char* text = std::getenv("MORRICK_SEED");
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    return std::strtoull(text, nullptr, 10);
}

void RunRandomCases(std::uint64_t firstSeed, int cases,
                    const std::function<TCalcInput(CaseMaker&)>& make) {
    const std::optional<std::uint64_t> only = SeedFromEnvironment();
    for (int n = 0; n < cases; ++n) {
        const std::uint64_t seed = only ? *only : firstSeed + static_cast<std::uint64_t>(n);
        CaseMaker maker(seed);
        ExpectSameRun(make(maker), "seed " + std::to_string(seed));
        if (only || ::testing::Test::HasFailure())
            return; // the first failing seed is enough to go on
    }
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
    const std::int32_t matches = FindGearTrains(in, blocks, "\r\n");
    test::LineCollector lines;
    EXPECT_EQ(FindGearTrains(in, lines), matches);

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
