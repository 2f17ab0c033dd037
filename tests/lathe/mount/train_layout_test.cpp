// Where a train's gears stand: the train read back from a result line, the gears in mesh order,
// the idler a plain drawing shows, and the centres of the side view and of the view on the lathe.
#include "mount/TrainLayout.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morrick {
namespace {

using test::Compound;
using test::Simple;

Mounting CompoundOn(std::int32_t driver, std::int32_t studDriven, std::int32_t studDriver,
                    std::int32_t leadscrew) {
    Mounting m;
    m.compound = true;
    m.driverShaft = driver;
    m.studDriven = studDriven;
    m.studDriver = studDriver;
    m.leadscrew = leadscrew;
    return m;
}

Mounting SimpleOn(std::int32_t driver, std::int32_t leadscrew, std::int32_t idler) {
    Mounting m;
    m.driverShaft = driver;
    m.leadscrew = leadscrew;
    m.idler = idler;
    return m;
}

void ExpectSame(const Mounting& a, const Mounting& b) {
    EXPECT_EQ(a.compound, b.compound);
    EXPECT_EQ(a.driverShaft, b.driverShaft);
    EXPECT_EQ(a.studDriven, b.studDriven);
    EXPECT_EQ(a.studDriver, b.studDriver);
    EXPECT_EQ(a.leadscrew, b.leadscrew);
    EXPECT_EQ(a.idler, b.idler);
}

TEST(InMeshOrder, FirstDriverOnTheDriverShaftFirstDrivenOnTheStud) {
    ExpectSame(InMeshOrder(Compound(40, 50, 20, 60)), CompoundOn(20, 40, 60, 50));
    ExpectSame(InMeshOrder(Simple(127, 60), 20), SimpleOn(60, 127, 20));
}

// The meshes from the driver shaft to the leadscrew, in the layout as in the mounting, and the
// note of those that turn the leadscrew the other way than one stud does.
TEST(Meshes, TwoOnOneStudThreeOnTwo) {
    Train three = Compound(30, 40, 30, 40);
    three.driven3 = 30;
    three.driver3 = 30;
    Mounting idlers = SimpleOn(40, 50, 20);
    idlers.studs = 2;
    idlers.idler2 = 25;
    Mounting pairAndIdler = CompoundOn(20, 40, 60, 50);
    pairAndIdler.studs = 2;
    pairAndIdler.idler2 = 25;
    const std::string reversed = "Three meshes turn the leadscrew the other way than on one stud: "
                                 "set the tumbler reverse to suit.";
    const struct {
        const char* name;
        Mounting mounting;
        int meshes;
        std::string note;
    } cases[] = {
        {"compound", CompoundOn(20, 40, 60, 50), 2, ""},
        {"simple with its idler", SimpleOn(60, 127, 20), 2, ""},
        {"simple without an idler", SimpleOn(60, 127, 0), 1, ""},
        {"three reductions", InMeshOrder(three), 3, reversed},
        {"an idler on each stud", idlers, 3, reversed},
        {"a pair and an idler", pairAndIdler, 3, reversed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Meshes(c.mounting), c.meshes);
        EXPECT_EQ(SideView(c.mounting).meshes, c.meshes);
        EXPECT_EQ(ReversalNote(Meshes(c.mounting)), c.note);
    }
    EXPECT_EQ(ReversalNote(5), "5 meshes turn the leadscrew the other way than on one stud: set "
                               "the tumbler reverse to suit.");
    EXPECT_EQ(ReversalNote(4), "");
}

TEST(SpareIdler, FewestTeethAmongTheGearsTheTrainLeaves) {
    std::array<std::int32_t, kGearSlots + 1> gears{};
    const auto set = [&](std::initializer_list<std::int32_t> teeth) {
        gears.fill(0);
        int slot = 1;
        for (std::int32_t t : teeth)
            gears[slot++] = t;
    };
    set({20, 25, 60, 127});
    EXPECT_EQ(SpareIdler(Simple(127, 60), gears), 20);
    EXPECT_EQ(SpareIdler(Simple(127, 20), gears), 25);
    set({60, 127, 60, 90}); // a second 60 is free
    EXPECT_EQ(SpareIdler(Simple(127, 60), gears), 60);
    set({60, 127, 1, 0});
    EXPECT_EQ(SpareIdler(Simple(127, 60), gears), 0);
}

struct Centre {
    std::int32_t teeth;
    Shaft shaft;
    int layer;
    double x;
    double y;
};

void ExpectCentres(const TrainLayout& layout, std::initializer_list<Centre> expected) {
    ASSERT_EQ(layout.gears.size(), expected.size());
    std::size_t g = 0;
    for (const Centre& c : expected) {
        const PlacedGear& gear = layout.gears[g++];
        EXPECT_EQ(gear.teeth, c.teeth);
        EXPECT_EQ(gear.shaft, c.shaft) << c.teeth;
        EXPECT_EQ(gear.layer, c.layer) << c.teeth;
        EXPECT_NEAR(gear.x, c.x, 1e-9) << c.teeth;
        EXPECT_NEAR(gear.y, c.y, 1e-9) << c.teeth;
    }
}

TEST(SideView, GearsInMeshOrderAtTheirPitchDistances) {
    // 20 on the driver shaft meshes 40 on the stud at (20 + 40) / 2; 60 behind it meshes 50 on
    // the leadscrew at (60 + 50) / 2 further on.
    const TrainLayout compound = SideView(CompoundOn(20, 40, 60, 50));
    ExpectCentres(compound, {{20, Shaft::Driver, 0, 0, 0},
                             {40, Shaft::Stud, 0, 30, 0},
                             {60, Shaft::Stud, 1, 30, 0},
                             {50, Shaft::Leadscrew, 1, 85, 0}});
    EXPECT_FALSE(compound.onLathe);
    EXPECT_DOUBLE_EQ(compound.gears[1].pitchRadius, 20);
    EXPECT_DOUBLE_EQ(compound.gears[1].outsideRadius, 21);

    ExpectCentres(SideView(SimpleOn(60, 127, 20), 1.5),
                  {{60, Shaft::Driver, 0, 0, 0},
                   {20, Shaft::Stud, 0, 60, 0},
                   {127, Shaft::Leadscrew, 0, 60 + 110.25, 0}});
    const TrainLayout noIdler = SideView(SimpleOn(60, 127, 0));
    ExpectCentres(noIdler, {{60, Shaft::Driver, 0, 0, 0}, {127, Shaft::Leadscrew, 0, 93.5, 0}});
    EXPECT_EQ(noIdler.shafts.size(), 2u);
}

BanjoGeometry Banjo(double module, double centres, double clearance) {
    BanjoGeometry g;
    g.module = module;
    g.centres = centres;
    g.studMin = 0;
    g.studMax = 1000;
    g.spindleShaft = 12;
    g.leadscrewShaft = 16;
    g.clearance = clearance;
    return g;
}

TEST(OnLathe, TheStudWhereTheFitCheckPutsIt) {
    // Driven 40 20, driver 20 60, tried first as 20 | 40 on the stud, 60 behind | 20: d1 = 30,
    // d2 = 40, centres 50: a right angle at the stud, 32 up from the leadscrew and 24 off the
    // line. 60 (outside radius 31) fouls the spindle shaft's 6 mm by 7 mm.
    const BanjoGeometry banjo = Banjo(1, 50, 0);
    const TrainFit fit = FitTrain(Compound(40, 20, 20, 60), {}, banjo);
    const TrainLayout layout = OnLathe(fit.tried.front(), banjo, '.');
    ExpectCentres(layout, {{20, Shaft::Driver, 0, 0, 0},
                           {40, Shaft::Stud, 0, 24, -18},
                           {60, Shaft::Stud, 1, 24, -18},
                           {20, Shaft::Leadscrew, 1, 0, -50}});
    EXPECT_TRUE(layout.onLathe);
    ASSERT_EQ(layout.shafts.size(), 3u);
    EXPECT_DOUBLE_EQ(layout.shafts[0].clearRadius, 6);
    EXPECT_DOUBLE_EQ(layout.shafts[2].clearRadius, 8);
    EXPECT_EQ(layout.clashes,
              std::vector<std::string>{"stud gear 60 fouls the spindle shaft by 7 mm"});
    const std::vector<bool> clash = {layout.gears[0].clash, layout.gears[1].clash,
                                     layout.gears[2].clash, layout.gears[3].clash};
    EXPECT_EQ(clash, (std::vector<bool>{false, false, true, false}));
}

// Three reductions: each stud carries a gear in each layer, the studs stand where the fit put
// them (leadscrew at 0, -centres in the drawing), and the middle pair meshes behind.
TEST(OnLathe, TwoStudsWhereTheFitPutsThem) {
    BanjoGeometry banjo = Banjo(1, 90, 1);
    banjo.studMax = 200;
    banjo.studs = 2;
    // Driven 30 40 30, driver 30 40 30: d1 = 30, d12 = 40, d2 = 30 on centres of 90; the first
    // arrangement fits.
    Train train = Compound(30, 40, 30, 40);
    train.driven3 = 30;
    train.driver3 = 30;
    const TrainFit fit = FitTrain(train, {}, banjo);
    ASSERT_TRUE(fit.fits());
    const Mounting& m = fit.last();
    const std::array<StudPlace, 2> studs = StudPositions(m, banjo);
    const double x1 = double(studs[0].across), y1 = double(studs[0].along) - 90;
    const double x2 = double(studs[1].across), y2 = double(studs[1].along) - 90;
    const TrainLayout layout = OnLathe(m, banjo, '.');
    ExpectCentres(layout, {{30, Shaft::Driver, 0, 0, 0},
                           {30, Shaft::Stud, 0, x1, y1},
                           {40, Shaft::Stud, 1, x1, y1},
                           {40, Shaft::Stud2, 1, x2, y2},
                           {30, Shaft::Stud2, 0, x2, y2},
                           {30, Shaft::Leadscrew, 0, 0, -90}});
    // The meshes at their pitch distances: 30, 40 and 30 mm.
    EXPECT_NEAR(std::hypot(x1, y1), 30, 1e-9);
    EXPECT_GT(x1, 0);
    EXPECT_NEAR(std::hypot(x2 - x1, y2 - y1), 40, 1e-9);
    EXPECT_NEAR(std::hypot(x2, y2 + 90), 30, 1e-9);
    ASSERT_EQ(layout.shafts.size(), 4u);
    EXPECT_EQ(layout.shafts[2].shaft, Shaft::Stud2);
    EXPECT_TRUE(layout.clashes.empty());

    const TrainLayout side = SideView(InMeshOrder(train));
    ExpectCentres(side, {{30, Shaft::Driver, 0, 0, 0},
                         {30, Shaft::Stud, 0, 30, 0},
                         {40, Shaft::Stud, 1, 30, 0},
                         {40, Shaft::Stud2, 1, 70, 0},
                         {30, Shaft::Stud2, 0, 70, 0},
                         {30, Shaft::Leadscrew, 0, 100, 0}});
}

TEST(OnLathe, ASimpleTrainWithItsIdler) {
    // 40 / 40 at module 2 with the idler 30: d1 = d2 = 70, centres 84; the stud 42 up and 56
    // across. The two 40s' outside circles (42 mm each) just meet: they touch once a
    // clearance of 1 is asked for.
    const std::int32_t gears[] = {0, 40, 40, 30};
    const TrainFit meets = FitTrain(Simple(40, 40), gears, Banjo(2, 84, 0));
    ASSERT_TRUE(meets.fits());
    const TrainLayout layout = OnLathe(meets.last(), Banjo(2, 84, 0), '.');
    ExpectCentres(layout, {{40, Shaft::Driver, 0, 0, 0},
                           {30, Shaft::Stud, 0, 56, -42},
                           {40, Shaft::Leadscrew, 0, 0, -84}});
    EXPECT_TRUE(layout.clashes.empty());

    const TrainFit touches = FitTrain(Simple(40, 40), gears, Banjo(2, 84, 1));
    const TrainLayout touching = OnLathe(touches.last(), Banjo(2, 84, 1), ',');
    EXPECT_EQ(touching.clashes,
              std::vector<std::string>{"driver gear 40 fouls leadscrew gear 40 by 1 mm"});
    EXPECT_TRUE(touching.gears[0].clash && !touching.gears[1].clash && touching.gears[2].clash);
}

TEST(OnLathe, AStudThatCannotReachStandsOnTheLineOfCentres) {
    // d1 + d2 = 70 falls short of 100: the stud on the line, (1600 - 900 + 10000) / 200 = 53.5
    // up from the leadscrew; both stud gears flagged.
    const BanjoGeometry banjo = Banjo(1, 100, 0);
    const TrainLayout layout =
        OnLathe(FitTrain(Compound(40, 20, 20, 60), {}, banjo).tried.front(), banjo, '.');
    ExpectCentres(layout, {{20, Shaft::Driver, 0, 0, 0},
                           {40, Shaft::Stud, 0, 0, -46.5},
                           {60, Shaft::Stud, 1, 0, -46.5},
                           {20, Shaft::Leadscrew, 1, 0, -100}});
    ASSERT_FALSE(layout.clashes.empty());
    EXPECT_EQ(layout.clashes[0], "the stud cannot be 30 mm from the driver shaft and 40 mm from "
                                 "the leadscrew with the centres 100 mm apart (30 mm short)");
    EXPECT_TRUE(layout.gears[1].clash && layout.gears[2].clash);
    EXPECT_FALSE(layout.gears[0].clash || layout.gears[3].clash);
}

// The largest tooth counts a train can hold: the sums are worked out wide, never in a wrapped
// int (which drew both gears of the side view on one centre), and the drawing's extent stays
// finite and takes in every gear.
TEST(Layout, ExtremeToothCountsDoNotOverflow) {
    constexpr std::int32_t kMost = 2147483647;
    const TrainLayout side = SideView(SimpleOn(kMost, kMost - 1, 0), 1);
    ASSERT_EQ(side.gears.size(), 2u);
    EXPECT_EQ(side.gears[1].x, 2147483646.5);
    EXPECT_EQ(side.gears[0].pitchRadius, 1073741823.5);
    EXPECT_EQ(side.gears[0].outsideRadius, 1073741824.5);
    EXPECT_EQ(MeshDistance(kMost, kMost, 100), 214748364700.0_ext);
    EXPECT_EQ(OutsideRadius(kMost, 2), 2147483649.0_ext);

    // On a lathe: a tiny centres for gears so large leaves the stud within their reach.
    const BanjoGeometry banjo{100, 1e-300, 0, 10000, 10000, 10000, 10000};
    const Mounting m = FitTrain(Compound(kMost, kMost - 1, 2, kMost), {}, banjo).last();
    const TrainLayout layout = OnLathe(m, banjo, '.');
    const LayoutExtent extent = ExtentOf(layout);
    for (const double x : {extent.left, extent.right, extent.bottom, extent.top})
        EXPECT_TRUE(std::isfinite(x));
    for (const PlacedGear& gear : layout.gears) {
        EXPECT_TRUE(std::isfinite(gear.x) && std::isfinite(gear.y));
        EXPECT_LE(extent.left, gear.x - gear.outsideRadius);
        EXPECT_GE(extent.top, gear.y + gear.outsideRadius);
    }
    EXPECT_FALSE(layout.clashes.empty());
}

} // namespace
} // namespace morrick
