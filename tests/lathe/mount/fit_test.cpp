/*
 * Checks how a gear train is arranged on a lathe's banjo: which mountings are tried, in what
 * order, why each is refused and where the stud ends up. A table of trains goes through FitTrain,
 * and each mounting tried is written as a line with ClashText, so the expected lines pin both the
 * geometry and the words. A random test then holds the quick path, ForEachFittingMounting and
 * TrainFits, to the full search, which records refused mountings too. Smaller tests cover the
 * stud's coordinates, the listing order of a mounted train and the rounding of lengths.
 */
#include "mount/ClashText.h"
#include "mount/Fit.h"

#include "RandomLathe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Compound;
using test::Gears;
using test::Simple;

// module, centres, stud-min, stud-max, spindle-shaft, leadscrew-shaft, clearance
const BanjoGeometry kLathe{1, 100, 40, 80, 20, 16, 1};
// Short centres between thick shafts, where large gears reach across to the other shaft.
const BanjoGeometry kSmallBanjo{1, 60, 0, 100, 25, 20, 1};

// A mounting as one line: "20, 40 | 60, 50" (driver shaft, stud gears, leadscrew) or
// "20, (75), 40" (the idler in brackets), then its clashes or "fits".
std::string Describe(const Mounting& m) {
    // The teeth stand in the order the drive passes through them, so the gears on either side of a
    // comma mesh and those on either side of the bar share the stud. Gears of a second stud are
    // not written; Placed below shows those.
    std::string text = std::to_string(m.driverShaft) + ", ";
    text += m.compound ? std::to_string(m.studDriven) + " | " + std::to_string(m.studDriver)
                       : "(" + std::to_string(m.idler) + ")";
    text += ", " + std::to_string(m.leadscrew) + ": ";
    if (m.fits())
        return text + "fits";
    // The clashes keep the order in which the fit recorded them, so reordering its checks changes
    // the expected lines even where the verdict stays the same.
    for (std::size_t c = 0; c < m.clashes.size(); ++c)
        text += (c > 0 ? "; " : "") + ClashText(m, m.clashes[c], '.');
    return text;
}

struct FitCase {
    std::string name;
    Train train;
    // Indexed by slot number from 1, hence the extra element. Compound rows pass {}, all zeros,
    // since their arrangements only exchange the train's own gears; a simple train needs the set
    // to find its idler.
    std::array<std::int32_t, kGearSlots + 1> gears;
    BanjoGeometry geometry;
    // Must not be empty: the test reads the last line to learn whether the train fits.
    std::vector<std::string> tried; // every mounting tried, in order
};

// GoogleTest finds this by its name in the namespace of FitCase. Without it a failing row would be
// printed as the raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitTable : public ::testing::TestWithParam<FitCase> {};

// The search stops at the first arrangement that fits, so a row lists the refused ones and then
// the fitting one, if there is one. CompoundSecondFitsExactlyAtTheClearance therefore has two
// lines, though its gears allow four arrangements.
TEST_P(FitTable, TriesTheArrangementsInOrderAndGivesEachReason) {
    const FitCase& c = GetParam();
    const TrainFit fit = FitTrain(c.train, c.gears, c.geometry);
    std::vector<std::string> tried;
    for (const Mounting& m : fit.tried)
        tried.push_back(Describe(m));
    // Compared as a whole, so a mounting left out, tried twice or tried out of turn fails just as
    // a wrong reason does.
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(fit.fits(), c.tried.back().ends_with(": fits"));
    EXPECT_EQ(TrainFits(c.train, c.gears, c.geometry), fit.fits());
}

// Works on a copy, so a row can differ from kLathe in one length. The pointer to member picks the
// field: &BanjoGeometry::slack with 2 gives the same lathe with slack 2.
BanjoGeometry With(BanjoGeometry g, double BanjoGeometry::*length, double value) {
    g.*length = value;
    return g;
}

// The geometry with the driver shaft taking only these teeth, checked or not.
BanjoGeometry Taking(BanjoGeometry g, std::vector<ToothRange> driverGears, bool checked = true) {
    // Both ends of a range are taken: {56, 56} is the single gear 56, and {60, 60} lets a 60
    // through. A refusal writes the ranges as 56, as 30..81 or, for two of them, as 40,56.
    g.driverGears = std::move(driverGears);
    g.checked = checked;
    return g;
}

// A mesh sets its shafts module x (a + b) / 2 apart, and a gear's outside radius is module x
// (teeth + 2) / 2. In the first row 20 with 40 gives 30 mm and 60 with 50 gives 55, together 85 of
// 100, so 15 short; stud gear 60 needs 31 + 10 + 1 = 42 mm to the spindle shaft and has 30, so it
// fouls by 12. The driven gears are swapped before the drivers. Row names become test names, so
// they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Trains, FitTable,
    ::testing::Values(
        FitCase{"CompoundNoArrangementFits",
                Compound(40, 50, 20, 60),
                {},
                kLathe,
                {"20, 40 | 60, 50: the stud cannot be 30 mm from the driver shaft and 55 mm from "
                 "the leadscrew with the centres 100 mm apart (15 mm short); stud gear 60 fouls "
                 "the spindle shaft by 12 mm",
                 "20, 50 | 60, 40: the stud cannot be 35 mm from the driver shaft and 50 mm from "
                 "the leadscrew with the centres 100 mm apart (15 mm short); stud gear 60 fouls "
                 "the spindle shaft by 7 mm",
                 "60, 40 | 20, 50: the stud cannot be 50 mm from the driver shaft and 35 mm from "
                 "the leadscrew with the centres 100 mm apart (15 mm short); the stud would sit "
                 "35 mm from the leadscrew, 5 mm nearer than stud-min 40 mm",
                 "60, 50 | 20, 40: the stud cannot be 55 mm from the driver shaft and 30 mm from "
                 "the leadscrew with the centres 100 mm apart (15 mm short); the stud would sit "
                 "30 mm from the leadscrew, 10 mm nearer than stud-min 40 mm; stud gear 50 fouls "
                 "the leadscrew shaft by 5 mm"}},
        // The second arrangement's stud gear 80 clears the leadscrew shaft by exactly the
        // clearance: 65 = 41 + 8 + 1.
        FitCase{"CompoundSecondFitsExactlyAtTheClearance",
                Compound(30, 80, 50, 70),
                {},
                kLathe,
                {"50, 30 | 70, 80: stud gear 70 fouls the spindle shaft by 7 mm",
                 "50, 80 | 70, 30: fits"}},
        FitCase{"CompoundThirdFitsWithMoreClearance",
                Compound(30, 80, 50, 70),
                {},
                With(kLathe, &BanjoGeometry::clearance, 1.5),
                {"50, 30 | 70, 80: stud gear 70 fouls the spindle shaft by 7.5 mm",
                 "50, 80 | 70, 30: stud gear 80 fouls the leadscrew shaft by 0.5 mm",
                 "70, 30 | 50, 80: fits"}},
        FitCase{"CompoundStudCannotCloseTheTriangle",
                Compound(20, 30, 100, 20),
                {},
                {1, 30, 0, 100, 0, 0, 0},
                {"100, 20 | 20, 30: the stud cannot be 60 mm from the driver shaft and 25 mm from "
                 "the leadscrew with the centres 30 mm apart (5 mm over); driver gear 100 fouls "
                 "the leadscrew shaft by 21 mm",
                 "100, 30 | 20, 20: the stud cannot be 65 mm from the driver shaft and 20 mm from "
                 "the leadscrew with the centres 30 mm apart (15 mm over); driver gear 100 fouls "
                 "the leadscrew shaft by 21 mm",
                 "20, 20 | 100, 30: the stud cannot be 20 mm from the driver shaft and 65 mm from "
                 "the leadscrew with the centres 30 mm apart (15 mm over); stud gear 100 fouls "
                 "the spindle shaft by 31 mm",
                 "20, 30 | 100, 20: the stud cannot be 25 mm from the driver shaft and 60 mm from "
                 "the leadscrew with the centres 30 mm apart (5 mm over); stud gear 100 fouls the "
                 "spindle shaft by 26 mm"}},
        // Two driven gears alike: the second and fourth arrangements are the first and third.
        FitCase{"CompoundSameArrangementTriedOnce",
                Compound(40, 40, 20, 60),
                {},
                kLathe,
                {"20, 40 | 60, 40: the stud cannot be 30 mm from the driver shaft and 50 mm from "
                 "the leadscrew with the centres 100 mm apart (20 mm short); stud gear 60 fouls "
                 "the spindle shaft by 12 mm",
                 "60, 40 | 20, 40: the stud cannot be 50 mm from the driver shaft and 30 mm from "
                 "the leadscrew with the centres 100 mm apart (20 mm short); the stud would sit "
                 "30 mm from the leadscrew, 10 mm nearer than stud-min 40 mm"}},
        // 0.1 mm module: d2 = (20 + 80) x 0.1 / 2 is a hair above 5 in binary.
        FitCase{"AtTheSlotsEndWithinTheTolerance",
                Compound(40, 80, 20, 20),
                {},
                {0.1, 6, 0, 5, 0, 0, 0},
                {"20, 40 | 20, 80: fits"}},
        FitCase{"JustBeyondTheSlot",
                Compound(40, 80, 20, 20),
                {},
                {0.1, 6, 0, 4.999, 0, 0, 0},
                {"20, 40 | 20, 80: the stud would sit 5 mm from the leadscrew, 0.001 mm beyond "
                 "stud-max 4.999 mm",
                 "20, 80 | 20, 40: stud gear 80 fouls the leadscrew shaft by 1.1 mm"}},
        // Simple trains: the free gears in order of teeth, up to the first that reaches.
        FitCase{"SimpleNoIdlerReaches",
                Simple(40, 20),
                Gears({127, 40, 50, 20}),
                kLathe,
                {"20, (50), 40: the stud cannot be 35 mm from the driver shaft and 45 mm from the "
                 "leadscrew with the centres 100 mm apart (20 mm short)",
                 "20, (127), 40: the stud would sit 83.5 mm from the leadscrew, 3.5 mm beyond "
                 "stud-max 80 mm"}},
        FitCase{"SimpleFewestTeethThatReach",
                Simple(40, 20),
                Gears({20, 40, 120, 75, 0, 1}),
                kLathe,
                {"20, (75), 40: fits"}},
        FitCase{"SimpleIdlerOfTheSameTeethInAnotherSlot",
                Simple(40, 20),
                Gears({20, 40, 20}),
                kLathe,
                {"20, (20), 40: the stud cannot be 20 mm from the driver shaft and 30 mm from the "
                 "leadscrew with the centres 100 mm apart (50 mm short); the stud would sit 30 mm "
                 "from the leadscrew, 10 mm nearer than stud-min 40 mm"}},
        FitCase{"SimpleNoFreeGear",
                Simple(40, 20),
                Gears({20, 40, 1, 0, -5}),
                kLathe,
                {"20, (0), 40: no gear of the set is free to be the idler"}},
        // 24 / 24 takes two slots of 24: a third 24 is free to be the idler, the two are not.
        FitCase{"SimpleOfOneToothCountIdlerFromAThirdGear",
                Simple(24, 24),
                Gears({24, 80, 24, 24}),
                kLathe,
                {"24, (24), 24: the stud cannot be 24 mm from the driver shaft and 24 mm from the "
                 "leadscrew with the centres 100 mm apart (52 mm short); the stud would sit 24 mm "
                 "from the leadscrew, 16 mm nearer than stud-min 40 mm",
                 "24, (80), 24: fits"}},
        FitCase{"SimpleOfOneToothCountNoThirdGear",
                Simple(24, 24),
                Gears({24, 24}),
                kLathe,
                {"24, (0), 24: no gear of the set is free to be the idler"}},
        // 31 + 64.5 + 1 = 96.5 on centres of 90.
        FitCase{"SimpleDriverAndLeadscrewGearsTouch",
                Simple(127, 60),
                Gears({60, 127, 30, 20}),
                With(kLathe, &BanjoGeometry::centres, 90),
                {"60, (20), 127: driver gear 60 fouls leadscrew gear 127 by 6.5 mm"}},
        // The gears on the driver shaft and the leadscrew reach across the centres to the other
        // shaft, which passes through their layer: a 100 (outside radius 51) on the leadscrew
        // needs 51 + 12.5 + 1 = 64.5 mm to the spindle shaft, and has 60.
        FitCase{"CompoundLeadscrewGearFoulsTheSpindleShaft",
                Compound(60, 100, 40, 20),
                {},
                kSmallBanjo,
                {"40, 60 | 20, 100: leadscrew gear 100 fouls the spindle shaft by 4.5 mm",
                 "40, 100 | 20, 60: stud gear 100 fouls the leadscrew shaft by 22 mm",
                 "20, 60 | 40, 100: leadscrew gear 100 fouls the spindle shaft by 4.5 mm",
                 "20, 100 | 40, 60: stud gear 100 fouls the leadscrew shaft by 12 mm"}},
        // A 100 on the driver shaft needs 51 + 10 + 1 = 62 mm to the leadscrew shaft.
        FitCase{"CompoundDriverGearFoulsTheLeadscrewShaft",
                Compound(60, 100, 100, 40),
                {},
                kSmallBanjo,
                {"100, 60 | 40, 100: driver gear 100 fouls the leadscrew shaft by 2 mm; leadscrew "
                 "gear 100 fouls the spindle shaft by 4.5 mm",
                 "100, 100 | 40, 60: stud gear 100 fouls the leadscrew shaft by 12 mm; driver "
                 "gear 100 fouls the leadscrew shaft by 2 mm",
                 "40, 60 | 100, 100: stud gear 100 fouls the spindle shaft by 14.5 mm; leadscrew "
                 "gear 100 fouls the spindle shaft by 4.5 mm",
                 "40, 100 | 100, 60: fits"}},
        // The stud no nearer the driver shaft than stud-driver-min 70: d1 is 40, 65, 50, 75.
        FitCase{"StudTooNearTheDriverShaft",
                Compound(30, 80, 50, 70),
                {},
                With(kLathe, &BanjoGeometry::studDriverMin, 70),
                {"50, 30 | 70, 80: the stud would sit 40 mm from the driver shaft, 30 mm nearer "
                 "than stud-driver-min 70 mm; stud gear 70 fouls the spindle shaft by 7 mm",
                 "50, 80 | 70, 30: the stud would sit 65 mm from the driver shaft, 5 mm nearer "
                 "than stud-driver-min 70 mm",
                 "70, 30 | 50, 80: the stud would sit 50 mm from the driver shaft, 20 mm nearer "
                 "than stud-driver-min 70 mm",
                 "70, 80 | 50, 30: stud gear 80 fouls the leadscrew shaft by 10 mm"}},
        // d1 + d2 = 50 + 50 is the centres: the stud on the line of centres fits without slack
        // and leaves no swing to set the mesh with it.
        FitCase{"OnTheLineOfCentresWithoutSlack",
                Compound(60, 60, 40, 40),
                {},
                kLathe,
                {"40, 60 | 40, 60: fits"}},
        FitCase{"OnTheLineOfCentresShortOfSlack",
                Compound(60, 60, 40, 40),
                {},
                With(kLathe, &BanjoGeometry::slack, 2),
                {"40, 60 | 40, 60: the meshes leave the banjo 0 mm of slack, 2 mm less than "
                 "slack 2 mm"}},
        FitCase{"SlackLeftExactly",
                Compound(60, 62, 40, 40),
                {},
                With(kLathe, &BanjoGeometry::slack, 1),
                {"40, 60 | 40, 62: fits"}},
        // A fixed 56 on the driver shaft refuses every arrangement, each with its reasons.
        FitCase{"DriverShaftTakesOnlyOneGear",
                Compound(60, 100, 100, 40),
                {},
                Taking(kSmallBanjo, {{56, 56}}),
                {"100, 60 | 40, 100: driver gear 100 fouls the leadscrew shaft by 2 mm; leadscrew "
                 "gear 100 fouls the spindle shaft by 4.5 mm; the driver shaft takes only 56",
                 "100, 100 | 40, 60: stud gear 100 fouls the leadscrew shaft by 12 mm; driver "
                 "gear 100 fouls the leadscrew shaft by 2 mm; the driver shaft takes only 56",
                 "40, 60 | 100, 100: stud gear 100 fouls the spindle shaft by 14.5 mm; leadscrew "
                 "gear 100 fouls the spindle shaft by 4.5 mm; the driver shaft takes only 56",
                 "40, 100 | 100, 60: the driver shaft takes only 56"}},
        FitCase{"DriverShaftTakesARun",
                Compound(60, 100, 100, 40),
                {},
                Taking(kSmallBanjo, {{30, 81}}),
                {"100, 60 | 40, 100: driver gear 100 fouls the leadscrew shaft by 2 mm; leadscrew "
                 "gear 100 fouls the spindle shaft by 4.5 mm; the driver shaft takes only 30..81",
                 "100, 100 | 40, 60: stud gear 100 fouls the leadscrew shaft by 12 mm; driver "
                 "gear 100 fouls the leadscrew shaft by 2 mm; the driver shaft takes only 30..81",
                 "40, 60 | 100, 100: stud gear 100 fouls the spindle shaft by 14.5 mm; leadscrew "
                 "gear 100 fouls the spindle shaft by 4.5 mm",
                 "40, 100 | 100, 60: fits"}},
        FitCase{"SimpleDriverNotTaken",
                Simple(40, 20),
                Gears({20, 40, 120, 75}),
                Taking(kLathe, {{40, 40}, {56, 56}}),
                {"20, (75), 40: the driver shaft takes only 40,56"}},
        // Not checked (--no-fit): only what the driver shaft takes counts.
        FitCase{"NotCheckedOnlyTheDriverGearCounts",
                Compound(40, 50, 20, 60),
                {},
                Taking(kLathe, {{60, 60}}, false),
                {"20, 40 | 60, 50: the driver shaft takes only 60",
                 "20, 50 | 60, 40: the driver shaft takes only 60", "60, 40 | 20, 50: fits"}},
        FitCase{"NotCheckedSimpleTakesTheFirstFreeIdler",
                Simple(40, 20),
                Gears({127, 40, 50, 20}),
                Taking(kLathe, {{20, 20}}, false),
                {"20, (50), 40: fits"}},
        // A simple train's driver gear clears the leadscrew's shaft, here thicker than the
        // leadscrew gear: 11 + 50 + 1 = 62 on centres of 60.
        FitCase{"SimpleDriverGearFoulsTheLeadscrewShaft",
                Simple(20, 20),
                Gears({20, 20, 40}),
                {1, 60, 0, 100, 0, 100, 1},
                {"20, (40), 20: driver gear 20 fouls the leadscrew shaft by 2 mm"}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// Where a mounting puts each gear: "D | S1 S2 / I | S3 S4 / I2 | L", and the studs it uses.
std::string Placed(const Mounting& m) {
    // Lists both studs and both idlers, so two mountings give the same text only if each gear sits
    // in the same place. Distances and clashes are left out: the quick and the full path are
    // compared on the arrangement alone.
    return std::to_string(m.driverShaft) + " | " + std::to_string(m.studDriven) + " " +
           std::to_string(m.studDriver) + " / " + std::to_string(m.idler) + " | " +
           std::to_string(m.stud2Driven) + " " + std::to_string(m.stud2Driver) + " / " +
           std::to_string(m.idler2) + " | " + std::to_string(m.leadscrew) + " on " +
           std::to_string(m.studs) + (m.compound ? " compound" : " simple");
}

// Random trains of one, two and three reductions from a random gear set, on banjos of one stud
// or two, checked or not: the mountings that fit, as the quick checks give them, are those the
// full fit finds going on past each, in the same order, the first FitTrain's own, and none more.
TEST(ForEachFittingMounting, TheMountingsFitTrainToFindsInItsOrder) {
    test::ForRandomCases(33000, 400, [](test::CaseMaker& maker, std::uint64_t seed) {
        // Few tooth counts for up to nine slots, so a set often holds the same gear twice and
        // arrangements that come out alike turn up.
        const std::vector<std::int32_t> teeth = {20, 25, 30, 40, 45, 50, 60, 75, 127};
        std::array<std::int32_t, kGearSlots + 1> gears{};
        // At least four, since a compound train reads order[0] to order[3].
        const int slots = maker.Int(4, 9);
        for (int s = 1; s <= slots; ++s)
            gears[static_cast<std::size_t>(s)] = maker.Pick(teeth);
        std::vector<std::int32_t> order;
        for (int s = 1; s <= slots; ++s)
            order.push_back(gears[static_cast<std::size_t>(s)]);
        // A Fisher-Yates shuffle: from the end down, each place is swapped with one at or below
        // it. The train then takes its gears from the front of order, so they all come from the
        // set and no slot is used twice.
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[static_cast<std::size_t>(maker.Int(0, int(i) - 1))]);
        Train train = maker.Chance(0.4) ? Simple(order[0], order[1])
                                        : Compound(order[0], order[1], order[2], order[3]);
        // Three reductions take six gears. The test on slots keeps the reads of order[4] and
        // order[5] inside the vector.
        if (train.compound && slots >= 6 && maker.Chance(0.3)) {
            train.driven3 = order[4];
            train.driver3 = order[5];
        }
        // Inside braces the draws are made from left to right, which the arguments of a function
        // call would not promise, so a seed's draws always land in the same fields. The 0 holds
        // the place of stud-max.
        BanjoGeometry banjo{maker.Pick<double>({1, 0.5, 1.25}),
                            maker.Real(50, 160),
                            maker.Real(10, 50),
                            0,
                            maker.Real(5, 25),
                            maker.Real(5, 25),
                            maker.Pick<double>({0, 1})};
        // Set after the braces because it builds on the stud-min just drawn. The slot is 20 to 150
        // mm long, so stud-max is above stud-min in each case.
        banjo.studMax = banjo.studMin + maker.Real(20, 150);
        banjo.studs = maker.Chance(0.5) ? 2 : 1;
        banjo.checked = !maker.Chance(0.15);
        // With this limit arrangements also drop out for a reason other than geometry, and the two
        // paths must still agree on what is left.
        if (maker.Chance(0.2))
            banjo.driverGears = {ToothRange{20, 45}};
        std::vector<std::string> quick;
        // Refused mountings do not reach the callback, so quick holds just the fitting ones, in
        // the order they were given.
        ForEachFittingMounting(train, gears, banjo, [&](const Mounting& m) {
            EXPECT_EQ(m.banjoStuds, banjo.studs);
            quick.push_back(Placed(m));
        });
        const std::string where = "seed " + std::to_string(seed) + ": " + test::Show(train);
        EXPECT_EQ(!quick.empty(), TrainFits(train, gears, banjo)) << where;
        // Going past none is the plain search. The two agree when nothing fits as well, since
        // last() is then the last mounting refused. Even a simple train without a free idler has
        // one, with idler 0.
        EXPECT_EQ(Placed(FitTrainTo(train, gears, banjo, 0).last()),
                  Placed(FitTrain(train, gears, banjo).last()))
            << where;
        // FitTrainTo goes past k fitting mountings and stops at the next. With two that fit, k = 0
        // stops at quick[0] with one counted, k = 1 at quick[1] with two, and k = 2 runs to the
        // end, still with two. The loop therefore includes quick.size() itself, and checks k = 0
        // even when quick is empty.
        for (std::size_t k = 0; k <= quick.size(); ++k) {
            const TrainFit fit = FitTrainTo(train, gears, banjo, static_cast<int>(k));
            const auto fitting = std::count_if(fit.tried.begin(), fit.tried.end(),
                                               [](const Mounting& m) { return m.fits(); });
            // The search has run out here, so the count stays at k; a higher one would mean that
            // the quick path missed a mounting. The break also keeps quick[k] from being read past
            // the end.
            if (k == quick.size()) {
                EXPECT_EQ(fitting, static_cast<long>(k)) << where << ": none past the last";
                break;
            }
            EXPECT_EQ(fitting, static_cast<long>(k + 1)) << where << ", mounting " << k;
            EXPECT_TRUE(fit.fits()) << where << ", mounting " << k;
            // The search must stop on the very mounting the quick path gave at this place, so the
            // order is checked as well as the number.
            EXPECT_EQ(Placed(fit.last()), quick[k]) << where << ", mounting " << k;
        }
    });
}

TEST(StudPosition, OnTheLineAndAcrossIt) {
    // The arrangement 50, 80 | 70, 30 is the one that fits, with (50 + 80) / 2 = 65 mm to the
    // driver shaft and (70 + 30) / 2 = 50 mm to the leadscrew.
    const TrainFit fit = FitTrain(Compound(30, 80, 50, 70), {}, kLathe);
    // Ends the test if nothing fits, as last() would then be a refused mounting whose lengths need
    // not form a triangle.
    ASSERT_TRUE(fit.fits());
    const Mounting& m = fit.last();
    EXPECT_EQ(m.driverToStud, 65);
    EXPECT_EQ(m.studDistance, 50);
    const StudPlace place = StudPosition(m, kLathe);
    // Where the circles around the two shafts cross: (50 x 50 + 100 x 100 - 65 x 65) / (2 x 100) =
    // 8275 / 200 = 41.375. That is a whole number of eighths and so exact in binary, which lets it
    // be compared for equality.
    EXPECT_EQ(place.along, 41.375);
    // 50 mm from the leadscrew at (0, 0) and 65 mm from the driver shaft at (100, 0).
    EXPECT_NEAR(static_cast<double>(std::hypot(place.along, place.across)), 50, 1e-12);
    // hypot drops the sign of across, so both checks hold with the stud on either side of the line
    // of centres.
    EXPECT_NEAR(static_cast<double>(std::hypot(100 - place.along, place.across)), 65, 1e-12);
}

// Each side of a train as a chart row lists it: "25 127 / 60 30".
std::string Sides(const TrainSides& sides) {
    std::string text;
    for (const std::vector<std::int32_t>* side : {&sides.driven, &sides.driver}) {
        if (side == &sides.driver)
            text += " /";
        // text is empty just before the first number, so each later one gets a space in front, the
        // first after the slash included.
        for (const std::int32_t teeth : *side)
            text += (text.empty() ? "" : " ") + std::to_string(teeth);
    }
    return text;
}

// The driven side runs from stud 1's driven gear through stud 2's to the leadscrew, the driver
// side from the driver shaft through each stud's driver. Mounted as 30 | 50 25 | 60 20 | 40, three
// reductions give 50 60 40 / 30 25 20. Idlers are on neither side, as they leave the ratio
// unchanged.
TEST(MountedOrder, EachSideFromTheDriverShaftOn) {
    const auto mounted = [](std::int32_t d1, std::int32_t s1, std::int32_t s2, std::int32_t l,
                            std::int32_t idler, std::int32_t s3 = 0, std::int32_t s4 = 0,
                            std::int32_t idler2 = 0) {
        Mounting m;
        // A pair on either stud makes the mounting compound: with an idler on stud 1 and the pair
        // on stud 2, s1 is 0 and s3 is 20.
        m.compound = s1 != 0 || s3 != 0;
        m.driverShaft = d1;
        m.studDriven = s1;
        m.studDriver = s2;
        m.leadscrew = l;
        m.idler = idler;
        m.stud2Driven = s3;
        m.stud2Driver = s4;
        m.idler2 = idler2;
        // An idler alone also occupies stud 2, so s3 by itself would not tell how many studs are
        // used.
        m.studs = s3 != 0 || idler2 != 0 ? 2 : 1;
        return m;
    };
    struct Case {
        const char* name;
        Train train;
        Mounting mounting;
        std::string sides;
    };
    // Compound takes the two driven gears and then the two drivers; the third reduction is added
    // to the result. The train serves both the three-reduction row and the last check, which has
    // no mounting.
    Train three = Compound(40, 50, 20, 30);
    three.driven3 = 60;
    three.driver3 = 25;
    const Case cases[] = {
        {"the train's own order", Compound(25, 127, 60, 30), mounted(60, 25, 30, 127, 0),
         "25 127 / 60 30"},
        {"the drivers swapped", Compound(25, 127, 30, 60), mounted(60, 25, 30, 127, 0),
         "25 127 / 60 30"},
        {"the driven gears swapped", Compound(127, 20, 30, 40), mounted(40, 20, 30, 127, 0),
         "20 127 / 40 30"},
        {"both sides swapped", Compound(60, 40, 20, 127), mounted(127, 40, 20, 60, 0),
         "40 60 / 127 20"},
        {"a simple train: its idler on neither side", Simple(127, 60), mounted(60, 0, 0, 127, 20),
         "127 / 60"},
        {"a simple train without a free idler", Simple(127, 60), mounted(60, 0, 0, 127, 0),
         "127 / 60"},
        {"three reductions, stud by stud", three, mounted(30, 50, 25, 40, 0, 60, 20),
         "50 60 40 / 30 25 20"},
        {"a pair on stud 1, an idler on stud 2", Compound(20, 35, 25, 56),
         mounted(56, 20, 25, 35, 0, 0, 0, 45), "20 35 / 56 25"},
        {"an idler on stud 1, the pair on stud 2", Compound(63, 20, 60, 56),
         mounted(56, 0, 0, 63, 65, 20, 60), "20 63 / 56 60"},
        {"a simple train with an idler on each stud", Simple(127, 40),
         mounted(40, 0, 0, 127, 20, 0, 0, 25), "127 / 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passed by pointer because the mounting is optional: the null pointers further down ask
        // for the train's own order.
        EXPECT_EQ(Sides(MountedOrder(c.train, &c.mounting)), c.sides);
    }
    // Without a mounting the train's own order, whatever would go on the driver shaft.
    EXPECT_EQ(Sides(MountedOrder(Compound(25, 127, 30, 60), nullptr)), "25 127 / 30 60");
    EXPECT_EQ(Sides(MountedOrder(Simple(127, 60), nullptr)), "127 / 60");
    // The third reduction comes last on each side, 60 and 25, where the mounted row above has both
    // in the middle.
    EXPECT_EQ(Sides(MountedOrder(three, nullptr)), "40 50 60 / 20 30 25");
}

// At most three decimals are written and trailing zeros are dropped, so 3.5 stays as it is and 12
// shows no separator.
TEST(LengthText, RoundedToThreeDecimals) {
    EXPECT_EQ(LengthText(3.5, '.'), "3.5");
    EXPECT_EQ(LengthText(41.125, '.'), "41.125");
    // A third in the extended type of the _ext literal, rounded down; the next line passes a plain
    // double, which rounds up to 0,667.
    EXPECT_EQ(LengthText(1.0_ext / 3, '.'), "0.333");
    EXPECT_EQ(LengthText(2.0 / 3, ','), "0,667");
    EXPECT_EQ(LengthText(12, ','), "12");
    EXPECT_EQ(LengthText(0, '.'), "0");
    // 0.0004 rounds to 0 at three decimals, and a clash of 0 mm would read as none. A true 0, as
    // in the line above, keeps its plain 0.
    EXPECT_EQ(LengthText(0.0004, '.'), "less than 0.001");
    // A very large length comes out in exponent form, not as 21 digits.
    EXPECT_EQ(LengthText(1e20, '.'), "1E20");
}

} // namespace
} // namespace morrick
