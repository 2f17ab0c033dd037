// The line ends the two data files are read with: CR LF as the windows write them, LF as a Linux
// editor saves them, a lone CR, and files that mix them, for the gear set and the ratio file
// alike; a save of what was read always writes CR LF.
#include "DataFile.h"
#include "DataFixture.h"
#include "GearFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace morrick {
namespace {

using test::DataDirTest;
using test::ReadBytes;
using test::WriteBytes;

using GearTexts = std::array<std::string, kGearSlots + 1>;
using RatioTexts = std::array<std::string, kRatioSlots + 1>;

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + end;
    return bytes;
}

template <class Texts> Texts Slots(const std::vector<std::string>& texts) {
    Texts slots{};
    for (std::size_t i = 0; i < texts.size(); ++i)
        slots.at(i + 1) = texts[i];
    return slots;
}

// --- The gear set file ----------------------------------------------------------------------

struct GearLinesCase {
    std::string bytes;
    std::vector<std::string> gears; // gear slots 1.., the rest ""
};

// The bytes of a case, the middle of a long file left out.
std::string Shown(const std::string& bytes) {
    if (bytes.size() <= 40)
        return ::testing::PrintToString(bytes);
    return ::testing::PrintToString(bytes.substr(0, 8)) + " ... " +
           ::testing::PrintToString(bytes.substr(bytes.size() - 8)) + " (" +
           std::to_string(bytes.size()) + " bytes)";
}

void PrintTo(const GearLinesCase& c, std::ostream* os) {
    *os << Shown(c.bytes);
}

class GearLineEnds : public DataDirTest, public ::testing::WithParamInterface<GearLinesCase> {};

TEST_P(GearLineEnds, ReadAsExpected) {
    const GearLinesCase& c = GetParam();
    WriteBytes(kGearSetFile, c.bytes);
    GearTexts read;
    read.fill("old");
    LoadGearFields([&](int slot, std::string_view text) { read.at(slot) = text; });
    GearTexts expected = Slots<GearTexts>(c.gears);
    expected[0] = "old";
    EXPECT_EQ(read, expected);
}

const std::vector<std::string> kFourGears = {"20", "25", "30", "35"};

INSTANTIATE_TEST_SUITE_P(
    Bytes, GearLineEnds,
    ::testing::Values(
        GearLinesCase{"20\n25\n30\n35\n", kFourGears},         // LF
        GearLinesCase{"20\r25\r30\r35\r", kFourGears},         // CR
        GearLinesCase{"20\r\n25\r\n30\r\n35\r\n", kFourGears}, // CR LF
        GearLinesCase{"20\n25\r\n30\n35\r\n", kFourGears},     // LF, then CR LF
        GearLinesCase{"20\r\n25\n30\r\n35\n", kFourGears},     // CR LF, then LF
        GearLinesCase{"20\r25\n30\r35\n", kFourGears},         // CR, then LF
        // CR LF is one line end; LF CR, CR LF LF and LF CR LF are two.
        GearLinesCase{"20\r\n\n25\n\r30\n\r\n35", {"20", "", "25", "", "30", "", "35"}},
        // Empty lines are lines.
        GearLinesCase{"\n\n20\n\n25\n", {"", "", "20", "", "25"}},
        // The last line with or without its line end.
        GearLinesCase{"20\n25", {"20", "25"}}, GearLinesCase{"20\n25\r", {"20", "25"}},
        // Ctrl-Z after an LF line ends the data.
        GearLinesCase{"20\n25\n\x1A"
                      "30\n35\n",
                      {"20", "25"}},
        GearLinesCase{"20\n\x1A\n30\n", {"20"}},
        // A long line is cut at 10 characters, the rest passed over to its LF.
        GearLinesCase{"12345678901234\n40\n", {"1234567890", "40"}},
        // An LF at either side of a chunk boundary.
        GearLinesCase{std::string(kDataFileBuffer - 1, '7') + "\n40\n", {"7777777777", "40"}},
        GearLinesCase{std::string(kDataFileBuffer, '7') + "\n40\n", {"7777777777", "40"}},
        GearLinesCase{std::string(kDataFileBuffer - 1, '7') + "\r\n\n40",
                      {"7777777777", "", "40"}}));

// --- The ratio file -------------------------------------------------------------------------

struct RatioLinesCase {
    std::string bytes;
    std::vector<std::string> fields; // the count field, then ratio slots 1.., the rest ""
    std::vector<double> ratios;      // read with the count "3"
    std::vector<std::string> settings;
};

void PrintTo(const RatioLinesCase& c, std::ostream* os) {
    *os << Shown(c.bytes);
}

class RatioLineEnds : public DataDirTest, public ::testing::WithParamInterface<RatioLinesCase> {};

TEST_P(RatioLineEnds, ReadAsExpected) {
    const RatioLinesCase& c = GetParam();
    WriteBytes(kRatioFile, c.bytes);
    RatioTexts fields;
    fields.fill("old");
    LoadRatioFields([&](std::string_view text) { fields[0] = text; },
                    [&](int slot, std::string_view text) { fields.at(slot) = text; });
    RatioTexts expectedFields{};
    for (std::size_t i = 0; i < c.fields.size(); ++i)
        expectedFields.at(i) = c.fields[i];
    EXPECT_EQ(fields, expectedFields);

    GearboxSettings settings;
    const TRatioSet set = LoadRatioValuesAndSettings("3", settings);
    std::array<double, kRatioSlots + 1> ratios{};
    for (std::size_t i = 0; i < c.ratios.size(); ++i)
        ratios.at(i + 1) = c.ratios[i];
    EXPECT_EQ(set.count, 3);
    EXPECT_EQ(set.ratio, ratios);
    EXPECT_EQ(settings, Slots<GearboxSettings>(c.settings));
    EXPECT_EQ(LoadRatioValues("3").ratio, ratios);
}

const double k0_6667 = static_cast<double>(0.6667L);
const std::vector<std::string> kThreeFields = {"3", "0.5 A", "0.6667 B", "1 C"};
const std::vector<double> kThreeRatios = {0.5, k0_6667, 1};
const std::vector<std::string> kThreeSettings = {"A", "B", "C"};

RatioLinesCase ThreeRatios(std::string bytes) {
    return {std::move(bytes), kThreeFields, kThreeRatios, kThreeSettings};
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, RatioLineEnds,
    ::testing::Values(
        ThreeRatios("3\n0.5 A\n0.6667 B\n1 C\n"),         // LF
        ThreeRatios("3\r0.5 A\r0.6667 B\r1 C\r"),         // CR
        ThreeRatios("3\r\n0.5 A\r\n0.6667 B\r\n1 C\r\n"), // CR LF
        ThreeRatios("3\r\n0.5 A\n0.6667 B\r\n1 C\r\n"),   // one LF among CR LF
        ThreeRatios("3\n0.5 A\r\n0.6667 B\n1 C\r\n"),     // LF, then CR LF
        ThreeRatios("3\r\n0.5 A\r\n0.6667 B\n1 C\n"),     // CR LF, then LF
        ThreeRatios("3\r0.5 A\n0.6667 B\r1 C\n"),         // CR, then LF
        // Blanks around a setting are not part of it, the field keeps them.
        RatioLinesCase{"3\n0.5 A\t\n0.6667  B \r\n1 C",
                       {"3", "0.5 A\t", "0.6667  B ", "1 C"},
                       kThreeRatios,
                       kThreeSettings},
        // LF CR and CR LF LF are two line ends: the empty lines are fields, and the ratios and
        // their settings come from the lines further down.
        RatioLinesCase{"3\n\r0.5 A\n\r0.6667 B\r\n\n1 C",
                       {"3", "", "0.5 A", "", "0.6667 B", "", "1 C"},
                       kThreeRatios,
                       kThreeSettings},
        RatioLinesCase{"3\n\n0.5 A\n\n\n2\n", {"3", "", "0.5 A", "", "", "2"}, {0.5, 2, 0}, {"A"}},
        // The last line with or without its line end; ratios missing at the end are 0.
        RatioLinesCase{
            "3\n0.5 A\n0.6667 B", {"3", "0.5 A", "0.6667 B"}, {0.5, k0_6667, 0}, {"A", "B"}},
        RatioLinesCase{
            "3\n0.5 A\n0.6667 B\n", {"3", "0.5 A", "0.6667 B"}, {0.5, k0_6667, 0}, {"A", "B"}},
        // Ctrl-Z after an LF line ends the data.
        RatioLinesCase{"3\n0.5 A\n\x1A"
                       "0.6667 B\n1 C\n",
                       {"3", "0.5 A"},
                       {0.5, 0, 0},
                       {"A"}},
        // A field keeps 10 characters of its line; the setting is the whole rest of it.
        RatioLinesCase{"3\n0.6667 low B2\n", {"3", "0.6667 low"}, {k0_6667, 0, 0}, {"low B2"}}));

// A ratio that is no number fails when its own LF line is read, and not before.
TEST_F(DataDirTest, BadRatioOnAnLfLineFailsAtItsLine) {
    WriteBytes(kRatioFile, "3\n0.5 A\n0,5 B\n1 C\n");
    EXPECT_EQ(LoadRatioValues("1").ratio[1], 0.5);
    EXPECT_FAILURE(LoadRatioValues("2"), "Invalid numeric input");
}

// --- A save of what was read ----------------------------------------------------------------

const std::string kGearNote1 = "Saved gearset for TandrelU program,";
const std::string kGearNote2 = "First line is gear 1, last line is gear 24";
const std::string kRatioNote1 = "Saved quick change gearbox ratio set for Tandrel program,";
const std::string kRatioNote2 = "First line is no. of ratios1, last line is ratio 40";

// A gear set file saved with LF line ends, loaded into the fields and saved again as the main
// window's "Save current data" does: every value kept, every line end CR LF.
TEST_F(DataDirTest, LfGearSetFileSavesBackAsCrLf) {
    std::vector<std::string> lines = {"56", "20", "25", "30", "35",  "40", "45", "50",        "55",
                                      "60", "65", "70", "75", "127", "",   " 1", "1234567890"};
    lines.resize(kGearSlots, "0");
    lines.insert(lines.end(), {" ", kGearNote1, kGearNote2});
    WriteBytes(kGearSetFile, Joined(lines, "\n"));
    GearTexts fields;
    LoadGearFields([&](int slot, std::string_view text) { fields.at(slot) = text; });
    EXPECT_EQ(fields, Slots<GearTexts>(
                          std::vector<std::string>(lines.begin(), lines.begin() + kGearSlots)));
    SaveGearFields([&](int slot) { return fields.at(slot); });
    EXPECT_EQ(ReadBytes(kGearSetFile), Joined(lines, "\r\n"));
}

// The same for the ratio file, with gearbox settings, a file mixing CR LF and LF.
TEST_F(DataDirTest, MixedRatioFileSavesBackAsCrLf) {
    std::vector<std::string> lines = {"3", "0.5 A", "0.6667 B", "1 C", "", "1.25 B3"};
    lines.resize(1 + kRatioSlots, "0");
    lines.insert(lines.end(), {" ", kRatioNote1, kRatioNote2});
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i)
        bytes += lines[i] + (i % 2 == 0 ? "\r\n" : "\n");
    WriteBytes(kRatioFile, bytes);
    RatioTexts fields;
    LoadRatioFields([&](std::string_view text) { fields[0] = text; },
                    [&](int slot, std::string_view text) { fields.at(slot) = text; });
    RatioTexts expected;
    std::copy(lines.begin(), lines.begin() + 1 + kRatioSlots, expected.begin());
    EXPECT_EQ(fields, expected);
    SaveRatioFields([&] { return fields[0]; }, [&](int slot) { return fields.at(slot); });
    EXPECT_EQ(ReadBytes(kRatioFile), Joined(lines, "\r\n"));

    GearboxSettings settings;
    const TRatioSet set = LoadRatioValuesAndSettings("4", settings);
    EXPECT_EQ(set.ratio[1], 0.5);
    EXPECT_EQ(set.ratio[2], k0_6667);
    EXPECT_EQ(set.ratio[3], 1);
    EXPECT_EQ(set.ratio[4], 1.25);
    EXPECT_EQ(settings, Slots<GearboxSettings>({"A", "B", "C", "B3"}));
}

} // namespace
} // namespace morrick
