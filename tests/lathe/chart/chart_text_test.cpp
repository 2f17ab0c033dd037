// The chart's words shared by its CSV and threadcalc's JSON.
#include "chart/ChartText.h"

#include <gtest/gtest.h>

#include <string_view>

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

} // namespace
} // namespace morrick
