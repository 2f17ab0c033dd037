// The listing kept as records: the lines the records make again against the text the listing
// writes, byte for byte, over random lathes and the odd ones, faults included.
#include "Failure.h"
#include "Fixtures.h"
#include "RandomLathe.h"
#include "ResultText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {
namespace {

// Leaves KeepsRecords as the base class has it, so its bytes are the listing as written directly,
// the reference for the records.
class TextCollector final : public TextSink {
public:
    void Write(std::string_view text) override { bytes.append(text); }
    std::string bytes;
};

// Keeps the trains as records, in order with the blocks of text, and makes the whole text
// again from them afterwards.
class RecordCollector final : public TextSink {
public:
    // Answering true makes the run hand over trains through Keep. The shared pointer is held
    // because Text needs the line maker after the run has returned.
    bool KeepsRecords(const std::shared_ptr<const ListingLines>& made) override {
        ++asked;
        lines = made;
        return true;
    }
    void Write(std::string_view text) override { parts.push_back({std::string(text), {}}); }
    // The records are copied, as a span owns nothing and the records behind it may not outlive the
    // call.
    void Keep(std::span<const TrainRecord> records) override {
        parts.push_back({{}, {records.begin(), records.end()}});
        kept += static_cast<std::int64_t>(records.size());
    }

    // Replays the parts in the order they came. The `false` pass makes the train line and the
    // `true` pass the ratio line, and the line end is added here because WriteLine's result covers
    // the line alone. With no records, lines is not touched and may still be null.
    std::string Text() const {
        std::string text;
        for (const Part& part : parts) {
            text += part.text;
            for (const TrainRecord record : part.records)
                for (const bool ratioLine : {false, true}) {
                    char line[kTrainLineRoom];
                    text.append(line, lines->WriteLine(record, ratioLine, line));
                    text += '\n';
                }
        }
        return text;
    }

    // One of the two members is filled and the other left empty, so a single vector keeps blocks
    // of text and groups of records in sequence.
    struct Part {
        std::string text;
        std::vector<TrainRecord> records;
    };
    std::vector<Part> parts;
    std::shared_ptr<const ListingLines> lines;
    int asked = 0;
    std::int64_t kept = 0;
};

// The -1 remains when the run threw, so two runs that fault compare equal in matches, and the
// failure text tells them apart.
struct Outcome {
    std::int32_t matches = -1;
    std::optional<std::string> failure;
};

Outcome Run(const TCalcInput& input, char separator, TextSink& sink, std::string_view lineEnd) {
    Outcome outcome;
    try {
        outcome.matches = FindGearTrains(input, separator, sink, lineEnd);
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    }
    return outcome;
}

// The listing written as text and kept as records: the same bytes, the same count or fault;
// every train a record unless a fault stopped the run.
void ExpectSameListing(const TCalcInput& input, char separator) {
    TextCollector written;
    const Outcome plain = Run(input, separator, written, "\n");
    RecordCollector kept;
    const Outcome records = Run(input, separator, kept, "\n");
    ASSERT_EQ(kept.asked, 1);
    ASSERT_EQ(records.failure, plain.failure);
    ASSERT_EQ(records.matches, plain.matches);
    // After a fault the count is still -1 and cannot be held against the number of records. The
    // bytes are compared all the same, so the lines before the fault must agree.
    if (!plain.failure) {
        ASSERT_EQ(kept.kept, plain.matches);
    }
    const std::string made = kept.Text();
    // The sizes come first because std::mismatch below gets no end for the second text and would
    // read past it if that were shorter.
    ASSERT_EQ(made.size(), written.bytes.size());
    // Reports the place of the first difference instead of printing both texts, which can be
    // thousands of lines long.
    ASSERT_TRUE(made == written.bytes)
        << "the first difference at byte "
        << std::mismatch(made.begin(), made.end(), written.bytes.begin()).first - made.begin();
}

TEST(ListingLines, RecordsMakeTheListingsLinesOfRandomLathes) {
    test::ForRandomCases(34000, 200, [](test::CaseMaker& maker, std::uint64_t seed) {
        SCOPED_TRACE("MORRICK_SEED=" + std::to_string(seed));
        TCalcInput input;
        switch (maker.Int(0, 5)) {
        case 0:
        case 1:
            input = maker.MakeTyped();
            break;
        case 2:
            input = maker.MakeNearThreshold();
            break;
        case 3:
            input = maker.MakeOverflowing();
            break;
        case 4:
            input = maker.MakeDividingByZero();
            break;
        default: // a large error over most of a gear set: listings of thousands of trains
            input = maker.Basic();
            input.gears = maker.GearSet(maker.Int(6, 12));
            input.maxError = maker.Pick<double>({50, 1000});
            break;
        }
        SCOPED_TRACE(test::Show(input));
        ExpectSameListing(input, maker.Chance(0.5) ? '.' : ',');
    });
}

struct LatheCase {
    const char* name;
    TCalcInput input;
    char separator;
};

// Slots count from 1: 40, 50, 20 and 60 lie in slots 1 to 4, and OnlyTrainsOfTheRunHaveRecords
// depends on these places. 40 50 over 20 60 multiplies the leadscrew's TPI by 6.667, which takes 8
// to 13.33.
TCalcInput FourGears(double lead, double required, bool metric, double maxError) {
    TCalcInput input;
    input.leadTpi = lead;
    input.requiredTpi = required;
    input.metricThread = metric;
    input.maxError = maxError;
    input.gears[1] = 40;
    input.gears[2] = 50;
    input.gears[3] = 20;
    input.gears[4] = 60;
    input.ratios.count = 1;
    input.ratios.ratio[1] = 1;
    return input;
}

TCalcInput Boxford(double required, double maxError) {
    TCalcInput input = test::BoxfordLathe();
    input.requiredTpi = required;
    input.maxError = maxError;
    return input;
}

TEST(ListingLines, RecordsMakeTheListingsLinesOfOddLathes) {
    // With a leadscrew of 0 each train is 0 TPI and 100 % off, well within 1000 %. The metric case
    // then faults on turning 0 TPI into a pitch, while the inch case needs no pitch and lists its
    // trains.
    const LatheCase cases[] = {
        {"one train", FourGears(8, 13.33, false, 1), '.'},
        {"no match: a note only", FourGears(8, 99, false, 1), '.'},
        {"the Boxford within 5 %, the notes after the trains", Boxford(10, 5), ','},
        {"metric, exact trains", Boxford(MetricToTpi(1.25), 0.01), '.'},
        {"a leadscrew of 0 for a metric thread: the first train fails",
         FourGears(0, 12, true, 1000), '.'},
        {"a leadscrew of 0 for an inch thread", FourGears(0, 12, false, 1000), '.'},
        {"a negative leadscrew", FourGears(-8, -13.33, false, 1), '.'},
        {"a huge leadscrew: every visit checked, then an overflow",
         FourGears(1e305, 1e305 / 6, false, 1000), '.'},
    };
    for (const LatheCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameListing(c.input, c.separator);
    }
}

TEST(ListingLines, ARecordMakesTheTrainLineAndTheRatioLine) {
    RecordCollector kept;
    ASSERT_EQ(FindGearTrains(FourGears(8, 13.33, false, 1), '.', kept, "\n"), 1);
    EXPECT_EQ(kept.Text(), "Driven gears  40  50  Driver gears  20  60    TPI   13.33    error %  "
                           "0.025\nGear ratio 1\n");
    EXPECT_EQ(kept.kept, 1);
}

// Other line ends: the sink is not asked and gets the text as ever.
TEST(ListingLines, LinesEndingOtherwiseComeAsText) {
    for (const std::string_view lineEnd : {"\r\n", "", "\n\n"}) {
        RecordCollector kept;
        ASSERT_EQ(FindGearTrains(FourGears(8, 13.33, false, 1), '.', kept, lineEnd), 1);
        // Text adds "\n" after each line it makes, so records could not give back these line ends.
        // The run must not even ask, and the whole listing arrives through Write.
        EXPECT_EQ(kept.asked, 0);
        EXPECT_EQ(kept.kept, 0);
        EXPECT_EQ(kept.Text(), "Driven gears  40  50  Driver gears  20  60    TPI   13.33    "
                               "error %  0.025" +
                                   std::string(lineEnd) + "Gear ratio 1" + std::string(lineEnd));
    }
}

// A train the run's input does not list has no record: its lines could not be made again.
TEST(ListingLines, OnlyTrainsOfTheRunHaveRecords) {
    const ListingLines lines(FourGears(8, 13.33, false, 1), '.');
    // The thread and the error come from the library's own functions, so they match a searched
    // train to the last bit, which the one-bit changes below rely on.
    Train listed{true, 40, 50, 20, 60, 1, 1, CompoundTpiOf(8, 40, 50, 20, 60, 1), 0};
    listed.error = PercentErrorOf(13.33, listed.tpi);
    listed.gearSlots = {1, 2, 3, 4};
    // The unchanged train must have a record first; otherwise the refusals below would prove
    // nothing.
    ASSERT_TRUE(lines.RecordOf(listed).has_value());

    struct Change {
        const char* name;
        void (*apply)(Train&);
    };
    // Each change breaks one link between the train and the lathe. Driven gear 41 no longer
    // matches the 40 in slot 1, slot 5 was not given a gear by FourGears, and ratio slot 41 is one
    // past the forty.
    const Change changes[] = {
        {"other teeth", [](Train& t) { t.driven1 = 41; }},
        {"another slot", [](Train& t) { t.gearSlots[0] = 5; }},
        {"a slot beyond the gears", [](Train& t) { t.gearSlots[3] = 25; }},
        {"a ratio slot beyond the gearbox", [](Train& t) { t.ratioSlot = 41; }},
        {"a thread one bit off", [](Train& t) { t.tpi = std::nextafter(t.tpi, 0.0); }},
        {"an error one bit off", [](Train& t) { t.error = std::nextafter(t.error, 1.0); }},
        {"another ratio", [](Train& t) { t.ratio = 2; }},
        {"simple with the slots of a compound", [](Train& t) { t.compound = false; }},
        {"three reductions",
         [](Train& t) {
             t.driven3 = 20;
             t.driver3 = 20;
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Starts from a fresh copy, so that each refusal is due to its own change and not to an
        // earlier one.
        Train train = listed;
        change.apply(train);
        EXPECT_FALSE(lines.RecordOf(train).has_value());
    }
}

} // namespace
} // namespace morrick
