// Every clash in words, in full as the fit shows it and in brief as a chart row's note does.
#include "mount/ClashText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace morrick {
namespace {

// A compound train on the one stud: 40 | 60 50 | 60, the stud 50 mm from the driver shaft and
// 93.5 mm from the leadscrew.
Mounting OneStud() {
    // The distances are set by hand beside the teeth, not worked out from them. At module 1 the 40
    // and 60 give (40 + 60) / 2 = 50 mm, but 50 and 60 would give 55, not the 93.5 stored below. A
    // row that expects 93.5 therefore shows that the text reads the stored distance.
    Mounting m;
    m.compound = true;
    m.driverShaft = 40;
    m.studDriven = 60;
    m.studDriver = 50;
    m.leadscrew = 60;
    m.driverToStud = 50;
    m.studDistance = 93.5;
    // Already in words, and shown as it stands in the reason for a refused driver gear: "the
    // driver shaft takes only 56".
    m.driverShaftTakes = "56";
    return m;
}

// Three reductions on two studs: 30 | 50 20 | 45 40 | 60, the links 40, 32.5 and 50 mm.
Mounting TwoStuds() {
    // Starts from the one-stud mounting, so a field not set again keeps its value from there:
    // compound stays true and driverShaftTakes stays "56".
    Mounting m = OneStud();
    m.studs = 2;
    m.banjoStuds = 2;
    m.driverShaft = 30;
    m.studDriven = 50;
    m.studDriver = 20;
    m.stud2Driven = 45;
    m.stud2Driver = 40;
    m.leadscrew = 60;
    // Each link is half the teeth of its meshing pair at module 1: (30 + 50) / 2 = 40, (20 + 45) /
    // 2 = 32.5 and (40 + 60) / 2 = 50.
    m.driverToStud = 40;
    m.studToStud = 32.5;
    m.stud2Distance = 50;
    // The field that gives the leadscrew distance with one stud. No two-stud text below shows 70:
    // the reach of stud 1 is quoted from the clash's limit and excess instead.
    m.studDistance = 70;
    return m;
}

// One row: a mounting and a clash written by hand, with the words both functions must give for
// them. The clash need not be true of the mounting, since the wording alone is under test: the
// first row says 7.5 mm short although 50 + 93.5 is more than 100.
struct Case {
    const char* name;
    Mounting mounting;
    // Filled by position below: the kind, the teeth of the gear at fault, the millimetres it fails
    // by, the limit or the centres, then where needed the stud's number and the teeth of a second
    // gear. Values left off the end take their defaults, as in the row that does not name the stud
    // 2 gear, where the text falls back on the 40 of stud2Driver.
    Clash clash;
    std::string full;
    std::string brief; // "" where the brief form is the full one
};

// Some lengths in the words are computed from the clash: the slack left is 2 - 0.25 = 1.75 mm, and
// stud 1 of two can reach 25 - 5 = 20 mm at most or 80 + 10 = 90 mm at least. Others come straight
// from the mounting, such as the 93.5 mm of the one stud.
TEST(ClashText, EveryKindInFullAndInBrief) {
    using K = ClashKind;
    const Mounting one = OneStud();
    const Mounting two = TwoStuds();
    // Several kinds have more than one row, since the wording changes with the number of studs and
    // with the stud meant: "the stud" with one, "stud 1" or "stud 2" with two.
    const Case cases[] = {
        {"meshes short",
         one,
         {K::MeshesShort, 0, 7.5, 100},
         "the stud cannot be 50 mm from the driver shaft and 93.5 mm from the leadscrew with the "
         "centres 100 mm apart (7.5 mm short)",
         "the gears fall 7.5 mm short of the centres"},
        {"meshes over",
         one,
         {K::MeshesOver, 0, 10, 30},
         "the stud cannot be 50 mm from the driver shaft and 93.5 mm from the leadscrew with the "
         "centres 30 mm apart (10 mm over)",
         "the gears reach 10 mm beyond the centres"},
        {"nearer than stud-min",
         one,
         {K::StudTooNear, 0, 5, 25},
         "the stud would sit 93.5 mm from the leadscrew, 5 mm nearer than stud-min 25 mm",
         "the stud would sit 5 mm nearer than stud-min"},
        {"beyond stud-max",
         one,
         {K::StudTooFar, 0, 3.5, 90},
         "the stud would sit 93.5 mm from the leadscrew, 3.5 mm beyond stud-max 90 mm",
         "the stud would sit 3.5 mm beyond stud-max"},
        {"nearer than stud-driver-min",
         one,
         {K::StudTooNearDriver, 0, 4, 54},
         "the stud would sit 50 mm from the driver shaft, 4 mm nearer than stud-driver-min 54 mm",
         ""},
        {"no slack",
         one,
         {K::NoSlack, 0, 0.25, 2},
         "the meshes leave the banjo 1.75 mm of slack, 0.25 mm less than slack 2 mm",
         ""},
        {"stud gear on the leadscrew shaft",
         one,
         {K::FoulsLeadscrewShaft, 60, 3.5, 0},
         "stud gear 60 fouls the leadscrew shaft by 3.5 mm",
         ""},
        {"stud gear on the spindle shaft",
         one,
         {K::FoulsSpindleShaft, 50, 2, 0},
         "stud gear 50 fouls the spindle shaft by 2 mm",
         ""},
        {"less than a thousandth",
         one,
         {K::FoulsSpindleShaft, 50, 0.0004, 0},
         "stud gear 50 fouls the spindle shaft by less than 0.001 mm",
         ""},
        {"driver gear on the leadscrew shaft",
         one,
         {K::DriverGearFoulsLeadscrewShaft, 40, 1, 0},
         "driver gear 40 fouls the leadscrew shaft by 1 mm",
         ""},
        {"leadscrew gear on the spindle shaft",
         one,
         {K::LeadscrewGearFoulsSpindleShaft, 60, 4.5, 0},
         "leadscrew gear 60 fouls the spindle shaft by 4.5 mm",
         ""},
        {"driver and leadscrew gears touch",
         one,
         {K::GearsTouch, 40, 1.5, 0},
         "driver gear 40 fouls leadscrew gear 60 by 1.5 mm",
         ""},
        {"no idler", one, {K::NoIdler, 0, 0, 0}, "no gear of the set is free to be the idler", ""},
        {"driver gear not taken",
         one,
         {K::DriverGearNotAllowed, 40, 0, 0},
         "the driver shaft takes only 56",
         ""},
        {"a second stud needed",
         one,
         {K::NeedsTwoStuds, 0, 0, 0},
         "three reductions need a second stud, and the banjo has one",
         ""},
        {"two studs: meshes short",
         two,
         {K::MeshesShort, 0, 10, 100},
         "the studs cannot be 40 mm from the driver shaft, 32.5 mm apart and 50 mm from the "
         "leadscrew with the centres 100 mm apart (10 mm short)",
         "the gears fall 10 mm short of the centres"},
        {"two studs: meshes over",
         two,
         {K::MeshesOver, 0, 2, 10},
         "the studs cannot be 40 mm from the driver shaft, 32.5 mm apart and 50 mm from the "
         "leadscrew with the centres 10 mm apart (2 mm over)",
         "the gears reach 2 mm beyond the centres"},
        {"stud 2 nearer than stud-min",
         two,
         {K::StudTooNear, 0, 5, 55, 2},
         "stud 2 would sit 50 mm from the leadscrew, 5 mm nearer than stud-min 55 mm",
         "stud 2 would sit 5 mm nearer than stud-min"},
        {"stud 1 swung as far as it goes",
         two,
         {K::StudTooNear, 0, 5, 25, 1},
         "stud 1 can sit at most 20 mm from the leadscrew, 5 mm nearer than stud-min 25 mm",
         "stud 1 would sit 5 mm nearer than stud-min"},
        {"stud 1 swung as near as it comes",
         two,
         {K::StudTooFar, 0, 10, 80, 1},
         "stud 1 can sit no nearer than 90 mm to the leadscrew, 10 mm beyond stud-max 80 mm",
         "stud 1 would sit 10 mm beyond stud-max"},
        {"stud 2 beyond stud-max",
         two,
         {K::StudTooFar, 0, 10, 40, 2},
         "stud 2 would sit 50 mm from the leadscrew, 10 mm beyond stud-max 40 mm",
         "stud 2 would sit 10 mm beyond stud-max"},
        {"stud 1 nearer than stud-driver-min",
         two,
         {K::StudTooNearDriver, 0, 4, 44, 1},
         "stud 1 would sit 40 mm from the driver shaft, 4 mm nearer than stud-driver-min 44 mm",
         ""},
        {"stud 2 swung as far as it goes",
         two,
         {K::StudTooNearDriver, 0, 4, 34, 2},
         "stud 2 can sit at most 30 mm from the driver shaft, 4 mm nearer than stud-driver-min "
         "34 mm",
         ""},
        {"two studs: no slack",
         two,
         {K::NoSlack, 0, 1, 1},
         "the meshes leave the banjo 0 mm of slack, 1 mm less than slack 1 mm",
         ""},
        {"stud 1 gear on the leadscrew shaft",
         two,
         {K::FoulsLeadscrewShaft, 50, 3.5, 0, 1},
         "stud 1 gear 50 fouls the leadscrew shaft by 3.5 mm",
         ""},
        {"stud 2 gear on the spindle shaft",
         two,
         {K::FoulsSpindleShaft, 45, 2, 0, 2},
         "stud 2 gear 45 fouls the spindle shaft by 2 mm",
         ""},
        {"stud 1 gear on the stud 2 shaft",
         two,
         {K::FoulsStudShaft, 50, 1, 0, 1},
         "stud 1 gear 50 fouls the stud 2 shaft by 1 mm",
         ""},
        {"stud 2 gear on the stud 1 shaft",
         two,
         {K::FoulsStudShaft, 40, 1, 0, 2},
         "stud 2 gear 40 fouls the stud 1 shaft by 1 mm",
         ""},
        {"driver gear on the stud 2 shaft",
         two,
         {K::DriverGearFoulsStudShaft, 30, 1, 0, 2},
         "driver gear 30 fouls the stud 2 shaft by 1 mm",
         ""},
        {"leadscrew gear on the stud 1 shaft",
         two,
         {K::LeadscrewGearFoulsStudShaft, 60, 1, 0, 1},
         "leadscrew gear 60 fouls the stud 1 shaft by 1 mm",
         ""},
        {"two studs: driver gear on the leadscrew shaft",
         two,
         {K::DriverGearFoulsLeadscrewShaft, 30, 1.25, 0},
         "driver gear 30 fouls the leadscrew shaft by 1.25 mm",
         ""},
        {"two studs: leadscrew gear on the spindle shaft",
         two,
         {K::LeadscrewGearFoulsSpindleShaft, 60, 0.5, 0},
         "leadscrew gear 60 fouls the spindle shaft by 0.5 mm",
         ""},
        {"two studs: driver and leadscrew gears touch",
         two,
         {K::GearsTouch, 30, 3, 0},
         "driver gear 30 fouls leadscrew gear 60 by 3 mm",
         ""},
        {"the stud gears touch",
         two,
         {K::StudGearsTouch, 50, 2, 0, 1, 40},
         "stud 1 gear 50 fouls stud 2 gear 40 by 2 mm",
         ""},
        {"driver gear on the stud 2 gear",
         two,
         {K::DriverGearFoulsStudGear, 30, 2, 0, 2, 45},
         "driver gear 30 fouls stud 2 gear 45 by 2 mm",
         ""},
        {"the stud 2 gear not named: S4",
         two,
         {K::DriverGearFoulsStudGear, 30, 2, 0, 2},
         "driver gear 30 fouls stud 2 gear 40 by 2 mm",
         ""},
        {"stud 1 gear on the leadscrew gear",
         two,
         {K::StudGearFoulsLeadscrewGear, 20, 2, 0, 1},
         "stud 1 gear 20 fouls leadscrew gear 60 by 2 mm",
         ""},
    };
    // A set, so that a kind with several rows counts once. The last check compares its size with
    // the value of NeedsTwoStuds plus one, which is the number of kinds only while that enumerator
    // is the last and the values run from 0 without gaps. A new kind goes in before it, and the
    // check then fails until a row uses it.
    std::set<ClashKind> kinds;
    for (const Case& c : cases) {
        kinds.insert(c.clash.kind);
        EXPECT_EQ(ClashText(c.mounting, c.clash, '.'), c.full) << c.name;
        // An empty brief stands for the full text, so kinds without a shorter form still go
        // through BriefClashText.
        EXPECT_EQ(BriefClashText(c.mounting, c.clash, '.'), c.brief.empty() ? c.full : c.brief)
            << c.name;
    }
    // Every kind is in the table, so a kind added has its words here too.
    EXPECT_EQ(kinds.size(), std::size_t(ClashKind::NeedsTwoStuds) + 1);
}

// The separator has to reach each length in a text: the full form has two with decimals, 93,5 and
// 3,5, while the whole 90 has none to show.
TEST(ClashText, LengthsWithTheSeparatorGiven) {
    const Mounting one = OneStud();
    const Clash far{ClashKind::StudTooFar, 0, 3.5, 90};
    EXPECT_EQ(ClashText(one, far, ','),
              "the stud would sit 93,5 mm from the leadscrew, 3,5 mm beyond stud-max 90 mm");
    EXPECT_EQ(BriefClashText(one, far, ','), "the stud would sit 3,5 mm beyond stud-max");
    // 0.0001 mm would round to 0 at three decimals and read as no shortfall at all. The words used
    // instead hold a number of their own, whose separator must change too: 0,001.
    const Clash tiny{ClashKind::MeshesShort, 0, 0.0001, 100};
    EXPECT_EQ(BriefClashText(one, tiny, ','),
              "the gears fall less than 0,001 mm short of the centres");
}

} // namespace
} // namespace morrick
