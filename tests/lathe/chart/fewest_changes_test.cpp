// The chart with the fewest gear changes: the path held to trying every choice, the places of a
// train's gears, and a chart where taking the fewest changes row by row is worse.
#include "Fixtures.h"
#include "RandomLathe.h"
#include "TestSupport.h"
#include "chart/Chart.h"
#include "chart/ChartText.h"
#include "chart/FewestChanges.h"
#include "search/EveryTrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace morrick {
namespace {

using Rows = std::vector<std::vector<ChangeChoice>>;

// Every choice tried: the fewest changes, then the least error summed from the last row up, then
// the first choices in row order.
ChangePath BruteForce(const Rows& rows) {
    std::vector<int> chosen(rows.size(), -1);
    std::optional<std::tuple<std::int32_t, double, std::vector<int>>> best;
    std::function<void(std::size_t)> walk = [&](std::size_t r) {
        if (r == rows.size()) {
            std::int32_t changes = 0;
            const std::vector<std::int32_t>* before = nullptr;
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (chosen[i] >= 0) {
                    const auto& gears = rows[i][static_cast<std::size_t>(chosen[i])].gears;
                    if (before != nullptr)
                        changes += GearsChanged(*before, gears);
                    before = &gears;
                }
            double error = 0;
            for (std::size_t i = rows.size(); i-- > 0;)
                if (chosen[i] >= 0)
                    error = rows[i][static_cast<std::size_t>(chosen[i])].error + error;
            const auto path = std::make_tuple(changes, error, chosen);
            if (!best || path < *best)
                best = path;
            return;
        }
        if (rows[r].empty())
            return walk(r + 1);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            chosen[r] = static_cast<int>(c);
            walk(r + 1);
        }
        chosen[r] = -1;
    };
    walk(0);
    return {std::get<2>(*best), std::get<0>(*best)};
}

std::string Show(const ChangePath& path) {
    std::string text = std::to_string(path.changes) + " changes:";
    for (const int c : path.chosen)
        text += ' ' + std::to_string(c);
    return text;
}

std::string Show(const Rows& rows) {
    std::string text;
    for (const auto& row : rows) {
        text += "\n  row:";
        for (const ChangeChoice& choice : row) {
            text += " (";
            for (const std::int32_t teeth : choice.gears)
                text += std::to_string(teeth) + ' ';
            text += "e " + std::to_string(choice.error) + ")";
        }
    }
    return text;
}

std::string Shown(const std::optional<Train>& train) {
    return train ? test::Show(*train) : "none";
}

// Small charts of few gears, so that many trains share gears on some places and ties are common;
// errors in quarters, so that their sums are exact. Now and then a train of six places.
TEST(FewestChanges, PathIsTheBestOfEveryChoice) {
    test::ForRandomCases(9100, 3000, [](test::CaseMaker& maker, std::uint64_t seed) {
        Rows rows(static_cast<std::size_t>(maker.Int(1, 6)));
        const std::vector<std::int32_t> teeth = {0, 20, 25, 40};
        for (auto& row : rows) {
            const int choices = maker.Chance(0.2) ? 0 : maker.Int(1, 4);
            for (int c = 0; c < choices; ++c) {
                ChangeChoice choice;
                const int places = maker.Chance(0.1) ? 6 : 4;
                for (int p = 0; p < places; ++p)
                    choice.gears.push_back(maker.Pick(teeth));
                choice.error = maker.Int(0, 3) / 4.0;
                row.push_back(choice);
            }
        }
        bool any = false;
        for (const auto& row : rows)
            any = any || !row.empty();
        if (!any)
            return;
        EXPECT_EQ(Show(FewestChangesPath(rows)), Show(BruteForce(rows)))
            << "seed " << seed << Show(rows);
    });
}

// Row by row, 20 / 40 goes on to 20 / 45 (one change), which then costs two to reach 30 / 50;
// going to 30 / 50 at once costs two and then none.
TEST(FewestChanges, LooksAheadWhereRowByRowDoesNot) {
    const Rows rows = {
        {{{20, 0, 0, 40}, 0}},
        {{{20, 0, 0, 45}, 0}, {{30, 0, 0, 50}, 0.5}},
        {},
        {{{30, 0, 0, 50}, 0}},
    };
    EXPECT_EQ(Show(FewestChangesPath(rows)), "2 changes: 0 1 -1 0");
}

TEST(FewestChanges, TiesGoToTheSmallerErrorThenTheFirstChoice) {
    struct Case {
        const char* name;
        Rows rows;
        std::string path;
    };
    const Case cases[] = {
        {"as few changes: the smaller total error",
         {{{{20, 0, 0, 40}, 0}}, {{{25, 0, 0, 40}, 0.5}, {{20, 0, 0, 45}, 0.25}}},
         "1 changes: 0 1"},
        {"as few changes and as small an error: the first",
         {{{{20, 0, 0, 40}, 0}}, {{{25, 0, 0, 40}, 0.25}, {{20, 0, 0, 45}, 0.25}}},
         "1 changes: 0 0"},
        {"a train of six places against one of four: the second stud's gears change",
         {{{{20, 25, 30, 40}, 0}}, {{{20, 25, 30, 40, 50, 60}, 0}, {{20, 25, 30, 45}, 0}}},
         "1 changes: 0 1"},
        {"one row", {{{{20, 0, 0, 40}, 0.5}, {{25, 0, 0, 40}, 0}}}, "0 changes: 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(FewestChangesPath(c.rows)), c.path) << c.name;
}

TEST(FewestChanges, GearPlacesOfATrain) {
    Mounting compound;
    compound.compound = true;
    compound.driverShaft = 60;
    compound.studDriven = 25;
    compound.studDriver = 75;
    compound.leadscrew = 127;
    Mounting simple;
    simple.driverShaft = 40;
    simple.idler = 20;
    simple.leadscrew = 127;
    Train three = test::Compound(127, 50, 20, 40);
    three.driven3 = 45;
    three.driver3 = 30;
    struct Case {
        const char* name;
        Train train;
        const Mounting* mounting;
        std::vector<std::int32_t> gears;
    };
    const Case cases[] = {
        {"simple, no banjo", test::Simple(127, 40), nullptr, {40, 0, 0, 127}},
        {"compound, no banjo", test::Compound(127, 50, 20, 40), nullptr, {20, 127, 40, 50}},
        {"compound, mounted", test::Compound(127, 25, 60, 75), &compound, {60, 25, 75, 127}},
        {"simple, mounted with its idler", test::Simple(127, 40), &simple, {40, 20, 0, 127}},
        {"three reductions", three, nullptr, {20, 127, 40, 50, 45, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GearPositions(c.train, c.mounting), c.gears) << c.name;
}

TEST(FewestChanges, CountsInWords) {
    EXPECT_EQ(GearChangesText(0), "0 gear changes");
    EXPECT_EQ(GearChangesText(1), "1 gear change");
    EXPECT_EQ(GearChangesText(23), "23 gear changes");
}

// On small random lathes, the chart's trains against every choice of trains within the error:
// as few changes as the best choice, each train within the error, and rows without one left as
// they were.
TEST(FewestChanges, ChartTakesTheFewestOfEveryTrainWithinTheError) {
    test::ForRandomCases(9500, 150, [](test::CaseMaker& maker, std::uint64_t seed) {
        TCalcInput lathe;
        lathe.gears = {};
        const std::vector<std::int32_t> teeth = {20, 25, 30, 40, 45, 50, 60, 127};
        for (int s = 1; s <= maker.Int(3, 5); ++s)
            lathe.gears[static_cast<std::size_t>(s)] = maker.Pick(teeth);
        lathe.leadTpi = maker.Pick<double>({8, 10, 4});
        lathe.ratios.count = maker.Int(1, 2);
        lathe.ratios.ratio[1] = 1;
        lathe.ratios.ratio[2] = 0.5;
        lathe.maxError = maker.Pick<double>({5, 20, 0});
        std::vector<ChartThread> threads;
        for (int t = maker.Int(2, 4); t > 0; --t)
            threads.push_back(maker.Chance(0.5)
                                  ? ChartThread{maker.Pick<double>({8, 10, 12, 16, 20}), false}
                                  : ChartThread{maker.Pick<double>({1, 1.5, 2, 2.5}), true});
        const Lathe whole{lathe, {}, std::nullopt};
        std::vector<ChartRow> rows = MakeChart(whole, threads);
        const std::vector<ChartRow> before = rows;
        ChooseFewestChanges(rows, whole);

        Rows every(rows.size());
        std::vector<std::vector<Train>> trains(rows.size());
        TCalcInput input = lathe;
        input.maxError = ChartMaxError(lathe.maxError);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!before[r].best)
                continue;
            trains[r] = test::RecordSearch(ThreadInput(input, threads[r]), FindEveryTrain).trains;
            for (const Train& train : trains[r])
                every[r].push_back({GearPositions(train, nullptr), train.error});
        }
        const std::string where =
            "seed " + std::to_string(seed) + "\n  lathe: " + test::Show(lathe);
        const bool anyTrain =
            std::any_of(every.begin(), every.end(), [](const auto& row) { return !row.empty(); });
        EXPECT_EQ(GearChanges(rows), anyTrain ? BruteForce(every).changes : 0) << where;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].best.has_value(), before[r].best.has_value()) << where;
            if (!rows[r].best) {
                EXPECT_EQ(Shown(rows[r].train()), Shown(before[r].train())) << where;
                continue;
            }
            bool listed = false;
            for (const Train& train : trains[r])
                listed = listed || test::SameTrain(train, *rows[r].best);
            EXPECT_TRUE(listed) << where << "\n  row " << r << ": " << test::Show(*rows[r].best);
        }
    });
}

// WorkOutChart is the chart both programs show: MakeChart over the threads, then with
// fewestChanges ChooseFewestChanges over its rows, the progress told of each pass in turn; the
// drift over the length asked for, and each row's gearbox setting from the lathe's.
TEST(WorkOutChart, ChainsTheChartAndTheFewestChangesWithTheProgressOfEach) {
    Lathe lathe{test::BoxfordLathe(), {}, std::nullopt};
    // Eight of its gears, so that three reductions on two studs stay quick to choose among.
    std::fill(lathe.input.gears.begin() + 9, lathe.input.gears.end(), 0);
    lathe.gearboxSettings[1] = "A1";
    lathe.gearboxSettings[7] = "B3";
    BanjoGeometry twoStuds;
    twoStuds.checked = false;
    twoStuds.studs = 2;
    const std::vector<ChartThread> threads = {{1, true}, {1.25, true}, {11, false}, {1.5, true}};
    const std::optional<DriftLength> over = DriftLength{50, false};
    using Told = std::vector<std::pair<int, int>>;
    const Told once = {{0, 4}, {1, 4}, {2, 4}, {3, 4}};
    Told twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    const struct {
        bool fewestChanges;
        std::optional<BanjoGeometry> banjo;
        Told told;
    } cases[] = {
        {false, std::nullopt, once},
        {true, std::nullopt, twice},
        {false, twoStuds, once},
        {true, twoStuds, twice},
    };
    for (const auto& c : cases) {
        lathe.banjo = c.banjo;
        Told told;
        const std::vector<ChartRow> rows =
            WorkOutChart(lathe, {threads, over, c.fewestChanges},
                         [&](int done, int total) { told.emplace_back(done, total); });
        std::vector<ChartRow> chained = MakeChart(lathe, threads, over);
        if (c.fewestChanges)
            ChooseFewestChanges(chained, lathe);
        const std::string where = std::string(c.fewestChanges ? "fewest changes" : "best") +
                                  (c.banjo ? ", two studs" : "");
        EXPECT_EQ(ChartCsv(rows, "1"), ChartCsv(chained, "1")) << where;
        EXPECT_EQ(told, c.told) << where;
        EXPECT_NE(ChartCsv(rows, "1").find("mm per 50 mm"), std::string::npos) << where;
        EXPECT_EQ(GearChanges(rows) < GearChanges(MakeChart(lathe, threads)), c.fewestChanges)
            << where;
    }
}

} // namespace
} // namespace morrick
