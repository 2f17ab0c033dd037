// The chart with the fewest gear changes: the path held to trying every choice, the places of a
// train's gears, and a chart where taking the fewest changes row by row is worse.
#include "BanjoFile.h"
#include "Fixtures.h"
#include "RandomLathe.h"
#include "TestSupport.h"
#include "chart/Chart.h"
#include "chart/ChartText.h"
#include "chart/FewestChanges.h"
#include "mount/Fit.h"
#include "search/EveryTrain.h"
#include "threads/ThreadSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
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
            const GearPlaces* before = nullptr;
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

// The path by a plain walk from the last row up, each choice compared with each of the next
// row's: a choice goes on to the one whose best path on plus the changes between is least, of as
// few the one of smaller error, then the first in its row, and its error is its own plus that
// path's; the first row with choices takes its best, of equal ones the first. For charts too long
// to try every path, and errors whose sums depend on the order they are added in.
ChangePath PlainWalk(const Rows& rows) {
    struct On {
        std::int32_t changes = 0;
        double error = 0;
        int next = -1;
    };
    std::vector<std::vector<On>> on(rows.size());
    std::size_t below = rows.size();
    for (std::size_t r = rows.size(); r-- > 0;) {
        if (rows[r].empty())
            continue;
        for (const ChangeChoice& choice : rows[r]) {
            On mine;
            for (std::size_t d = 0; below < rows.size() && d < on[below].size(); ++d) {
                const On& after = on[below][d];
                const std::int32_t changes =
                    after.changes + GearsChanged(choice.gears, rows[below][d].gears);
                if (mine.next < 0 ||
                    std::tie(changes, after.error) < std::tie(mine.changes, mine.error))
                    mine = {changes, after.error, static_cast<int>(d)};
            }
            mine.error = choice.error + mine.error;
            on[r].push_back(mine);
        }
        below = r;
    }
    ChangePath path;
    path.chosen.assign(rows.size(), -1);
    if (below == rows.size())
        return path;
    int c = 0;
    for (std::size_t other = 1; other < on[below].size(); ++other) {
        const On& a = on[below][other];
        const On& b = on[below][static_cast<std::size_t>(c)];
        if (std::tie(a.changes, a.error) < std::tie(b.changes, b.error))
            c = static_cast<int>(other);
    }
    path.changes = on[below][static_cast<std::size_t>(c)].changes;
    for (std::size_t r = below; c >= 0;) {
        path.chosen[r] = c;
        c = on[r][static_cast<std::size_t>(c)].next;
        while (c >= 0 && rows[++r].empty()) {
        }
    }
    return path;
}

// Long charts, many choices sharing gears: the path taken row by row from the last up is the
// plain walk's, choice for choice. Errors in quarters tie often and add exactly; tenths tie as
// often but their sums round, so that only adding them from the last row up, as the path does,
// gives the same sums and the same choices; and now and then errors of any value.
TEST(FewestChanges, PathIsThePlainWalkOverLongCharts) {
    test::ForRandomCases(9300, 1500, [](test::CaseMaker& maker, std::uint64_t seed) {
        Rows rows(static_cast<std::size_t>(maker.Int(1, 90)));
        const std::vector<std::int32_t> teeth = {0, 20, 25, 40, 45};
        const int errors = maker.Int(0, 2);
        const bool sixPlaces = maker.Chance(0.3);
        for (auto& row : rows) {
            const int choices = maker.Chance(0.15) ? 0 : maker.Int(1, 12);
            for (int c = 0; c < choices; ++c) {
                ChangeChoice choice;
                const int places = sixPlaces && maker.Chance(0.5) ? 6 : 4;
                for (int p = 0; p < places; ++p)
                    choice.gears.push_back(maker.Pick(teeth));
                choice.error = errors == 0   ? maker.Int(0, 3) / 4.0
                               : errors == 1 ? maker.Pick<double>({0.1, 0.2, 0.3, 0.7})
                                             : maker.Real(0, 1);
                row.push_back(choice);
            }
        }
        EXPECT_EQ(Show(FewestChangesPath(rows)), Show(PlainWalk(rows)))
            << "seed " << seed << Show(rows);
    });
}

// The plain walk is held to trying every choice where both can be done.
TEST(FewestChanges, PlainWalkIsTheBestOfEveryChoice) {
    test::ForRandomCases(9200, 1000, [](test::CaseMaker& maker, std::uint64_t seed) {
        Rows rows(static_cast<std::size_t>(maker.Int(1, 5)));
        const std::vector<std::int32_t> teeth = {0, 20, 25, 40};
        for (auto& row : rows)
            for (int c = maker.Chance(0.2) ? 0 : maker.Int(1, 4); c > 0; --c)
                row.push_back(
                    {{maker.Pick(teeth), maker.Pick(teeth), maker.Pick(teeth), maker.Pick(teeth)},
                     maker.Int(0, 3) / 4.0});
        if (std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row.empty(); }))
            return;
        EXPECT_EQ(Show(PlainWalk(rows)), Show(BruteForce(rows))) << "seed " << seed << Show(rows);
    });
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

// Every choice a row has: each train within the error, and with a banjo each of its mountings
// that fit, found by FitTrainTo going on past one after another (not by the quick checks the
// chart uses), with the mounting's description for the row's to be held to.
struct EveryChoice {
    Rows rows;
    std::vector<std::vector<Train>> trains;
    std::vector<std::vector<std::string>> mounts;
};

EveryChoice EveryTrainAndMounting(const Lathe& lathe, std::span<const ChartThread> threads,
                                  const std::vector<ChartRow>& before) {
    EveryChoice every{Rows(threads.size()), std::vector<std::vector<Train>>(threads.size()),
                      std::vector<std::vector<std::string>>(threads.size())};
    TCalcInput input = lathe.input;
    input.maxError = ChartMaxError(lathe.input.maxError);
    const BanjoGeometry* banjo = LimitingBanjo(lathe.banjo ? &*lathe.banjo : nullptr);
    for (std::size_t r = 0; r < threads.size(); ++r) {
        if (!before[r].best)
            continue;
        const TCalcInput thread = ThreadInput(input, threads[r]);
        std::vector<Train> trains = test::RecordSearch(thread, FindEveryTrain).trains;
        if (lathe.banjo && lathe.banjo->studs == 2)
            for (const Train& three : test::RecordSearch(thread, FindEveryThreeTrain).trains)
                trains.push_back(three);
        for (const Train& train : trains) {
            for (int n = 0; banjo != nullptr; ++n) {
                const TrainFit fit = FitTrainTo(train, input.gears, *banjo, n);
                if (std::count_if(fit.tried.begin(), fit.tried.end(),
                                  [](const Mounting& m) { return m.fits(); }) != n + 1)
                    break;
                const std::vector<std::int32_t> gears = GearPositions(train, &fit.last());
                GearPlaces places;
                for (const std::int32_t teeth : gears)
                    places.push_back(teeth);
                every.rows[r].push_back({places, train.error});
                every.trains[r].push_back(train);
                every.mounts[r].push_back(MountText(fit.last()));
            }
            if (banjo == nullptr) {
                const std::vector<std::int32_t> gears = GearPositions(train, nullptr);
                GearPlaces places;
                for (const std::int32_t teeth : gears)
                    places.push_back(teeth);
                every.rows[r].push_back({places, train.error});
                every.trains[r].push_back(train);
                every.mounts[r].emplace_back();
            }
        }
    }
    return every;
}

// The fewest changes over every choice, by a plain walk from the last row up comparing each
// choice with each of the next row's: for charts too long to try every path.
std::int32_t FewestByPairs(const Rows& rows) {
    std::vector<std::int32_t> below;
    const std::vector<ChangeChoice>* next = nullptr;
    for (std::size_t r = rows.size(); r-- > 0;) {
        if (rows[r].empty())
            continue;
        std::vector<std::int32_t> mine(rows[r].size(), 0);
        for (std::size_t c = 0; next != nullptr && c < rows[r].size(); ++c) {
            mine[c] = std::numeric_limits<std::int32_t>::max();
            for (std::size_t d = 0; d < next->size(); ++d)
                mine[c] =
                    std::min(mine[c], below[d] + GearsChanged(rows[r][c].gears, (*next)[d].gears));
        }
        below = std::move(mine);
        next = &rows[r];
    }
    return below.empty() ? 0 : *std::min_element(below.begin(), below.end());
}

// The chart's rows against every choice: as few changes as the fewest over every choice, each
// row's train within the error and (with a banjo) mounted in one of its mountings that fit, and
// rows without one left as they were.
void ExpectFewestOfEveryChoice(const Lathe& lathe, std::span<const ChartThread> threads,
                               const std::string& where, bool tryEveryPath) {
    std::vector<ChartRow> rows = MakeChart(lathe, threads);
    const std::vector<ChartRow> before = rows;
    ChooseFewestChanges(rows, lathe);
    const EveryChoice every = EveryTrainAndMounting(lathe, threads, before);
    const bool anyTrain = std::any_of(every.rows.begin(), every.rows.end(),
                                      [](const auto& row) { return !row.empty(); });
    const std::int32_t fewest = !anyTrain      ? 0
                                : tryEveryPath ? BruteForce(every.rows).changes
                                               : FewestByPairs(every.rows);
    EXPECT_EQ(GearChanges(rows), fewest) << where;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].best.has_value(), before[r].best.has_value()) << where;
        if (!rows[r].best) {
            EXPECT_EQ(Shown(rows[r].train()), Shown(before[r].train())) << where;
            continue;
        }
        const std::string mount = rows[r].mounting ? MountText(*rows[r].mounting) : "";
        bool listed = false;
        for (std::size_t c = 0; c < every.trains[r].size(); ++c)
            listed = listed || (test::SameTrain(every.trains[r][c], *rows[r].best) &&
                                every.mounts[r][c] == mount);
        EXPECT_TRUE(listed) << where << "\n  row " << r << ": " << test::Show(*rows[r].best)
                            << ", mounted " << mount;
    }
}

// Small random lathes, a third without a banjo and the rest with one of one stud or two (trains
// of three reductions among its choices), now and then unchecked with driver gears: the chart's
// rows hold as few changes as the best of every train in every mounting that fits.
TEST(FewestChanges, ChartTakesTheFewestOfEveryTrainWithinTheError) {
    test::ForRandomCases(9500, 450, [](test::CaseMaker& maker, std::uint64_t seed) {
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
        std::optional<BanjoGeometry> banjo;
        if (seed % 3 != 0) {
            banjo = BanjoGeometry{1, maker.Real(70, 130), maker.Real(20, 50), 0, 20, 16, 1};
            banjo->studMax = banjo->studMin + maker.Real(30, 80);
            banjo->studs = maker.Chance(0.3) ? 2 : 1;
            if (banjo->studs == 2)
                lathe.gears[6] = maker.Pick(teeth);
            if (maker.Chance(0.15)) {
                banjo->checked = false;
                banjo->driverGears = {ToothRange{20, 45}};
            }
        }
        const std::string where = "seed " + std::to_string(seed) +
                                  "\n  lathe: " + test::Show(lathe) +
                                  (banjo ? "\n  with a banjo" : "");
        ExpectFewestOfEveryChoice({lathe, {}, banjo}, threads, where, true);
    });
}

// Long charts on small random lathes, with a banjo of one stud or two or without: the rows
// gathered from the last one up and only the choices a path goes through kept below the row at
// hand still walk down with as few changes as the best of every choice, and of as few with the
// least error summed from the last row up, the plain walk's over every train in every mounting.
TEST(FewestChanges, LongChartsTakeTheFewestChangesAndTheLeastError) {
    test::ForRandomCases(9700, 60, [](test::CaseMaker& maker, std::uint64_t seed) {
        TCalcInput lathe;
        lathe.gears = {};
        const std::vector<std::int32_t> teeth = {20, 25, 30, 40, 45, 50, 60, 127};
        for (int s = 1; s <= maker.Int(4, 6); ++s)
            lathe.gears[static_cast<std::size_t>(s)] = maker.Pick(teeth);
        lathe.leadTpi = maker.Pick<double>({8, 10, 4});
        lathe.ratios.count = maker.Int(1, 2);
        lathe.ratios.ratio[1] = 1;
        lathe.ratios.ratio[2] = 0.5;
        lathe.maxError = maker.Pick<double>({2, 5, 20});
        std::vector<ChartThread> threads;
        for (int t = maker.Int(10, 30); t > 0; --t)
            threads.push_back(maker.Chance(0.5) ? ChartThread{maker.Real(4, 40), false}
                                                : ChartThread{maker.Real(0.5, 4), true});
        std::optional<BanjoGeometry> banjo;
        if (seed % 3 != 0) {
            banjo = BanjoGeometry{1, maker.Real(70, 130), maker.Real(20, 50), 0, 20, 16, 1};
            banjo->studMax = banjo->studMin + maker.Real(30, 80);
            banjo->studs = seed % 3 == 2 ? 2 : 1;
        }
        const Lathe chart{lathe, {}, banjo};
        const std::string where = "seed " + std::to_string(seed) +
                                  "\n  lathe: " + test::Show(lathe) +
                                  (banjo ? "\n  with a banjo" : "");
        ExpectFewestOfEveryChoice(chart, threads, where, false);
        std::vector<ChartRow> rows = MakeChart(chart, threads);
        const EveryChoice every = EveryTrainAndMounting(chart, threads, rows);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].best && every.rows[r].empty())
                return; // a row that keeps its own train: not among every choice
        ChooseFewestChanges(rows, chart);
        const ChangePath plain = PlainWalk(every.rows);
        double error = 0;
        double plainError = 0;
        for (std::size_t r = rows.size(); r-- > 0;)
            if (rows[r].best) {
                error = rows[r].best->error + error;
                plainError =
                    every.rows[r][static_cast<std::size_t>(plain.chosen[r])].error + plainError;
            }
        EXPECT_EQ(GearChanges(rows), plain.changes) << where;
        EXPECT_EQ(test::Hex(error), test::Hex(plainError)) << where;
    });
}

// The sample lathe (8 TPI, thirteen gears, the gearbox's 0.5, 0.6667 and 1, its banjo) at 0.5 %
// over twenty threads from 0.5 mm to 28 TPI: with each train in its first mounting that fits the
// chart walks down with 22 changes; choosing the arrangements too, with 20 (2.5 mm to 6 mm keep
// 60 | 55/65 | 45 and 25, the 45 and 25 on the leadscrew, which the first arrangement would put
// on the stud). Over 0.5 mm to 3.5 mm and 19 to 28 TPI, 22 changes become 21.
TEST(FewestChanges, ChoosesTheMountingsOnTheSampleLathe) {
    TCalcInput in;
    in.leadTpi = 8;
    in.gears = test::Gears({20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 127});
    in.ratios = test::Ratios({0.5, 0.6667, 1});
    in.maxError = 0.5;
    const Lathe lathe{in, {}, ReadBanjoFile(MORRICK_SAMPLES "/banjo.txt")};
    const struct {
        const char* threads;
        std::int32_t changes;
    } cases[] = {
        {"0.5mm,0.6mm,0.7mm,1mm,1.5mm,1.75mm,2mm,2.5mm,5mm,6mm,4tpi,8tpi,9tpi,10tpi,12tpi,16tpi,"
         "18tpi,22tpi,27tpi,28tpi",
         20},
        {"0.5mm,0.6mm,0.7mm,0.75mm,0.8mm,1mm,1.25mm,1.5mm,1.75mm,2mm,2.5mm,3mm,3.5mm,19tpi,20tpi,"
         "22tpi,24tpi,26tpi,27tpi,28tpi",
         21},
    };
    for (const auto& c : cases) {
        const std::vector<ChartThread> threads = ParseThreadList(c.threads, '.');
        EXPECT_EQ(GearChanges(WorkOutChart(lathe, {threads, {}, true})), c.changes) << c.threads;
        ExpectFewestOfEveryChoice(lathe, threads, c.threads, false);
    }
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
