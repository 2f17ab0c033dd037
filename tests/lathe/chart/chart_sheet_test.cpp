/*
 * Pins the exact wording of the chart's headings and the shape of its train drawing. The heading
 * tests feed typed fields and a small lathe to ChartHeading and ChartSheetHeading and compare
 * whole strings, so a change of spacing or punctuation fails them. The drawing test calls
 * TrainDrawing without and then with a banjo and looks at the layout's gears and its onLathe flag.
 */
#include "chart/ChartSheet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace morrick {
namespace {

TEST(ChartHeading, NamesTheLatheAsTypedAndAsRead) {
    CalcFields fields;
    fields.lead = "2,5";
    fields.metricLead = true;
    fields.maxError = "0.5";
    TCalcInput lathe;
    // Counts of 1, 0 and -5 are missing from the expected text, which lists just 20, 127 and 30 in
    // slot order.
    lathe.gears = test::Gears({20, 1, 127, 0, -5, 30});
    lathe.ratios = test::Ratios({0.5, 2.0 / 3, 1});
    lathe.ratios.count = 2; // the third takes no part
    // The separator applies to the lathe's ratios alone: 0.5 becomes "0,5" and 2/3 is written to
    // 15 digits, while the typed error limit keeps its point.
    EXPECT_EQ(ChartHeading(fields, &lathe, ','),
              "Threading chart.  Leadscrew 2,5 mm pitch.  Gears 20 127 30.  Gearbox 0,5 "
              "0,666666666666667.  Error limit 0.5 %.");
    fields.metricLead = false;
    // With a count of 0 the gearbox sentence stays but lists nothing, though the ratio values are
    // still in the array.
    lathe.ratios.count = 0;
    EXPECT_EQ(
        ChartHeading(fields, &lathe, '.'),
        "Threading chart.  Leadscrew 2,5 TPI.  Gears 20 127 30.  Gearbox.  Error limit 0.5 %.");
    EXPECT_EQ(ChartHeading(fields, nullptr, '.'), "Threading chart.");
}

// The sheet's title states the leadscrew, the starts and the error limit as typed; the lathe
// below it is ChartHeading's gears and gearbox.
TEST(ChartSheetHeading, StatesLeadscrewStartsAndErrorLimit) {
    const struct {
        const char* lead;
        bool metric;
        const char* maxError;
        // The title names the starts when the threads agree on a number above 1: {3, 3} gives "3
        // starts", while {1, 1}, {2, 3} and an empty list give none.
        std::vector<std::int32_t> starts; // of each thread charted
        // When set, this adds a last sentence to the lathe line, not to the title.
        std::optional<std::int32_t> changes;
        const char* title;
        const char* lathe;
    } cases[] = {
        {"8",
         false,
         "0.5",
         {1, 1},
         {},
         "Threading chart: 8 TPI leadscrew, within 0.5 %",
         "Gears 20 127 30.  Gearbox 0,5 1."},
        {"2",
         true,
         "1",
         {1},
         {},
         "Threading chart: 2 mm leadscrew, within 1 %",
         "Gears 20 127 30.  Gearbox 0,5 1."},
        {"2,5",
         true,
         "0.05",
         {3, 3},
         23,
         "Threading chart: 2,5 mm leadscrew, 3 starts, within 0.05 %",
         "Gears 20 127 30.  Gearbox 0,5 1.  23 gear changes."},
        // Starts that differ from thread to thread are no one number to state.
        {"4",
         false,
         "2",
         {2, 3},
         {},
         "Threading chart: 4 TPI leadscrew, within 2 %",
         "Gears 20 127 30.  Gearbox 0,5 1."},
        {"8",
         false,
         "0.5",
         {},
         {},
         "Threading chart: 8 TPI leadscrew, within 0.5 %",
         "Gears 20 127 30.  Gearbox 0,5 1."},
    };
    TCalcInput lathe;
    lathe.gears = test::Gears({20, 127, 30});
    lathe.ratios = test::Ratios({0.5, 1});
    for (const auto& c : cases) {
        CalcFields fields;
        fields.lead = c.lead;
        fields.metricLead = c.metric;
        fields.maxError = c.maxError;
        std::vector<ChartThread> threads;
        for (std::int32_t starts : c.starts)
            threads.push_back({1.5, true, false, starts});
        const SheetHeading heading = ChartSheetHeading(fields, &lathe, threads, ',', c.changes);
        EXPECT_EQ(heading.title, c.title);
        EXPECT_EQ(heading.lathe, c.lathe);
    }
    // Blank fields and no lathe leave the bare title, with no dangling colon or unit.
    const SheetHeading none = ChartSheetHeading({}, nullptr, {}, '.');
    EXPECT_EQ(none.title, "Threading chart");
    EXPECT_EQ(none.lathe, "");
}

TEST(TrainDrawing, OnTheBanjoWhenThereIsOneElseInMeshOrder) {
    const auto gears = test::Gears({20, 25, 40, 50, 60});
    const TrainLayout plain = TrainDrawing(test::Simple(60, 40), gears, nullptr, '.');
    EXPECT_FALSE(plain.onLathe);
    // ASSERT rather than EXPECT, since the next check indexes the second gear.
    ASSERT_EQ(plain.gears.size(), 3u); // the idler the set can spare: 20 teeth
    EXPECT_EQ(plain.gears[1].teeth, 20);

    BanjoGeometry banjo;
    banjo.module = 1;
    banjo.centres = 90;
    banjo.studMin = 20;
    banjo.studMax = 80;
    banjo.spindleShaft = 10;
    banjo.leadscrewShaft = 10;
    // All four gears of this compound train are in the set, and the mounted layout holds just
    // those, with no idler.
    const TrainLayout mounted = TrainDrawing(test::Compound(50, 60, 25, 40), gears, &banjo, ',');
    EXPECT_TRUE(mounted.onLathe);
    EXPECT_EQ(mounted.gears.size(), 4u);
}

} // namespace
} // namespace morrick
