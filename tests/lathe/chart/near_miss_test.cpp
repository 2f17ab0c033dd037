// What a chart row says beside its train: the nearest train outside the error, the better train
// the banjo cannot take and why, and the exact trains at a max error of 0.
#include "TestSupport.h"
#include "chart/Chart.h"
#include "chart/ChartText.h"
#include "chart/NearMiss.h"
#include "threads/ThreadSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include <optional>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Compound;
using test::Simple;

Mounting With(std::vector<Clash> clashes) {
    Mounting m;
    m.compound = true;
    m.driverShaft = 60;
    m.studDriven = 25;
    m.studDriver = 75;
    m.leadscrew = 127;
    m.clashes = std::move(clashes);
    return m;
}

TEST(NearMiss, WhyATrainDoesNotFitInFewWords) {
    struct Case {
        const char* name;
        TrainFit fit;
        std::string why;
    };
    const Case cases[] = {
        {"beyond stud-max",
         {{With({{ClashKind::StudTooFar, 0, 3.5_ext, 90}})}},
         "the stud would sit 3.5 mm beyond stud-max"},
        {"nearer than stud-min",
         {{With({{ClashKind::StudTooNear, 0, 2, 40}})}},
         "the stud would sit 2 mm nearer than stud-min"},
        {"meshes short",
         {{With({{ClashKind::MeshesShort, 0, 7.5_ext, 100}})}},
         "the gears fall 7.5 mm short of the centres"},
        {"meshes over",
         {{With({{ClashKind::MeshesOver, 0, 10, 100}})}},
         "the gears reach 10 mm beyond the centres"},
        {"a shaft, as the fit check says it",
         {{With({{ClashKind::FoulsLeadscrewShaft, 60, 3.5_ext, 0}})}},
         "stud gear 60 fouls the leadscrew shaft by 3.5 mm"},
        {"every clash of the mounting",
         {{With({{ClashKind::StudTooFar, 0, 1, 90}, {ClashKind::FoulsSpindleShaft, 75, 2, 0}})}},
         "the stud would sit 1 mm beyond stud-max and stud gear 75 fouls the spindle shaft by 2 "
         "mm"},
        {"the mounting with fewer clashes, though they reach farther",
         {{With({{ClashKind::StudTooFar, 0, 1, 90}, {ClashKind::MeshesShort, 0, 1, 100}}),
           With({{ClashKind::MeshesShort, 0, 30, 100}})}},
         "the gears fall 30 mm short of the centres"},
        {"of as many clashes, the least overshoot",
         {{With({{ClashKind::MeshesShort, 0, 5, 100}}),
           With({{ClashKind::StudTooNear, 0, 0.5_ext, 40}})}},
         "the stud would sit 0.5 mm nearer than stud-min"},
        {"on two studs, the stud meant",
         {{With({{ClashKind::StudTooNear, 0, 5, 30, 2}, {ClashKind::StudTooFar, 0, 20, 40, 1}})}},
         "stud 2 would sit 5 mm nearer than stud-min and stud 1 would sit 20 mm beyond stud-max"},
        {"of two alike, the first tried",
         {{With({{ClashKind::StudTooFar, 0, 4, 90}}), With({{ClashKind::StudTooNear, 0, 4, 40}})}},
         "the stud would sit 4 mm beyond stud-max"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhyNotMounted(c.fit, '.'), c.why) << c.name;
}

TEST(NearMiss, TheBetterTrainInTheThreadsOwnTerms) {
    const TrainFit far{{With({{ClashKind::StudTooFar, 0, 3.5_ext, 90}})}};
    Train exact = Compound(25, 127, 60, 75);
    exact.error = 0;
    EXPECT_EQ(UnmountedNote(exact, far, '.'),
              "exact with 25 127 / 60 75, which does not fit: the stud would sit 3.5 mm beyond "
              "stud-max");
    Train off = Simple(127, 70);
    off.error = 0.0123456;
    EXPECT_EQ(UnmountedNote(off, far, ','),
              "error 0,012 % with 127 / 70, which does not fit: the stud would sit 3,5 mm beyond "
              "stud-max");
}

// The sample lathe: 8 TPI, thirteen gears, the gearbox's 0.5, 0.6667 and 1 at A, B and C, and
// its banjo (module 1, 100 mm centres, the stud 40 to 90 mm from the leadscrew).
TCalcInput SampleLathe(double maxError) {
    TCalcInput in;
    in.leadTpi = 8;
    in.gears = test::Gears({20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 127});
    in.ratios = test::Ratios({0.5, 0.6667, 1});
    in.maxError = maxError;
    return in;
}
const BanjoGeometry kSampleBanjo{1, 100, 40, 90, 25, 20, 1};

std::string Gears(const std::optional<Train>& t) {
    return t ? TrainGears(*t) + " r" + std::to_string(t->ratioSlot) : "none";
}

// "best | nearest | unmounted: why" of a row.
std::string Describe(const ChartRow& row) {
    std::string text = Gears(row.best) + " | " + Gears(row.nearest) + " | " + Gears(row.unmounted);
    if (row.unmountedFit)
        text += ": " + WhyNotMounted(*row.unmountedFit, '.');
    return text + (row.fault.empty() ? "" : " | " + row.fault);
}

TEST(NearMiss, ChartRowsNameTheNearestAndTheBetterTrain) {
    struct Case {
        const char* name;
        TCalcInput lathe;
        ChartThread thread;
        bool banjo;
        std::string row;
    };
    // Every train cuts 0 TPI, 100 % off, whose pitch divides by zero.
    TCalcInput fault = SampleLathe(101);
    fault.leadTpi = 0;
    TCalcInput oneGear = SampleLathe(1);
    oneGear.gears = test::Gears({40});
    const Case cases[] = {
        {"nearest outside the error",
         SampleLathe(0.05),
         {11.5, false},
         false,
         "none | 20 70 / 30 65 r1 | none"},
        {"within the error: no nearest",
         SampleLathe(1),
         {11.5, false},
         false,
         "20 70 / 30 65 r1 | none | none"},
        {"the banjo refuses the exact train",
         SampleLathe(1),
         {4.5, true},
         true,
         "25 55 / 60 65 r1 | none | 25 127 / 60 75 r3: the stud would sit 3.5 mm beyond "
         "stud-max"},
        {"none within fits: the nearest that fits, and the better one",
         SampleLathe(0.05),
         {4.5, true},
         true,
         "none | 25 55 / 60 65 r1 | 25 127 / 60 75 r3: the stud would sit 3.5 mm beyond "
         "stud-max"},
        {"a simple train is better than an exact compound one",
         SampleLathe(1),
         {1.75, true},
         true,
         "20 127 / 40 70 r1 | none | 127 / 70 r3: driver gear 70 fouls leadscrew gear 127 by "
         "1.5 mm"},
        {"the best fits: nothing more",
         SampleLathe(1),
         {1.5, true},
         true,
         "127 / 60 r3 | none | none"},
        {"0: the exact trains", SampleLathe(0), {1, true}, false, "127 / 40 r3 | none | none"},
        {"0: none exact, the nearest",
         SampleLathe(0),
         {4, true},
         false,
         "none | 25 50 / 45 70 r1 | none"},
        {"no train at all", oneGear, {10, false}, false, "none | none | none"},
        {"a fault: the row says it, nothing more",
         fault,
         {1, true},
         false,
         "none | none | none | Floating point division by zero."},
    };
    for (const Case& c : cases) {
        const Lathe lathe{c.lathe, {}, c.banjo ? std::optional(kSampleBanjo) : std::nullopt};
        const std::vector<ChartRow> rows = MakeChart(lathe, std::span(&c.thread, 1));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(Describe(rows[0]), c.row) << c.name;
    }
}

// The fixed-56 sample: its gear set on an 8 TPI leadscrew without a gearbox, and its banjo, whose
// driver shaft takes only a 56.
Lathe FixedDriverLathe() {
    TCalcInput in;
    in.gears = test::Gears({56, 20, 25, 30, 35, 40, 45, 50, 54, 60, 63, 65, 70, 72, 80, 127});
    in.ratios = test::Ratios({1});
    return {in, {}, ReadBanjoFile(MORRICK_SAMPLES "/fixed-56/banjo.txt")};
}

// A train the driver shaft takes in some arrangement: one of its drivers is a gear it takes.
bool DriverShaftCanTake(const Train& t, const BanjoGeometry& banjo) {
    const std::array<std::int32_t, 3> drivers{t.driver1, t.driver2, t.driver3};
    return std::any_of(drivers.begin(), drivers.end(), [&](std::int32_t teeth) {
        return teeth != 0 && DriverGearAllowed(banjo, teeth);
    });
}

// On a driver shaft that takes only a 56, the better train a row names is one the machine can
// have: none whose drivers the shaft all refuses, only one the banjo's geometry refuses.
TEST(NearMiss, TheBetterTrainStartsFromAGearTheDriverShaftTakes) {
    const Lathe lathe = FixedDriverLathe();
    ASSERT_EQ(lathe.banjo->driverGears, (std::vector<ToothRange>{{56, 56}}));
    const std::vector<ChartThread> threads = AllThreads();
    const std::vector<ChartRow> rows = MakeChart(lathe, threads);
    ASSERT_EQ(rows.size(), 56u);
    std::vector<std::string> notes;
    for (const ChartRow& row : rows) {
        if (!row.unmounted)
            continue;
        EXPECT_TRUE(DriverShaftCanTake(*row.unmounted, *lathe.banjo)) << Describe(row);
        notes.push_back(ThreadText(row.thread, '.') + ": " + BetterTrainNote(row, '.'));
    }
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "6 mm: exact with 20 35 127 / 56 50 60, which does not fit: stud 1 "
                         "gear 20 fouls stud 2 gear 60 by 0.5 mm",
                         "11.5 TPI: error 0.136 % with 45 65 70 / 56 20 127, which does not "
                         "fit: stud 1 gear 127 fouls the spindle shaft by 12.5 mm"}));
}

// The driver gears alone decide 0.5 mm: with a shaft that takes only a 56 the row takes a
// compound and names no better train (127 / 20, exact, starts from a 20); with a shaft that takes
// any gear the row takes 127 / 20 itself.
TEST(NearMiss, WithoutDriverGearsTheBetterTrainIsTheOneWithoutTheBanjo) {
    struct Case {
        const char* name;
        std::vector<ToothRange> driverGears;
        std::string row;
    };
    const Case cases[] = {
        {"the shaft takes only a 56", {{56, 56}}, "70 127 / 56 25 r1 | none | none"},
        {"the shaft takes any gear", {}, "127 / 20 r1 | none | none"},
    };
    const ChartThread thread{0.5, true};
    for (const Case& c : cases) {
        Lathe lathe = FixedDriverLathe();
        lathe.banjo->driverGears = c.driverGears;
        const std::vector<ChartRow> rows = MakeChart(lathe, std::span(&thread, 1));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(Describe(rows[0]), c.row) << c.name;
    }
}

// A chart's figures are cut to 5 characters, but an error or a cut figure never loses its
// exponent nor a digit before the separator: a three-reduction train's 6.7368E-5 % error once
// read as 6.736 %.
TEST(ChartFigure, CutsToFiveKeepingExponentAndWholePart) {
    struct Case {
        std::string text;
        char separator;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"0.0612345", '.', "0.061"},
        {"12.345678", '.', "12.34"},
        {"1,23456", ',', "1,234"},
        {"6.73683756549221E-5", '.', "6.736E-5"},
        {"6,73683756549221E-5", ',', "6,736E-5"},
        {"1E-300", '.', "1E-300"},
        {"123456.5", '.', "123456.5"},
        {"1600000000000", '.', "1600000000000"},
        {"0", '.', "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartFigure(c.text, c.separator), c.shown) << c.text;
}

} // namespace
} // namespace morrick
