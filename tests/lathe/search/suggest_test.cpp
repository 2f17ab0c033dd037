// The gear worth buying: the searches that end early against searches run to their end, and on
// two studs against the chart's rows with each gear added.
#include "RandomLathe.h"
#include "TestSupport.h"
#include "chart/Chart.h"
#include "search/BestTrain.h"
#include "search/EveryTrain.h"
#include "search/Suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace morrick {
namespace {

// The lathe of these inputs, on the banjo when there is one.
Lathe On(const TCalcInput& input, const BanjoGeometry* banjo = nullptr) {
    return {input, {}, banjo != nullptr ? std::optional(*banjo) : std::nullopt};
}

// The reach of each thread with the gear set of the input, as the chart's row shows it: with a
// banjo only trains that fit on it count, taken as MakeChart takes it, and with two studs trains
// of three reductions too; the max error as ChartMaxError takes it.
std::vector<ThreadReach> ReachOf(const TCalcInput& typed, std::span<const ChartThread> threads,
                                 const BanjoGeometry* banjo = nullptr) {
    TCalcInput input = typed;
    input.maxError = ChartMaxError(typed.maxError);
    const BanjoGeometry* limiting = LimitingBanjo(banjo);
    const int studs = banjo != nullptr ? banjo->studs : 1;
    BestTrainFinder finder(input, studs);
    std::vector<ThreadReach> reach;
    for (const ChartThread& thread : threads) {
        std::optional<Train> best;
        if (studs == 2) {
            best = limiting != nullptr ? finder.BestFitting(thread, *limiting).best
                                       : finder.Best(thread);
        } else {
            BestTrainSink sink(thread.metric, limiting, input.gears);
            FindEveryTrain(ThreadInput(input, thread), sink);
            best = sink.best();
        }
        reach.push_back({best.has_value(), best && best->error == 0});
    }
    return reach;
}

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

// What the chart's rows show for each thread: a train within the error, and whether it is exact.
// Sets faulted when a row carries a fault instead (the suggestion then stops with it).
std::vector<ThreadReach> ChartReach(const TCalcInput& input, std::span<const ChartThread> threads,
                                    const BanjoGeometry* banjo, bool& faulted) {
    std::vector<ThreadReach> reach;
    const Lathe lathe{input, {}, banjo ? std::optional(*banjo) : std::nullopt};
    for (const ChartRow& row : MakeChart(lathe, threads)) {
        faulted = faulted || !row.fault.empty();
        reach.push_back({row.best.has_value(), row.best && row.best->error == 0});
    }
    return reach;
}

// The suggestion the chart gives: the chart of the gear set as it is and with each gear added in
// the first free slot, ranked as SuggestGear ranks them. Sets faulted when any row faults.
Suggestion ChartSuggestion(const TCalcInput& input, std::span<const ChartThread> threads,
                           std::int32_t fewest, std::int32_t most, const BanjoGeometry* banjo,
                           bool& faulted) {
    Suggestion s;
    s.freeSlot = int(std::find_if(input.gears.begin() + 1, input.gears.end(),
                                  [](std::int32_t teeth) { return teeth < 2; }) -
                     input.gears.begin());
    s.asItIs = ChartReach(input, threads, banjo, faulted);
    TCalcInput tried = input;
    for (std::int32_t teeth = fewest; teeth <= most; ++teeth) {
        tried.gears[std::size_t(s.freeSlot)] = teeth;
        const std::vector<ThreadReach> reach = ChartReach(tried, threads, banjo, faulted);
        GearGain gain = GainOf(teeth, s.asItIs, reach);
        if (gain.threads > 0 || gain.exact > 0)
            s.ranked.push_back(std::move(gain));
    }
    std::stable_sort(s.ranked.begin(), s.ranked.end(), [](const GearGain& a, const GearGain& b) {
        return a.threads != b.threads ? a.threads > b.threads
               : a.exact != b.exact   ? a.exact > b.exact
                                      : a.teeth < b.teeth;
    });
    return s;
}

TEST(SuggestGear, EndingSearchesEarlyGivesWhatTheWholeSearchesGive) {
    // Small random lathes, with errors from none to wide, so that threads are missed, listed,
    // exact, and exact trains are kept from the listing by the trains listed before them.
    const std::vector<ChartThread> all = AllThreads();
    constexpr int kCases = 60;
    int cases = 0;
    int fewerOnBanjo = 0;
    test::ForRandomCases(20261215, kCases, [&](test::CaseMaker& maker, std::uint64_t seed) {
        TCalcInput input;
        input.leadTpi = maker.Pick<double>({8, 4, 10, 12.7, 6, -8});
        input.maxError = maker.Pick<double>({0, 0.00001, 0.001, 0.05, 0.5, 1, 3, 10});
        const int gears = maker.Int(1, 7);
        for (int g = 0; g < gears; ++g)
            input.gears[std::size_t(maker.Int(1, 10))] = maker.Int(12, 80);
        input.ratios.count = maker.Int(1, 3);
        for (int r = 1; r <= input.ratios.count; ++r)
            input.ratios.ratio[std::size_t(r)] =
                maker.Pick<double>({0.5, 0.6667, 1, 1.25, 2, 0.4, 0, 0.8});
        std::vector<ChartThread> threads;
        for (int t = 0; t < 8; ++t)
            threads.push_back(maker.Pick(all));

        SCOPED_TRACE("seed " + std::to_string(seed));
        const Suggestion whole =
            SuggestGear(On(input), threads, 12, 60, {}, SuggestSearches::Whole);
        ExpectSameSuggestion(SuggestGear(On(input), threads, 12, 60), whole);

        // On a banjo only the trains that fit count; a gear added brings only more trains and
        // more idlers, so the searches may still end early.
        const BanjoGeometry banjo{
            maker.Chance(0.5) ? 1.0 : 1.5, 60.0 + maker.Int(0, 59), 30, 80, 20, 16, 1};
        const Suggestion onBanjo =
            SuggestGear(On(input, &banjo), threads, 12, 60, {}, SuggestSearches::Whole);
        ExpectSameSuggestion(SuggestGear(On(input, &banjo), threads, 12, 60), onBanjo);
        fewerOnBanjo += onBanjo.asItIs != whole.asItIs;
        ++cases;
    });
    if (cases == kCases) {
        EXPECT_GT(fewerOnBanjo, 5); // the banjo's rules are at work
    }

    // 40/33 is within 5 % of 10 TPI and would keep the exact 40/32 that a gear of 32 teeth
    // brings out of the listing; among every train it counts.
    TCalcInput kept;
    kept.gears = test::Gears({40, 33});
    kept.ratios = test::Ratios({1});
    kept.maxError = 5;
    const std::vector<ChartThread> ten = {{10, false}};
    const Suggestion early = SuggestGear(On(kept), ten, 30, 34);
    ExpectSameSuggestion(early, SuggestGear(On(kept), ten, 30, 34, {}, SuggestSearches::Whole));
    ASSERT_EQ(early.ranked.size(), 1u);
    EXPECT_EQ(early.ranked[0].teeth, 32);
    EXPECT_EQ(early.ranked[0].threads, 0);
    EXPECT_EQ(early.ranked[0].exact, 1);
}

TEST(SuggestGear, OnTwoStudsEachReachIsWhatTheChartShowsWithTheGear) {
    // Small random lathes of up to 9 gears, so that trains of three reductions cut threads the
    // others cannot, or cut them exactly; on a checked banjo, on one that only says the machine
    // has two studs (as --no-fit reads it), and on one whose driver shaft takes only some gears.
    const std::vector<ChartThread> all = AllThreads();
    constexpr int kCases = 24;
    int cases = 0;
    int threeAtWork = 0;
    test::ForRandomCases(20261217, kCases, [&](test::CaseMaker& maker, std::uint64_t seed) {
        TCalcInput input;
        input.leadTpi = maker.Pick<double>({8, 4, 10, 12.7, 6, -8, 2});
        input.maxError = maker.Pick<double>({0, 0.001, 0.05, 0.5, 1, 3});
        const int gears = maker.Int(4, 9);
        for (int g = 0; g < gears; ++g)
            input.gears[std::size_t(maker.Int(1, 10))] = maker.Int(12, 80);
        input.ratios.count = maker.Int(1, 2);
        for (int r = 1; r <= input.ratios.count; ++r)
            input.ratios.ratio[std::size_t(r)] =
                maker.Pick<double>({0.5, 0.6667, 1, 1.25, 2, 0.4, 0, 0.8});
        std::vector<ChartThread> threads;
        for (int t = 0; t < 6; ++t)
            threads.push_back(maker.Pick(all));

        BanjoGeometry banjo{
            maker.Chance(0.5) ? 1.0 : 1.5, 60.0 + maker.Int(0, 79), 30, 100, 20, 16, 1};
        banjo.studs = 2;
        BanjoGeometry machineOnly = banjo;
        machineOnly.checked = false;
        BanjoGeometry driverTakes = machineOnly;
        driverTakes.driverGears = {{20, 40}};
        for (const BanjoGeometry* b : {&banjo, &machineOnly, &driverTakes}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (b == &banjo ? ", checked banjo" : "") +
                         (b == &driverTakes ? ", driver shaft 20 to 40" : ""));
            bool faulted = false;
            const Suggestion chart = ChartSuggestion(input, threads, 12, 60, b, faulted);
            ASSERT_FALSE(faulted);
            for (SuggestSearches searches : {SuggestSearches::EndEarly, SuggestSearches::Whole}) {
                const Suggestion s = SuggestGear(On(input, b), threads, 12, 60, {}, searches);
                ExpectSameSuggestion(s, chart);
                EXPECT_EQ(ReachOf(input, threads, b), chart.asItIs);
            }
            BanjoGeometry oneStud = *b;
            oneStud.studs = 1;
            const Suggestion one = SuggestGear(On(input, &oneStud), threads, 12, 60);
            threeAtWork += one.asItIs != chart.asItIs || one.ranked.size() != chart.ranked.size();
        }
        ++cases;
    });
    if (cases == kCases) {
        EXPECT_GT(threeAtWork, 3); // trains of three reductions change what is cut
    }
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
    for (SuggestSearches searches : {SuggestSearches::EndEarly, SuggestSearches::Whole}) {
        const Suggestion s = SuggestGear(On(lathe), threads, 32, 36, {}, searches);
        EXPECT_EQ(s.asItIs,
                  (std::vector<ThreadReach>{{false, false}, {true, true}, {false, false}}));
        ASSERT_EQ(s.ranked.size(), 2u);
        EXPECT_EQ(s.ranked[0].teeth, 32);
        EXPECT_EQ(s.ranked[0].added, std::vector<std::size_t>{0});
        EXPECT_EQ(s.ranked[1].teeth, 36);
        EXPECT_EQ(s.ranked[1].added, std::vector<std::size_t>{2});
    }
}

TEST(SuggestGear, ASecondGearOfACountMakesTheTrainOfRatioOne) {
    // On 8 TPI, 8 TPI is a gear over one of the same teeth, an idler between. The set holds one
    // 24: a bought 24 is the second, and 24 / 24 cuts 8 TPI exactly. On the banjo the idler
    // comes from the rest of the set: with the 70 (d1 = d2 = 47 mm on 90 mm centres) the train
    // fits; with the two 24s alone there is none, and buying the 24 adds nothing.
    TCalcInput lathe;
    lathe.ratios = test::Ratios({1});
    lathe.maxError = 1;
    const std::vector<ChartThread> eight = {{8, false}};
    const BanjoGeometry banjo{1, 90, 40, 80, 20, 16, 1};
    struct Case {
        const char* name;
        std::array<std::int32_t, kGearSlots + 1> gears;
        const BanjoGeometry* banjo;
        std::vector<std::int32_t> ranked;
    };
    const Case cases[] = {
        {"24 and 70", test::Gears({24, 70}), nullptr, {24}},
        {"24 and 70 on the banjo", test::Gears({24, 70}), &banjo, {24}},
        {"24 alone", test::Gears({24}), nullptr, {24}},
        {"24 alone on the banjo: no idler", test::Gears({24}), &banjo, {}},
    };
    for (const Case& c : cases)
        for (SuggestSearches searches : {SuggestSearches::EndEarly, SuggestSearches::Whole}) {
            SCOPED_TRACE(std::string(c.name) +
                         (searches == SuggestSearches::Whole ? ", whole searches" : ""));
            lathe.gears = c.gears;
            const Suggestion s = SuggestGear(On(lathe, c.banjo), eight, 20, 30, {}, searches);
            EXPECT_EQ(s.asItIs, (std::vector<ThreadReach>{{false, false}}));
            std::vector<std::int32_t> ranked;
            for (const GearGain& gain : s.ranked) {
                ranked.push_back(gain.teeth);
                EXPECT_EQ(gain.added, std::vector<std::size_t>{0});
                EXPECT_EQ(gain.exact, 1);
            }
            EXPECT_EQ(ranked, c.ranked);
        }
}

} // namespace
} // namespace morrick
