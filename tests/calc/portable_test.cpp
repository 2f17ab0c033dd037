// The standard library functions Portable.h fills in where a toolchain lacks them: the same
// texts and values in every build.
#include "Portable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>

namespace morrick {
namespace {

TEST(Portable, ShortestTextIsStdToCharsText) {
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {1.5, "1.5"},
        {0.5, "0.5"},
        {100, "100"},
        {123456, "123456"},
        {1e5, "1e+05"}, // scientific is one shorter
        {1e15, "1e+15"},
        {120000, "120000"}, // a tie goes to fixed
        {0.001, "0.001"},   // a tie
        {0.0001, "1e-04"},  // one shorter
        {1e-5, "1e-05"},
        {0.00012, "0.00012"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.25, "-2.25"},
        {0.0, "0"},
        {-0.0, "-0"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {DBL_MIN, "2.2250738585072014e-308"},
        {DBL_TRUE_MIN, "5e-324"},
        {9007199254740993.0, "9007199254740992"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortestText(c.x), c.text);
        EXPECT_EQ(ShortestTextByPrintf(c.x), c.text);
    }
}

TEST(Portable, ReadCDoubleRoundsCorrectlyAndBitCastKeepsTheBits) {
    EXPECT_EQ(ReadCDouble("1.5"), 1.5);
    EXPECT_EQ(ReadCDouble("-1e-3"), -0.001);
    EXPECT_EQ(ReadCDouble("0.1"), 0.1);
    EXPECT_EQ(ReadCDouble("2.2250738585072011e-308"), 2.2250738585072011e-308);
    EXPECT_EQ(ReadCDouble("9007199254740993"), 9007199254740992.0); // a tie to even
    // Halfway between 1 and the next real, and a little above it.
    EXPECT_EQ(ReadCDouble("1.00000000000000011102230246251565404236316680908203125"), 1.0);
    EXPECT_EQ(ReadCDouble("1.000000000000000111022302462515654042363166809082031250001"),
              1.0000000000000002);
    EXPECT_EQ(BitCast<std::uint64_t>(1.5), 0x3FF8000000000000u);
    EXPECT_EQ(BitCast<double>(std::uint64_t(0x8000000000000000u)), 0.0);
    static_assert(BitCast<std::uint32_t>(1.0f) == 0x3F800000u);
}

} // namespace
} // namespace morrick
