#include "chart/ChartSheet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace morrick {
namespace {

TEST(ChartHeading, NamesTheLatheAsTypedAndAsRead) {
    CalcFields fields;
    fields.lead = "2,5";
    fields.metricLead = true;
    fields.maxError = "0.5";
    TCalcInput lathe;
    lathe.gears = test::Gears({20, 1, 127, 0, -5, 30});
    lathe.ratios = test::Ratios({0.5, 2.0 / 3, 1});
    lathe.ratios.count = 2; // the third takes no part
    EXPECT_EQ(ChartHeading(fields, &lathe, ','),
              "Threading chart.  Leadscrew 2,5 mm pitch.  Gears 20 127 30.  Gearbox 0,5 "
              "0,666666666666667.  Error limit 0.5 %.");
    fields.metricLead = false;
    lathe.ratios.count = 0;
    EXPECT_EQ(
        ChartHeading(fields, &lathe, '.'),
        "Threading chart.  Leadscrew 2,5 TPI.  Gears 20 127 30.  Gearbox.  Error limit 0.5 %.");
    EXPECT_EQ(ChartHeading(fields, nullptr, '.'), "Threading chart.");
}

TEST(TrainDrawing, OnTheBanjoWhenThereIsOneElseInMeshOrder) {
    const auto gears = test::Gears({20, 25, 40, 50, 60});
    const TrainLayout plain = TrainDrawing(test::Simple(60, 40), gears, nullptr, '.');
    EXPECT_FALSE(plain.onLathe);
    ASSERT_EQ(plain.gears.size(), 3u); // the idler the set can spare: 20 teeth
    EXPECT_EQ(plain.gears[1].teeth, 20);

    BanjoGeometry banjo;
    banjo.module = 1;
    banjo.centres = 90;
    banjo.studMin = 20;
    banjo.studMax = 80;
    banjo.spindleShaft = 10;
    banjo.leadscrewShaft = 10;
    const TrainLayout mounted = TrainDrawing(test::Compound(50, 60, 25, 40), gears, &banjo, ',');
    EXPECT_TRUE(mounted.onLathe);
    EXPECT_EQ(mounted.gears.size(), 4u);
}

} // namespace
} // namespace morrick
