#include "mount/ClashText.h"
#include "mount/Fit.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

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
    std::string text = std::to_string(m.driverShaft) + ", ";
    text += m.compound ? std::to_string(m.studDriven) + " | " + std::to_string(m.studDriver)
                       : "(" + std::to_string(m.idler) + ")";
    text += ", " + std::to_string(m.leadscrew) + ": ";
    if (m.fits())
        return text + "fits";
    for (std::size_t c = 0; c < m.clashes.size(); ++c)
        text += (c > 0 ? "; " : "") + ClashText(m, m.clashes[c], '.');
    return text;
}

struct FitCase {
    std::string name;
    Train train;
    std::array<std::int32_t, kGearSlots + 1> gears;
    BanjoGeometry geometry;
    std::vector<std::string> tried; // every mounting tried, in order
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTable, TriesTheArrangementsInOrderAndGivesEachReason) {
    const FitCase& c = GetParam();
    const TrainFit fit = FitTrain(c.train, c.gears, c.geometry);
    std::vector<std::string> tried;
    for (const Mounting& m : fit.tried)
        tried.push_back(Describe(m));
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(fit.fits(), c.tried.back().ends_with(": fits"));
    EXPECT_EQ(TrainFits(c.train, c.gears, c.geometry), fit.fits());
}

BanjoGeometry With(BanjoGeometry g, double BanjoGeometry::*length, double value) {
    g.*length = value;
    return g;
}

// The geometry with the driver shaft taking only these teeth, checked or not.
BanjoGeometry Taking(BanjoGeometry g, std::vector<ToothRange> driverGears, bool checked = true) {
    g.driverGears = std::move(driverGears);
    g.checked = checked;
    return g;
}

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

TEST(StudPosition, OnTheLineAndAcrossIt) {
    const TrainFit fit = FitTrain(Compound(30, 80, 50, 70), {}, kLathe);
    ASSERT_TRUE(fit.fits());
    const Mounting& m = fit.last();
    EXPECT_EQ(m.driverToStud, 65);
    EXPECT_EQ(m.studDistance, 50);
    const StudPlace place = StudPosition(m, kLathe);
    EXPECT_EQ(place.along, 41.375);
    // 50 mm from the leadscrew at (0, 0) and 65 mm from the driver shaft at (100, 0).
    EXPECT_NEAR(static_cast<double>(std::hypot(place.along, place.across)), 50, 1e-12);
    EXPECT_NEAR(static_cast<double>(std::hypot(100 - place.along, place.across)), 65, 1e-12);
}

TEST(LengthText, RoundedToThreeDecimals) {
    EXPECT_EQ(LengthText(3.5, '.'), "3.5");
    EXPECT_EQ(LengthText(41.125, '.'), "41.125");
    EXPECT_EQ(LengthText(1.0_ext / 3, '.'), "0.333");
    EXPECT_EQ(LengthText(2.0 / 3, ','), "0,667");
    EXPECT_EQ(LengthText(12, ','), "12");
    EXPECT_EQ(LengthText(0, '.'), "0");
    EXPECT_EQ(LengthText(0.0004, '.'), "less than 0.001");
    EXPECT_EQ(LengthText(1e20, '.'), "1E20");
}

} // namespace
} // namespace morrick
