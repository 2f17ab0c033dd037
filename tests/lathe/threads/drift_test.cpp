// The drift of a train: how far the cut thread runs from the wanted one over a length.
#include "TestSupport.h"
#include "threads/Drift.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(DriftText(-1e20, false, '.'), "-100000000000000000000 thou");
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
    EXPECT_EQ(DriftHeading({}, '.'), "Drift per 100 mm / 1 in");
    EXPECT_EQ(DriftHeading(DriftLength{2.5, true}, ','), "Drift per 2,5 in");
    EXPECT_EQ(DriftHeading(DriftLength{50, false}, '.'), "Drift per 50 mm");
}

} // namespace
} // namespace morrick
