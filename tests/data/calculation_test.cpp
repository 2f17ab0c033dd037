/*
 * Checks how CollectCalcInput turns the text fields of a calculation into numbers, and in what
 * order it does so. Most tests pass callbacks that log to a shared step list, so a test can
 * compare both the converted values and how far the collection got before a failure. The last two
 * tests leave out the ratio callback and let the ratios come from a real file on disk.
 */
#include "Calculation.h"

#include "DataFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morrick {
namespace {

// Records the order in which a calculation touches the results area and the ratio file.
class CollectCalcInputTest : public ::testing::Test {
protected:
    // Slots count from 1. The first three hold different spellings: plain decimal, hexadecimal
    // with a $ sign ($1E is 1 * 16 + 14 = 30), and a leading space.
    CollectCalcInputTest() {
        for (int slot = 1; slot <= kGearSlots; ++slot)
            fields.gears[slot] = "1";
        fields.gears[1] = "40";
        fields.gears[2] = "$1E";
        fields.gears[3] = " 60";
    }

    TCalcInput Collect() {
        return CollectCalcInput(
            fields, [this] { steps.push_back("clear"); },
            [this](std::string_view countText) {
                steps.push_back("ratios " + std::string(countText));
                return test::Ratios({0.5, 1});
            });
    }

    CalcFields fields;
    std::vector<std::string> steps;
};

TEST_F(CollectCalcInputTest, ConvertsEveryField) {
    fields.lead = "8";
    fields.required = " 12.5 ";
    fields.maxError = "0.5";
    fields.ratioCount = " 7";
    const TCalcInput input = Collect();
    // One of the two spaces before the 7 comes from the log label, the other from the field: the
    // count text reaches the loader untrimmed.
    EXPECT_EQ(steps, (std::vector<std::string>{"clear", "ratios  7"}));
    EXPECT_EQ(input.leadTpi, 8);
    EXPECT_EQ(input.requiredTpi, 12.5);
    EXPECT_EQ(input.maxError, 0.5);
    EXPECT_FALSE(input.metricThread);
    EXPECT_EQ(input.gears[1], 40);
    EXPECT_EQ(input.gears[2], 30);
    EXPECT_EQ(input.gears[3], 60);
    EXPECT_EQ(input.gears[24], 1);
    // Two is the size of the loader's set, not the 7 asked for in the field.
    EXPECT_EQ(input.ratios.count, 2);
    EXPECT_EQ(input.ratios.ratio[1], 0.5);
}

TEST_F(CollectCalcInputTest, MetricLeadscrewAndThreadAreTurnsPerInch) {
    fields.lead = "2";
    fields.metricLead = true;
    fields.required = "1.5";
    fields.metricThread = true;
    const TCalcInput input = Collect();
    // 25.4 / 2 gives 12.7 turns per inch. The division is done in extended precision and rounded
    // once to double, since the comparison is exact and a plain double division could differ in
    // the last bit.
    EXPECT_EQ(input.leadTpi, static_cast<double>(25.4L / 2.0L));
    EXPECT_EQ(input.requiredTpi, static_cast<double>(25.4L / 1.5L));
    EXPECT_TRUE(input.metricThread);
}

// Each failure stops the collection where it happens; what was done before stays done.
TEST_F(CollectCalcInputTest, StopsAtTheFirstFailingStep) {
    // The expected steps pin the order: the lead is converted before anything is cleared, gears
    // and the required pitch after clearing but before the ratios, the maximum error after them. A
    // gear may start with a space but not end with one.
    const struct {
        const char* field;
        std::string text;
        bool metric;
        const char* message;
        std::vector<std::string> steps;
    } cases[] = {
        {"lead", "8,5", false, "'8,5' is not a valid floating point value", {}},
        {"lead", "", false, "'' is not a valid floating point value", {}},
        {"lead", "0", true, "Floating point division by zero", {}},
        {"lead", "1E400", false, "Floating point overflow", {}},
        {"gear", "", false, "'' is not a valid integer value", {"clear"}},
        {"gear", "30 ", false, "'30 ' is not a valid integer value", {"clear"}},
        {"required", "x", false, "'x' is not a valid floating point value", {"clear"}},
        // The thread's metric conversion comes after the ratios are read.
        {"required", "0", true, "Floating point division by zero", {"clear", "ratios 1"}},
        {"maxError", "", false, "'' is not a valid floating point value", {"clear", "ratios 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        // Starting from fresh defaults leaves the field under test as the only bad one. The
        // default count text is what logs as "ratios 1".
        fields = CalcFields{};
        fields.gears.fill("40");
        steps.clear();
        const std::string field = c.field;
        if (field == "lead") {
            fields.lead = c.text;
            fields.metricLead = c.metric;
        } else if (field == "gear") {
            fields.gears[5] = c.text;
        } else if (field == "required") {
            fields.required = c.text;
            fields.metricThread = c.metric;
        } else {
            fields.maxError = c.text;
        }
        EXPECT_FAILURE(Collect(), c.message);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(CollectCalcInputTest, RatioFailureStopsTheCollection) {
    // The loader only throws, so its return type has to be spelled out; it would otherwise be
    // deduced as void.
    EXPECT_FAILURE(CollectCalcInput(
                       fields, [this] { steps.push_back("clear"); },
                       [](std::string_view) -> TRatioSet { throw Failure("File not found"); }),
                   "File not found");
    EXPECT_EQ(steps, std::vector<std::string>{"clear"});
}

// Without a loader of its own, the calculation reads the ratio file in the working directory.
class CollectFromFileTest : public test::DataDirTest {};

TEST_F(CollectFromFileTest, ReadsTheRatiosFromTheRatioFile) {
    // The 9 on the first line is not taken as a ratio. With a count of 2, reading stops after
    // 0.75, so the final 2 is left out and slot 3 stays 0.
    test::WriteBytes("quickbox.txt", "9\r\n0.5\r\n0.75\r\n2\r\n");
    CalcFields fields;
    fields.gears.fill("40");
    fields.ratioCount = "2";
    int cleared = 0;
    const TCalcInput input = CollectCalcInput(fields, [&] { ++cleared; });
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(input.ratios.count, 2);
    EXPECT_EQ(input.ratios.ratio[1], 0.5);
    EXPECT_EQ(input.ratios.ratio[2], 0.75);
    EXPECT_EQ(input.ratios.ratio[3], 0);
}

TEST_F(CollectFromFileTest, MissingRatioFileAfterClearing) {
    CalcFields fields;
    fields.gears.fill("40");
    int cleared = 0;
    EXPECT_FAILURE(CollectCalcInput(fields, [&] { ++cleared; }), "File not found");
    // The results are already cleared when the missing file is noticed.
    EXPECT_EQ(cleared, 1);
}

} // namespace
} // namespace morrick
