// The gear worth buying: the searches that end early against searches run to their end.
#include "Suggest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace morrick {
namespace {

void ExpectSameSuggestion(const Suggestion& early, const Suggestion& whole) {
    EXPECT_EQ(early.freeSlot, whole.freeSlot);
    ASSERT_EQ(early.asItIs.size(), whole.asItIs.size());
    for (std::size_t t = 0; t < early.asItIs.size(); ++t) {
        EXPECT_EQ(early.asItIs[t].withinError, whole.asItIs[t].withinError) << "thread " << t;
        EXPECT_EQ(early.asItIs[t].exact, whole.asItIs[t].exact) << "thread " << t;
    }
    ASSERT_EQ(early.ranked.size(), whole.ranked.size());
    for (std::size_t n = 0; n < early.ranked.size(); ++n) {
        const GearGain& e = early.ranked[n];
        const GearGain& w = whole.ranked[n];
        SCOPED_TRACE("rank " + std::to_string(n) + ", " + std::to_string(w.teeth) + " teeth");
        EXPECT_EQ(e.teeth, w.teeth);
        EXPECT_EQ(e.threads, w.threads);
        EXPECT_EQ(e.exact, w.exact);
        EXPECT_EQ(e.added, w.added);
        EXPECT_EQ(e.nowExact, w.nowExact);
        EXPECT_EQ(e.exactWith, w.exactWith);
    }
}

TEST(SuggestGear, EndingSearchesEarlyGivesWhatTheWholeSearchesGive) {
    // Small random lathes, with errors from none to wide, so that threads are missed, listed,
    // exact, and exact trains are kept from the listing by the trains listed before them.
    std::mt19937 random(20261215);
    const auto pick = [&](auto const& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, std::size(values) - 1)(random)];
    };
    const double leads[] = {8, 4, 10, 12.7, 6, -8};
    const double errors[] = {0, 0.00001, 0.001, 0.05, 0.5, 1, 3, 10};
    const double ratios[] = {0.5, 0.6667, 1, 1.25, 2, 0.4, 0, 0.8};
    const std::vector<ChartThread> all = AllThreads();
    std::mt19937 banjoRandom(15);
    int fewerOnBanjo = 0;

    for (int run = 0; run < 60; ++run) {
        TCalcInput input;
        input.leadTpi = pick(leads);
        input.maxError = pick(errors);
        const int gears = std::uniform_int_distribution<int>(1, 7)(random);
        for (int g = 0; g < gears; ++g)
            input.gears[std::uniform_int_distribution<int>(1, 10)(random)] =
                std::uniform_int_distribution<int>(12, 80)(random);
        input.ratios.count = std::uniform_int_distribution<int>(1, 3)(random);
        for (int r = 1; r <= input.ratios.count; ++r)
            input.ratios.ratio[r] = pick(ratios);
        std::vector<ChartThread> threads;
        for (int t = 0; t < 8; ++t)
            threads.push_back(pick(all));

        SCOPED_TRACE("run " + std::to_string(run));
        const Suggestion whole = SuggestGear(input, threads, 12, 60, {}, true);
        ExpectSameSuggestion(SuggestGear(input, threads, 12, 60), whole);

        // On a banjo only the trains that fit count; a gear added brings only more trains and
        // more idlers, so the searches may still end early. Its own random numbers, so that the
        // lathes above stay as they were.
        const BanjoGeometry banjo{
            banjoRandom() % 2 ? 1.0 : 1.5, 60.0 + banjoRandom() % 60, 30, 80, 20, 16, 1};
        const Suggestion onBanjo = SuggestGear(input, threads, 12, 60, {}, true, &banjo);
        ExpectSameSuggestion(SuggestGear(input, threads, 12, 60, {}, false, &banjo), onBanjo);
        fewerOnBanjo += onBanjo.asItIs != whole.asItIs;
    }
    EXPECT_GT(fewerOnBanjo, 5); // the banjo's rules are at work

    // 40/33 is within 5 % of 10 TPI and would keep the exact 40/32 that a gear of 32 teeth
    // brings out of the listing; among every train it counts.
    TCalcInput kept;
    kept.gears = test::Gears({40, 33});
    kept.ratios = test::Ratios({1});
    kept.maxError = 5;
    const std::vector<ChartThread> ten = {{10, false}};
    const Suggestion early = SuggestGear(kept, ten, 30, 34);
    ExpectSameSuggestion(early, SuggestGear(kept, ten, 30, 34, {}, true));
    ASSERT_EQ(early.ranked.size(), 1u);
    EXPECT_EQ(early.ranked[0].teeth, 32);
    EXPECT_EQ(early.ranked[0].threads, 0);
    EXPECT_EQ(early.ranked[0].exact, 1);
}

TEST(SuggestGear, AMaxErrorOfZeroCountsTheExactTrains) {
    // 40 / 32 cuts 10 TPI exactly on 8 TPI; 40 / 33 is 3 % off. At 0 the exact trains count, on
    // the banjo (which takes these with the third gear as idler) as without it.
    TCalcInput lathe;
    lathe.gears = test::Gears({40, 32, 33});
    lathe.ratios = test::Ratios({1});
    lathe.maxError = 0;
    const std::vector<ChartThread> threads = {{10, false}, {8 * 40.0 / 33, false}, {7.2, false}};
    const BanjoGeometry banjo{1, 60, 30, 80, 20, 16, 1};
    for (const BanjoGeometry* b : {static_cast<const BanjoGeometry*>(nullptr), &banjo})
        EXPECT_EQ(ReachOf(lathe, threads, b),
                  (std::vector<ThreadReach>{{true, true}, {true, true}, {false, false}}));

    // Without the 32, the gear tried in its slot: 32 adds 10 TPI, 36 adds 7.2 TPI (36 / 40).
    lathe.gears[2] = 0;
    for (bool whole : {false, true}) {
        const Suggestion s = SuggestGear(lathe, threads, 32, 36, {}, whole);
        EXPECT_EQ(s.asItIs,
                  (std::vector<ThreadReach>{{false, false}, {true, true}, {false, false}}));
        ASSERT_EQ(s.ranked.size(), 2u);
        EXPECT_EQ(s.ranked[0].teeth, 32);
        EXPECT_EQ(s.ranked[0].added, std::vector<std::size_t>{0});
        EXPECT_EQ(s.ranked[1].teeth, 36);
        EXPECT_EQ(s.ranked[1].added, std::vector<std::size_t>{2});
    }
}

} // namespace
} // namespace morrick
