// Trains of three reductions on a banjo of two studs: the arrangements tried in order, each
// refusal with its reasons, and where the studs go when one fits.
#include "mount/ClashText.h"
#include "mount/Fit.h"

#include "chart/Chart.h"
#include "chart/ChartText.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace morrick {
namespace {

// "Driven A B E, Driver C D F".
Train Three(std::int32_t a, std::int32_t b, std::int32_t e, std::int32_t c, std::int32_t d,
            std::int32_t f) {
    // The arguments come as three driven gears and then three drivers, so the third and sixth fill
    // the reduction that Compound is not given. Three(40, 50, 40, 20, 30, 20) has driven 40, 50,
    // 40 and drivers 20, 30, 20, and is first tried as "20, 40 | 30, 50 | 20, 40". All six are
    // plain integers, so two gears swapped by mistake still compile and only show up as other
    // mountings.
    Train t = test::Compound(a, b, c, d);
    t.driven3 = e;
    t.driver3 = f;
    return t;
}

BanjoGeometry TwoStuds(BanjoGeometry g) {
    // The seven numbers of the braced list leave the stud count at its default of one; the last
    // case of the table passes the same numbers without this call and is refused for want of a
    // second stud. The banjo is taken by value, so the caller's own copy keeps its count.
    g.studs = 2;
    return g;
}

// module, centres, stud-min, stud-max, spindle-shaft, leadscrew-shaft, clearance; two studs.
const BanjoGeometry kBanjo = TwoStuds({1, 90, 30, 120, 20, 16, 1});

// A mounting as one line: "20, 40 | 30, 50 | 20, 40" (driver shaft, stud 1's gears, stud 2's
// gears, leadscrew), then its clashes or "fits".
std::string Describe(const Mounting& m) {
    // A comma joins two gears that mesh and a bar joins two that turn together on one stud. At
    // module 1 half the sum of each comma pair is therefore a distance between shafts: "20, 40 |
    // 30, 50 | 20, 40" gives d1 = 30 from the driver shaft to stud 1, d12 = 40 between the studs
    // and d2 = 30 from stud 2 to the leadscrew. Idlers are left out of the line, so a mounting
    // with one would read the same as a mounting without.
    std::string text = std::to_string(m.driverShaft) + ", " + std::to_string(m.studDriven) + " | " +
                       std::to_string(m.studDriver) + ", " + std::to_string(m.stud2Driven) + " | " +
                       std::to_string(m.stud2Driver) + ", " + std::to_string(m.leadscrew) + ": ";
    // The table test looks for this exact ending, after the colon and space, to tell a fitting
    // train from a refused one.
    if (m.fits())
        return text + "fits";
    // The clashes keep the order in which the fit recorded them, so a change in the order of its
    // checks changes the expected text even when the reasons are the same. The separator goes
    // before each clash but the first, which leaves no stray "; " at the end.
    for (std::size_t c = 0; c < m.clashes.size(); ++c)
        text += (c > 0 ? "; " : "") + ClashText(m, m.clashes[c], '.');
    return text;
}

// Cases are written as braced lists in the order of these fields, so a field added or moved here
// shifts the values of each case below.
struct TwoStudCase {
    // This becomes the end of the test's name, so it has to be unique in the table and made of
    // letters and digits, without spaces.
    std::string name;
    Train train;
    // Held per case rather than shared, because several cases change one or two lengths of the
    // common banjo and one uses a banjo of its own with shafts and clearance of zero.
    BanjoGeometry geometry;
    // Must hold at least one line, since the test reads the last one for the expected verdict. A
    // fitting train's list ends at its first mounting that fits; a refused train's list runs
    // through all the arrangements the fit went on to try.
    std::vector<std::string> tried; // every mounting tried, in order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const TwoStudCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoStudTable : public ::testing::TestWithParam<TwoStudCase> {};

TEST_P(TwoStudTable, TriesTheArrangementsInOrderAndGivesEachReason) {
    const TwoStudCase& c = GetParam();
    // One call gives both the verdict and the list of mountings behind it, and the checks below
    // use the two together.
    const TrainFit fit = FitTrain(c.train, {}, c.geometry);
    std::vector<std::string> tried;
    for (const Mounting& m : fit.tried)
        tried.push_back(Describe(m));
    // Comparing whole lists checks the order, the texts and the length at once. A search that went
    // on after its first fit, or tried an arrangement again because two gears are equal, would
    // fail here by its extra lines.
    EXPECT_EQ(tried, c.tried);
    // The expected verdict is read from the last line alone, so a case needs no separate flag that
    // could disagree with its list.
    EXPECT_EQ(fit.fits(), c.tried.back().ends_with(": fits"));
    // TrainFits answers yes or no without the reasons, and has to agree with the full fit on each
    // case.
    EXPECT_EQ(TrainFits(c.train, {}, c.geometry), fit.fits());
}

// Changes one length, chosen by a pointer to member, in a copy, so calls can be nested to change
// two: the slack case sets stud-min to 45 and slack to 25 on the same banjo. The meshes there add
// up to 30 + 40 + 30 = 100 over centres of 90, which leaves 10 of slack, 15 less than asked. The
// stud-driver-min case sets 95 in the same way, and stud 1 at d1 = 30 falls 65 short of it.
BanjoGeometry With(BanjoGeometry g, double BanjoGeometry::*length, double value) {
    g.*length = value;
    return g;
}

// Equal gears are not told apart, which sets the length of each list. Drivers 20, 30, 20 and
// driven 40, 50, 40 can each be ordered in 3 ways, so a full refusal has 9 lines; six gears of 20
// have 1. FrontLayerStudGearsTouch has 3 orders of drivers and 6 of driven, 18 in all, and stops
// at the 16th, which fits. An overlap is the sum of the two radii and the clearance less the
// distance: the 60 and 50 of its first line have outside radii 31 and 26 and sit 25 apart, so 31 +
// 26 + 1 - 25 = 33.
INSTANTIATE_TEST_SUITE_P(
    Trains, TwoStudTable,
    ::testing::Values(
        // Stud 2's 50 (outside radius 26) sits 30 mm from the leadscrew: 26 + 8 + 1 = 35; with
        // 40 there instead (d2 = 35) it clears by exactly the clearance.
        TwoStudCase{"SecondArrangementFits",
                    Three(40, 50, 40, 20, 30, 20),
                    kBanjo,
                    {"20, 40 | 30, 50 | 20, 40: stud 2 gear 50 fouls the leadscrew shaft by 5 mm",
                     "20, 40 | 30, 40 | 20, 50: fits"}},
        // S1 and S4 share the front layer across d12; the last arrangement puts the small 30
        // and 20 there, 25 mm apart with 40 | 60 between.
        TwoStudCase{
            "FrontLayerStudGearsTouch",
            Three(60, 30, 40, 20, 20, 50),
            kBanjo,
            {"20, 60 | 20, 30 | 50, 40: stud 1 gear 60 fouls the stud 2 shaft by 15 mm; stud "
             "2 gear 50 fouls the stud 1 shaft by 10 mm; stud 1 gear 60 fouls stud 2 gear 50 "
             "by 33 mm",
             "20, 60 | 20, 40 | 50, 30: stud 1 gear 60 fouls the stud 2 shaft by 10 mm; stud "
             "2 gear 50 fouls the stud 1 shaft by 5 mm; stud 1 gear 60 fouls stud 2 gear 50 "
             "by 28 mm",
             "20, 30 | 20, 60 | 50, 40: stud 1 gear 30 fouls stud 2 gear 50 by 3 mm",
             "20, 30 | 20, 40 | 50, 60: stud 2 gear 50 fouls the stud 1 shaft by 5 mm; stud "
             "1 gear 30 fouls stud 2 gear 50 by 13 mm",
             "20, 40 | 20, 60 | 50, 30: stud 1 gear 40 fouls stud 2 gear 50 by 8 mm",
             "20, 40 | 20, 30 | 50, 60: stud 1 gear 40 fouls the stud 2 shaft by 5 mm; stud "
             "2 gear 50 fouls the stud 1 shaft by 10 mm; stud 1 gear 40 fouls stud 2 gear 50 "
             "by 23 mm",
             "20, 60 | 50, 30 | 20, 40: stud 1 gear 60 fouls stud 2 gear 20 by 3 mm",
             "20, 60 | 50, 40 | 20, 30: stud 2 would sit 25 mm from the leadscrew, 5 mm "
             "nearer than stud-min 30 mm; stud 2 gear 40 fouls the leadscrew shaft by 5 mm",
             "20, 30 | 50, 60 | 20, 40: stud 1 gear 50 fouls the spindle shaft by 12 mm; "
             "stud 2 gear 60 fouls the leadscrew shaft by 10 mm",
             "20, 30 | 50, 40 | 20, 60: stud 1 gear 50 fouls the spindle shaft by 12 mm",
             "20, 40 | 50, 60 | 20, 30: stud 2 would sit 25 mm from the leadscrew, 5 mm "
             "nearer than stud-min 30 mm; stud 1 gear 50 fouls the spindle shaft by 7 mm; "
             "stud 2 gear 60 fouls the leadscrew shaft by 15 mm",
             "20, 40 | 50, 30 | 20, 60: stud 1 gear 50 fouls the spindle shaft by 7 mm",
             "50, 60 | 20, 30 | 20, 40: stud 1 gear 60 fouls the stud 2 shaft by 15 mm; stud "
             "1 gear 60 fouls stud 2 gear 20 by 18 mm",
             "50, 60 | 20, 40 | 20, 30: stud 2 would sit 25 mm from the leadscrew, 5 mm "
             "nearer than stud-min 30 mm; stud 1 gear 60 fouls the stud 2 shaft by 10 mm; "
             "stud 2 gear 40 fouls the leadscrew shaft by 5 mm; stud 1 gear 60 fouls stud 2 "
             "gear 20 by 13 mm",
             "50, 30 | 20, 60 | 20, 40: stud 2 gear 60 fouls the leadscrew shaft by 10 mm",
             "50, 30 | 20, 40 | 20, 60: fits"}},
        TwoStudCase{
            "ChainTooShort",
            Three(20, 20, 20, 20, 20, 20),
            kBanjo,
            {"20, 20 | 20, 20 | 20, 20: the studs cannot be 20 mm from the driver shaft, 20 "
             "mm apart and 20 mm from the leadscrew with the centres 90 mm apart (30 mm "
             "short); stud 2 would sit 20 mm from the leadscrew, 10 mm nearer than stud-min "
             "30 mm; stud 1 gear 20 fouls the spindle shaft by 2 mm; stud 1 gear 20 fouls "
             "stud 2 gear 20 by 3 mm"}},
        TwoStudCase{
            "ChainLinkTooLong",
            Three(20, 100, 20, 20, 100, 20),
            TwoStuds({1, 10, 0, 300, 0, 0, 0}),
            {"20, 20 | 100, 100 | 20, 20: the studs cannot be 20 mm from the driver shaft, "
             "100 mm apart and 20 mm from the leadscrew with the centres 10 mm apart (50 mm "
             "over); driver gear 20 fouls the leadscrew shaft by 1 mm; stud 1 gear 100 fouls "
             "the spindle shaft by 31 mm; stud 2 gear 100 fouls the leadscrew shaft by 31 "
             "mm; leadscrew gear 20 fouls the spindle shaft by 1 mm; driver gear 20 fouls "
             "leadscrew gear 20 by 12 mm",
             "20, 20 | 100, 20 | 20, 100: driver gear 20 fouls the leadscrew shaft by 1 mm; "
             "stud 1 gear 100 fouls the spindle shaft by 31 mm; leadscrew gear 100 fouls the "
             "spindle shaft by 41 mm; driver gear 20 fouls leadscrew gear 100 by 52 mm; stud "
             "1 gear 100 fouls the leadscrew shaft by 21 mm; leadscrew gear 100 fouls the "
             "stud 1 shaft by 21 mm; stud 1 gear 20 fouls leadscrew gear 100 by 32 mm",
             "20, 100 | 100, 20 | 20, 20: driver gear 20 fouls the leadscrew shaft by 1 mm; "
             "leadscrew gear 20 fouls the spindle shaft by 1 mm; driver gear 20 fouls "
             "leadscrew gear 20 by 12 mm; stud 1 gear 100 fouls stud 2 gear 20 by 2 mm",
             "20, 20 | 20, 100 | 100, 20: driver gear 20 fouls the leadscrew shaft by 1 mm; "
             "leadscrew gear 20 fouls the spindle shaft by 1 mm; driver gear 20 fouls "
             "leadscrew gear 20 by 12 mm; stud 1 gear 20 fouls stud 2 gear 100 by 2 mm",
             "20, 20 | 20, 20 | 100, 100: the studs cannot be 20 mm from the driver shaft, "
             "20 mm apart and 100 mm from the leadscrew with the centres 10 mm apart (50 mm "
             "over); driver gear 20 fouls the leadscrew shaft by 1 mm; stud 2 gear 100 fouls "
             "the stud 1 shaft by 31 mm; leadscrew gear 100 fouls the spindle shaft by 41 "
             "mm; driver gear 20 fouls leadscrew gear 100 by 52 mm; stud 1 gear 20 fouls "
             "stud 2 gear 100 by 42 mm",
             "20, 100 | 20, 20 | 100, 20: driver gear 20 fouls the leadscrew shaft by 1 mm; "
             "stud 1 gear 100 fouls the stud 2 shaft by 31 mm; stud 2 gear 100 fouls the "
             "stud 1 shaft by 31 mm; leadscrew gear 20 fouls the spindle shaft by 1 mm; "
             "driver gear 20 fouls leadscrew gear 20 by 12 mm; stud 1 gear 100 fouls stud 2 "
             "gear 100 by 82 mm; driver gear 20 fouls stud 2 gear 100 by 0.714 mm",
             "100, 20 | 20, 100 | 20, 20: driver gear 100 fouls the leadscrew shaft by 41 "
             "mm; stud 2 gear 100 fouls the leadscrew shaft by 31 mm; leadscrew gear 20 "
             "fouls the spindle shaft by 1 mm; driver gear 100 fouls leadscrew gear 20 by 52 "
             "mm; driver gear 100 fouls the stud 2 shaft by 21 mm; stud 2 gear 100 fouls the "
             "spindle shaft by 21 mm; driver gear 100 fouls stud 2 gear 20 by 32 mm",
             "100, 20 | 20, 20 | 20, 100: driver gear 100 fouls the leadscrew shaft by 41 "
             "mm; leadscrew gear 100 fouls the spindle shaft by 41 mm; driver gear 100 fouls "
             "leadscrew gear 100 by 92 mm; stud 1 gear 20 fouls stud 2 gear 20 by 2 mm; "
             "driver gear 100 fouls stud 2 gear 20 by 0.714 mm",
             "100, 100 | 20, 20 | 20, 20: the studs cannot be 100 mm from the driver shaft, "
             "20 mm apart and 20 mm from the leadscrew with the centres 10 mm apart (50 mm "
             "over); driver gear 100 fouls the leadscrew shaft by 41 mm; stud 1 gear 100 "
             "fouls the stud 2 shaft by 31 mm; leadscrew gear 20 fouls the spindle shaft by "
             "1 mm; driver gear 100 fouls leadscrew gear 20 by 52 mm; stud 1 gear 100 fouls "
             "stud 2 gear 20 by 42 mm"}},
        TwoStudCase{
            "StudsTooNearTheDriverShaft",
            Three(40, 50, 40, 20, 30, 20),
            With(kBanjo, &BanjoGeometry::studDriverMin, 95),
            {"20, 40 | 30, 50 | 20, 40: stud 1 would sit 30 mm from the driver shaft, 65 mm "
             "nearer than stud-driver-min 95 mm; stud 2 gear 50 fouls the leadscrew shaft by "
             "5 mm; stud 2 can sit at most 70 mm from the driver shaft, 25 mm nearer than "
             "stud-driver-min 95 mm",
             "20, 40 | 30, 40 | 20, 50: stud 1 would sit 30 mm from the driver shaft, 65 mm "
             "nearer than stud-driver-min 95 mm; stud 2 can sit at most 65 mm from the "
             "driver shaft, 30 mm nearer than stud-driver-min 95 mm",
             "20, 50 | 30, 40 | 20, 40: stud 1 would sit 35 mm from the driver shaft, 60 mm "
             "nearer than stud-driver-min 95 mm; stud 1 gear 50 fouls stud 2 gear 20 by 3 "
             "mm; stud 2 can sit at most 70 mm from the driver shaft, 25 mm nearer than "
             "stud-driver-min 95 mm",
             "20, 40 | 20, 50 | 30, 40: stud 1 would sit 30 mm from the driver shaft, 65 mm "
             "nearer than stud-driver-min 95 mm; stud 1 gear 40 fouls stud 2 gear 30 by 3 "
             "mm; stud 2 can sit at most 65 mm from the driver shaft, 30 mm nearer than "
             "stud-driver-min 95 mm",
             "20, 40 | 20, 40 | 30, 50: stud 1 would sit 30 mm from the driver shaft, 65 mm "
             "nearer than stud-driver-min 95 mm; stud 1 gear 40 fouls stud 2 gear 30 by 8 "
             "mm; stud 2 can sit at most 60 mm from the driver shaft, 35 mm nearer than "
             "stud-driver-min 95 mm",
             "20, 50 | 20, 40 | 30, 40: stud 1 would sit 35 mm from the driver shaft, 60 mm "
             "nearer than stud-driver-min 95 mm; stud 1 gear 50 fouls the stud 2 shaft by 5 "
             "mm; stud 1 gear 50 fouls stud 2 gear 30 by 13 mm; stud 2 can sit at most 65 mm "
             "from the driver shaft, 30 mm nearer than stud-driver-min 95 mm",
             "30, 40 | 20, 50 | 20, 40: stud 1 would sit 35 mm from the driver shaft, 60 mm "
             "nearer than stud-driver-min 95 mm; stud 2 gear 50 fouls the leadscrew shaft by "
             "5 mm; stud 2 can sit at most 70 mm from the driver shaft, 25 mm nearer than "
             "stud-driver-min 95 mm",
             "30, 40 | 20, 40 | 20, 50: stud 1 would sit 35 mm from the driver shaft, 60 mm "
             "nearer than stud-driver-min 95 mm; stud 1 gear 40 fouls stud 2 gear 20 by 3 "
             "mm; stud 2 can sit at most 65 mm from the driver shaft, 30 mm nearer than "
             "stud-driver-min 95 mm",
             "30, 50 | 20, 40 | 20, 40: stud 1 would sit 40 mm from the driver shaft, 55 mm "
             "nearer than stud-driver-min 95 mm; stud 1 gear 50 fouls the stud 2 shaft by 5 "
             "mm; stud 1 gear 50 fouls stud 2 gear 20 by 8 mm; stud 2 can sit at most 70 mm "
             "from the driver shaft, 25 mm nearer than stud-driver-min 95 mm"}},
        TwoStudCase{
            "FirstStudBeyondStudMax",
            Three(40, 50, 40, 20, 30, 20),
            With(kBanjo, &BanjoGeometry::studMax, 40),
            {"20, 40 | 30, 50 | 20, 40: stud 2 gear 50 fouls the leadscrew shaft by 5 mm; "
             "stud 1 can sit no nearer than 60 mm to the leadscrew, 20 mm beyond stud-max 40 "
             "mm",
             "20, 40 | 30, 40 | 20, 50: stud 1 can sit no nearer than 60 mm to the "
             "leadscrew, 20 mm beyond stud-max 40 mm",
             "20, 50 | 30, 40 | 20, 40: stud 1 gear 50 fouls stud 2 gear 20 by 3 mm; stud 1 "
             "can sit no nearer than 55 mm to the leadscrew, 15 mm beyond stud-max 40 mm",
             "20, 40 | 20, 50 | 30, 40: stud 1 gear 40 fouls stud 2 gear 30 by 3 mm; stud 1 "
             "can sit no nearer than 60 mm to the leadscrew, 20 mm beyond stud-max 40 mm",
             "20, 40 | 20, 40 | 30, 50: stud 1 gear 40 fouls stud 2 gear 30 by 8 mm; stud 1 "
             "can sit no nearer than 60 mm to the leadscrew, 20 mm beyond stud-max 40 mm",
             "20, 50 | 20, 40 | 30, 40: stud 1 gear 50 fouls the stud 2 shaft by 5 mm; stud "
             "1 gear 50 fouls stud 2 gear 30 by 13 mm; stud 1 can sit no nearer than 55 mm "
             "to the leadscrew, 15 mm beyond stud-max 40 mm",
             "30, 40 | 20, 50 | 20, 40: stud 2 gear 50 fouls the leadscrew shaft by 5 mm; "
             "stud 1 can sit no nearer than 55 mm to the leadscrew, 15 mm beyond stud-max 40 "
             "mm",
             "30, 40 | 20, 40 | 20, 50: stud 1 gear 40 fouls stud 2 gear 20 by 3 mm; stud 1 "
             "can sit no nearer than 55 mm to the leadscrew, 15 mm beyond stud-max 40 mm",
             "30, 50 | 20, 40 | 20, 40: stud 1 gear 50 fouls the stud 2 shaft by 5 mm; stud "
             "1 gear 50 fouls stud 2 gear 20 by 8 mm; stud 1 can sit no nearer than 50 mm to "
             "the leadscrew, 10 mm beyond stud-max 40 mm"}},
        TwoStudCase{"SecondStudNearerThanStudMinAndNoSlack",
                    Three(40, 50, 40, 20, 30, 20),
                    With(With(kBanjo, &BanjoGeometry::studMin, 45), &BanjoGeometry::slack, 25),
                    {"20, 40 | 30, 50 | 20, 40: stud 2 would sit 30 mm from the leadscrew, 15 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm; stud 2 gear 50 fouls the leadscrew shaft by 5 mm",
                     "20, 40 | 30, 40 | 20, 50: stud 2 would sit 35 mm from the leadscrew, 10 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm",
                     "20, 50 | 30, 40 | 20, 40: stud 2 would sit 30 mm from the leadscrew, 15 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm; stud 1 gear 50 fouls stud 2 gear 20 by 3 mm",
                     "20, 40 | 20, 50 | 30, 40: stud 2 would sit 35 mm from the leadscrew, 10 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm; stud 1 gear 40 fouls stud 2 gear 30 by 3 mm",
                     "20, 40 | 20, 40 | 30, 50: stud 2 would sit 40 mm from the leadscrew, 5 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm; stud 1 gear 40 fouls stud 2 gear 30 by 8 mm",
                     "20, 50 | 20, 40 | 30, 40: stud 2 would sit 35 mm from the leadscrew, 10 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm; stud 1 gear 50 fouls the stud 2 shaft by 5 mm; stud 1 "
                     "gear 50 fouls stud 2 gear 30 by 13 mm",
                     "30, 40 | 20, 50 | 20, 40: stud 2 would sit 30 mm from the leadscrew, 15 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm; stud 2 gear 50 fouls the leadscrew shaft by 5 mm",
                     "30, 40 | 20, 40 | 20, 50: stud 2 would sit 35 mm from the leadscrew, 10 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm; stud 1 gear 40 fouls stud 2 gear 20 by 3 mm",
                     "30, 50 | 20, 40 | 20, 40: stud 2 would sit 30 mm from the leadscrew, 15 mm "
                     "nearer than stud-min 45 mm; the meshes leave the banjo 10 mm of slack, 15 mm "
                     "less than slack 25 mm; stud 1 gear 50 fouls the stud 2 shaft by 5 mm; stud 1 "
                     "gear 50 fouls stud 2 gear 20 by 8 mm"}},
        TwoStudCase{"OneStudCannotTakeThreeReductions",
                    Three(40, 50, 40, 20, 30, 20),
                    {1, 90, 30, 120, 20, 16, 1},
                    {"20, 40 | 30, 50 | 20, 40: three reductions need a second stud, and the banjo "
                     "has one"}}),
    [](const ::testing::TestParamInfo<TwoStudCase>& info) { return info.param.name; });

// Only gears of one layer must clear each other: stud 2's 40 in the back layer overlaps the
// leadscrew's 50 in the front (21 + 26 > 35) and the mounting still fits, the studs where the
// meshes put them.
TEST(TwoStuds, GearsOfDifferentLayersMayOverlap) {
    // The same train and banjo as SecondArrangementFits in the table, so the first arrangement is
    // refused and the second is the one looked at here.
    const TrainFit fit = FitTrain(Three(40, 50, 40, 20, 30, 20), {}, kBanjo);
    // Stops the test on a refusal, because the last mounting would then be one that clashes and
    // the numbers below would say nothing about a fit.
    ASSERT_TRUE(fit.fits());
    const Mounting& m = fit.last();
    // These two gears tell the second arrangement, 20, 40 | 30, 40 | 20, 50, from the first, which
    // has them the other way round. The overlap checked next exists only in this one.
    EXPECT_EQ(m.stud2Driven, 40);
    EXPECT_EQ(m.leadscrew, 50);
    // Guards the premise of the test: 21 + 26 = 47 is well over the 35 between the two shafts. If
    // the gears or the module changed so that they no longer overlapped, a fit would prove nothing
    // about layers.
    EXPECT_GT(OutsideRadius(m.stud2Driven, 1) + OutsideRadius(m.leadscrew, 1), m.stud2Distance);
    // The places are measured with the leadscrew at (0, 0) and the driver shaft on the same line
    // at (90, 0), 90 being the banjo's centres. The checks below write both shafts as those bare
    // numbers, so they must follow any change to the centres.
    const std::array<StudPlace, 2> studs = StudPositions(m, kBanjo);
    // The distance is worked out in the wider type and narrowed to double only at the end, for
    // EXPECT_NEAR.
    const auto apart = [](StudPlace p, Extended along, Extended across) {
        return double(std::hypot(p.along - along, p.across - across));
    };
    // The three mesh distances are half the teeth of each pair at module 1: (20 + 40) / 2 = 30,
    // (30 + 40) / 2 = 35 and (20 + 50) / 2 = 35. Together they make 100 over centres of 90, so the
    // studs can still swing, and these checks alone do not settle where in the swing they stand.
    EXPECT_NEAR(apart(studs[0], 90, 0), 30, 1e-9); // d1 from the driver shaft
    EXPECT_NEAR(apart(studs[0], studs[1].along, studs[1].across), 35, 1e-9); // d12
    EXPECT_NEAR(apart(studs[1], 0, 0), 35, 1e-9); // d2 from the leadscrew
    // The mounting's stored distances must agree with the places worked out from it. Stud 2 is
    // farthest from the driver shaft when stud 1 lies on the line between them, at 30 + 35 = 65.
    // Stud 2 is then at along (35^2 - 65^2 + 90^2) / 180 = 28.33 and across 20.55, and stud 1,
    // 30/65 of the way to it, is at 61.54 and 9.48, which is 62.265 from the leadscrew. The chart
    // test below expects that figure for the same train.
    EXPECT_NEAR(double(m.studDistance), apart(studs[0], 0, 0), 1e-9);
    EXPECT_NEAR(double(m.stud2ToDriver), apart(studs[1], 90, 0), 1e-9);
}

// The chart's CSV of a row mounted on two studs: the second stud's columns follow the better
// train's, and the Mount cell names both studs; a row mounted on one stud of the same banjo leaves
// them empty.
TEST(TwoStuds, ChartCsvAddsTheSecondStudsColumns) {
    // The row is filled in by hand, without making a chart, so that the test depends on the fit
    // and the CSV writer alone.
    Train three = Three(40, 50, 40, 20, 30, 20);
    // 25.4 threads per inch is a pitch of exactly 1 mm, the same 1 as in the row's thread, which
    // is why the error cell below is expected to be 0. The ratio is likewise set directly and not
    // worked out from the gears.
    three.tpi = 25.4;
    three.ratio = 1;
    ChartRow row;
    row.thread = {1, true, false};
    row.best = three;
    row.fitChecked = true;
    // Takes the last mounting tried, which for this train is the second arrangement; its gears are
    // the 20, 40, 30, 50 and the 40, 20 expected in the cells below.
    row.mounting = FitTrain(three, {}, kBanjo).last();
    row.within = 1;
    // The 100 is the length over which the drift is given, and comes back in the cell "mm per 100
    // mm".
    row.driftOver = {100, false};
    // A copy, so the two rows differ only in the train and its mounting, and a difference in the
    // second stud's cells can come from nothing else.
    ChartRow one = row;
    one.best = test::Compound(40, 50, 20, 30);
    // Replacing the train also dropped the pitch and ratio copied with it, so both are set again.
    one.best->tpi = 25.4;
    one.best->ratio = 1;
    // The mounting has to be worked out anew, since the copied one still holds the gears of the
    // second stud and would fill the columns that this row must leave empty.
    one.mounting = FitTrain(*one.best, {}, kBanjo).last();
    const std::vector<ChartRow> rows{row, one};
    const std::string csv = ChartCsv(rows, "1");
    // Records end in CR LF, so the header is everything before the first of them.
    const std::string header = csv.substr(0, csv.find("\r\n"));
    // Fixes the order of the column groups: the chart's own, the mounting's, the better train's
    // and the second stud's last. The better train's columns are there although neither row is
    // given such a train.
    EXPECT_EQ(header, std::string(kChartCsvHeader) + std::string(kChartCsvMountHeader) +
                          std::string(kChartCsvBetterHeader) + std::string(kChartCsvStud2Header));
    // Spells the names out, because the comparison above uses the program's own constants and
    // would still pass if their text changed. The leading comma makes sure that the first name
    // starts a column.
    EXPECT_TRUE(header.ends_with(",stud 2 driven,stud 2 driver,idler 2,stud 2 distance"));
    std::vector<std::string> records;
    // Cuts the text at each CR LF. This counts on the last record ending in one as well: end + 2
    // then equals the size and the loop stops. It also counts on no cell containing a line break.
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        records.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    // The header and two rows. It has to stop the test on failure, since the checks below index
    // the records directly.
    ASSERT_EQ(records.size(), 3u);
    // Driver shaft, stud 1's gears, leadscrew, no idler, stud 1 from the leadscrew (the swing's
    // farthest point, to far below a micrometre), no better train, then stud 2's gears, no
    // idler 2, and stud 2 from the leadscrew.
    EXPECT_NE(records[1].find(",yes,0,mm per 100 mm,20,40,30,50,,62.26494"), std::string::npos)
        << records[1];
    // The 35 is d2, half of 20 + 50, the mesh of stud 2's driver with the leadscrew gear. Unlike
    // stud 1's distance from the leadscrew, it does not depend on where in the swing the studs
    // stand.
    EXPECT_TRUE(records[1].ends_with(",,,40,20,,35")) << records[1];
    // Four commas with nothing after them are the four columns of the second stud, each empty but
    // still present, so both rows have as many cells as the header has names.
    EXPECT_TRUE(records[2].ends_with(",,,,")) << records[2];
    // Each stud is written with its driven gear first and its driver second, so the line follows
    // the drive from the driver shaft's 20 to the leadscrew's 50.
    EXPECT_EQ(MountText(*row.mounting), "20, stud 1 40/30, stud 2 40/20, 50");
}

} // namespace
} // namespace morrick
