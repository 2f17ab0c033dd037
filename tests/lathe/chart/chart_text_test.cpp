// The chart's words shared by its CSV and threadcalc's JSON.
#include "chart/ChartText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace morrick {
namespace {

TEST(UnitName, NamesAPitchATpiAModuleAndADiametralPitch) {
    const struct {
        ChartThread thread;
        std::string_view unit;
    } cases[] = {
        {{1.5, true, false}, "mm"},
        {{11, false, false}, "TPI"},
        {{1.5, true, true}, "mod"},
        {{20, false, true}, "DP"},
        {{1.5, true, false, 3, "M10x1.5"}, "mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitName(c.thread), c.unit) << c.thread.size;
}

// The Cuts cell (the sixth) of a row whose train cuts the TPI given: the pitch, and with several
// starts the lead the train is set for first, both in the row's unit, each cut as the chart cuts
// a figure, with the separator given.
TEST(ChartCells, CutsTheLeadThenThePitchOfEachStart) {
    const struct {
        ChartThread thread;
        double tpi; // the lead the train cuts
        char separator;
        std::string_view cuts;
    } cases[] = {
        {{1.5, true, false}, 25.4 / 1.5, '.', "1.5 mm"},
        {{1.5, true, false, 3}, 25.4 / 4.5, '.', "4.5 mm lead, 3 starts of 1.5 mm"},
        {{1.25, true, false, 2}, 25.4 / 2.5, ',', "2,5 mm lead, 2 starts of 1,25 mm"},
        {{8, false, false, 2}, 4, '.', "4 TPI lead, 2 starts of 8 TPI"},
        {{8, false, false, 3}, 8.0 / 3, '.', "2.666 TPI lead, 3 starts of 8 TPI"},
        // A module is cut in mm, a diametral pitch in TPI.
        {{1, true, true, 2}, 25.4 / 6.2832, '.', "6.283 mm lead, 2 starts of 3.141 mm"},
        {{20, false, true, 4}, 20 / 3.14159265 / 4, '.', "1.591 TPI lead, 4 starts of 6.366 TPI"},
    };
    for (const auto& c : cases) {
        ChartRow row;
        row.thread = c.thread;
        Train train;
        train.driven1 = 127;
        train.driver1 = 60;
        train.ratioSlot = 1;
        train.ratio = 1;
        train.tpi = c.tpi;
        row.best = train;
        const std::vector<std::string> cells = ChartCells(row, "1", c.separator);
        ASSERT_GT(cells.size(), 5u);
        EXPECT_EQ(cells[5], c.cuts) << c.cuts;
    }
}

TEST(StartsHeading, NamesTheStartsOnlyWhenThereAreSeveral) {
    EXPECT_EQ(StartsHeading(1), "");
    EXPECT_EQ(StartsHeading(2),
              "Threads of 2 starts: each train is set for the lead, 2 x the pitch.");
    EXPECT_EQ(StartsHeading(100),
              "Threads of 100 starts: each train is set for the lead, 100 x the pitch.");
    std::vector<ChartRow> rows(2);
    EXPECT_EQ(ChartStarts(rows), 1);
    EXPECT_EQ(ChartStarts({}), 1);
    rows[1].thread.starts = 3;
    EXPECT_EQ(ChartStarts(rows), 3);
}

} // namespace
} // namespace morrick
