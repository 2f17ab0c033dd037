// The every-train search against the plain five loops over random lathes, faults included, and
// on small lathes where the listing leaves trains out.
#include "EveryTrain.h"
#include "Failure.h"
#include "RandomLathe.h"
#include "ReferenceSearch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Show;

// What one search left behind: the trains in the order they were handed over, the count it
// returned and its fault text. A search that throws returns nothing, so count stays at -1.
struct Outcome {
    std::vector<Train> trains;
    std::int32_t count = -1;
    std::optional<std::string> failure;
};

// Writes straight into the caller's Outcome, held by reference, so the trains listed before a
// fault outlast the throw. The Outcome must outlive the recorder.
class Recorder final : public TrainSink {
public:
    explicit Recorder(Outcome& outcome) : outcome_(outcome) {}
    void Listed(const Train& train) override { outcome_.trains.push_back(train); }
    // Fails the test without ending the search, so the trains after the note are still recorded.
    void Note(std::string_view) override { ADD_FAILURE() << "a note from the every-train search"; }

private:
    Outcome& outcome_;
};

// Both searches go through here, so their outcomes differ only by what the searches themselves do.
template <class Search> Outcome Run(const TCalcInput& input, Search search) {
    Outcome outcome;
    Recorder recorder(outcome);
    try {
        outcome.count = search(input, recorder);
    } catch (const Failure& failure) {
        // Only a Failure becomes part of the outcome; an exception of another type leaves Run and
        // fails the test.
        outcome.failure = failure.what();
    }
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

// The first difference, or "".
std::string Difference(const Outcome& fast, const Outcome& plain) {
    // The shared length is compared first, so the report names the earliest train that differs,
    // even when the lengths differ too.
    const std::size_t n = std::min(fast.trains.size(), plain.trains.size());
    for (std::size_t t = 0; t < n; ++t)
        if (!test::SameTrain(fast.trains[t], plain.trains[t]))
            return "train " + std::to_string(t) + ": fast " + Show(fast.trains[t]) + ", plain " +
                   Show(plain.trains[t]);
    if (fast.trains.size() != plain.trains.size()) {
        // n is the shorter length, so longer[n] exists and is the first train without a partner:
        // with 5 trains against 3 it is the one at index 3, of 2 more.
        const auto& longer = fast.trains.size() > n ? fast.trains : plain.trains;
        return std::string(fast.trains.size() > n ? "fast" : "plain") + " has " +
               std::to_string(longer.size() - n) + " more trains, first " + Show(longer[n]);
    }
    // Reached only when the lists agree, so two faulting searches must list the same trains first
    // and then give the same text.
    if (fast.failure != plain.failure)
        return "fault: fast " + fast.failure.value_or("none") + ", plain " +
               plain.failure.value_or("none");
    // After a fault there is no returned count to hold against the list.
    if (!fast.failure && fast.count != static_cast<std::int32_t>(fast.trains.size()))
        return "count " + std::to_string(fast.count);
    return "";
}

void ExpectSameAsPlainLoops(std::uint64_t firstSeed, int cases,
                            const std::function<TCalcInput(test::CaseMaker&)>& make) {
    for (int n = 0; n < cases; ++n) {
        // Each case has a seed of its own, so a reported one rebuilds its lathe without running
        // the cases before it.
        const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(n);
        test::CaseMaker maker(seed);
        const TCalcInput input = make(maker);
        const std::string difference = Difference(Fast(input), Plain(input));
        EXPECT_EQ(difference, "") << "seed " << seed << "\n  input: " << Show(input);
        // EXPECT_EQ does not leave the loop, so this return keeps the output to one differing
        // lathe.
        if (!difference.empty())
            return;
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomCases = 60;
#else
constexpr int kRandomCases = 200;
#endif

TEST(FindEveryTrain, SameAsThePlainLoopsOnRandomLathes) {
    ExpectSameAsPlainLoops(1, kRandomCases, [](test::CaseMaker& m) { return m.MakeTyped(); });
    ExpectSameAsPlainLoops(50000, kRandomCases,
                           [](test::CaseMaker& m) { return m.MakeNearThreshold(); });
}

TEST(FindEveryTrain, SameAsThePlainLoopsWhenASearchFaults) {
    ExpectSameAsPlainLoops(90000, 30, [](test::CaseMaker& m) { return m.MakeOverflowing(); });
    ExpectSameAsPlainLoops(91000, 20, [](test::CaseMaker& m) { return m.MakeDividingByZero(); });
}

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

TEST(FindEveryTrain, EachDistinctTrainOncePerRatioInVisitOrder) {
    struct Case {
        const char* name;
        TCalcInput input;
        std::string trains;
    };
    // The pitch cut is 8 x driven / driver / ratio: 40 50 / 20 60 gives 13.333 TPI, about 0.03 %
    // from 13.33. In the third case 40 / 32 at ratio 1 and 40 / 20 at 1.6 both give 10, so sharing
    // the driven 40 must not drop the second. In the last, dividing by 1E-11 puts the pitch far
    // outside 5 %.
    const Case cases[] = {
        {"the arrangements of 40 50 / 20 60 are one train", Lathe(13.33, {40, 50, 20, 60}, {1}, 1),
         "40 50 / 20 60 r1; "},
        {"two slots of 40 teeth give one simple train, with each ratio",
         Lathe(16, {40, 40, 20}, {1, 1}, 0.1), "40 / 20 r1; 40 / 20 r2; "},
        {"a simple train whose driven gear the listing's last simple train has",
         Lathe(10, {40, 32, 20}, {1, 1.6}, 0.1), "40 / 32 r1; 40 / 20 r2; "},
        {"a ratio floored to 1E-11 has no train", Lathe(10, {40, 32}, {0}, 5), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trains(c.input), c.trains) << c.name;
}

} // namespace
} // namespace morrick
