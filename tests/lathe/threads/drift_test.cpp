// The drift of a train: how far the cut thread runs from the wanted one over a length.
#include "TestSupport.h"
#include "threads/Drift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace morrick {
namespace {

TEST(Drift, OverTheThreadsOwnLengthOrTheOneGiven) {
    // 8 TPI through 127 / 40 cuts 25.4 TPI, 1 mm; 40 / 32 cuts 10 TPI.
    Train mm = test::Simple(127, 40);
    mm.tpi = 25.4;
    mm.error = 1; // only 0 matters: an exact train drifts 0
    Train inch = test::Simple(40, 32);
    inch.tpi = 10;
    inch.error = 1;
    const std::optional<DriftLength> byThread;
    struct Case {
        const char* name;
        Train train;
        ChartThread thread;
        std::optional<DriftLength> over;
        std::string text;
    };
    const Case cases[] = {
        // 1 mm cut for 0.999 mm: 0.1 % long, 0.1 mm over 100 mm.
        {"a long metric pitch", mm, {0.999, true}, byThread, "+0.1 mm"},
        {"a short metric pitch", mm, {1.002, true}, byThread, "-0.2 mm"},
        {"over 50 mm", mm, {0.999, true}, DriftLength{50, false}, "+0.05 mm"},
        {"over 2 inches, in mm", mm, {0.999, true}, DriftLength{2, true}, "+0.051 mm"},
        // 10 TPI cut for 10.15 TPI: the pitch 1.5 % long, 15 thou over an inch.
        {"a long inch pitch", inch, {10.15, false}, byThread, "+15 thou"},
        {"a short inch pitch", inch, {9.99, false}, byThread, "-1 thou"},
        {"over 100 mm, in thou", inch, {10.15, false}, DriftLength{100, false}, "+59.06 thou"},
        // A module of 0.318 is a pitch of 0.99903 mm.
        {"a module in mm", mm, {0.318, true, true}, byThread, "+0.097 mm"},
    };
    for (const Case& c : cases) {
        const DriftLength over = DriftLengthFor(c.thread, c.over);
        EXPECT_EQ(DriftText(Drift(c.train, c.thread, over), c.thread.metric, '.'), c.text)
            << c.name;
    }
    Train exact = mm;
    exact.error = 0;
    EXPECT_EQ(Drift(exact, {0.999, true}, {100, false}), 0);
    EXPECT_EQ(DriftText(0, false, ','), "0 thou");
    EXPECT_EQ(DriftText(-0.0001, true, ','), "0 mm");
    EXPECT_EQ(DriftText(1.23456, true, ','), "+1,235 mm");
    EXPECT_EQ(DriftText(1.0 / 0.0, false, '.'), "");
    // Beyond a row of fixed digits the general format; beyond a 64-bit real no number at all.
    EXPECT_EQ(DriftText(-1e20, false, '.'), "-1E20 thou");
    EXPECT_EQ(DriftText(999999999999.9, true, '.'), "+999999999999.9 mm");
    EXPECT_EQ(DriftText(1.5e300, true, ','), "+1,5E300 mm");
    Train slow = inch;
    slow.tpi = 1e-300; // a thread of 1E10 TPI cut at 1E-300 TPI: 1E313 thou over an inch
    EXPECT_TRUE(std::isinf(Drift(slow, {1e10, false}, {1, true})));
    EXPECT_EQ(DriftText(Drift(slow, {1e10, false}, {1, true}), false, '.'), "");
}

TEST(Drift, LengthsAsTyped) {
    struct Case {
        const char* text;
        std::optional<double> value;
        bool inches;
    };
    const Case cases[] = {
        {"50mm", 50, false}, {"2in", 2, true},     {"0.5in", 0.5, true}, {"1e2mm", 100, false},
        {"50", {}, false},   {"mm", {}, false},    {"0mm", {}, false},   {"-2in", {}, false},
        {"2 in", {}, false}, {"2inch", {}, false}, {"x mm", {}, false},  {"1E400mm", {}, false},
    };
    for (const Case& c : cases) {
        const std::optional<DriftLength> length = ParseDriftLength(c.text, '.');
        ASSERT_EQ(length.has_value(), c.value.has_value()) << c.text;
        if (length) {
            EXPECT_EQ(length->value, *c.value) << c.text;
            EXPECT_EQ(length->inches, c.inches) << c.text;
        }
    }
    struct Range {
        DriftLength length;
        bool cuttable;
    };
    const Range ranges[] = {
        {{0.01, false}, true},     {{0.0099, false}, false}, {{10000, false}, true},
        {{10000.1, false}, false}, {{393.7, true}, true},    {{393.71, true}, false},
        {{0.0004, true}, true},    {{0.0003, true}, false},
    };
    for (const Range& r : ranges)
        EXPECT_EQ(InDriftLengthRange(r.length), r.cuttable)
            << r.length.value << (r.length.inches ? " in" : " mm");
    EXPECT_EQ(DriftLengthRange(','), "give a length from 0,01 mm to 10 m");
    EXPECT_EQ(DriftHeading({}, '.'), "Drift per 100 mm / 1 in");
    EXPECT_EQ(DriftHeading(DriftLength{2.5, true}, ','), "Drift per 2,5 in");
    EXPECT_EQ(DriftHeading(DriftLength{50, false}, '.'), "Drift per 50 mm");
}

} // namespace
} // namespace morrick
