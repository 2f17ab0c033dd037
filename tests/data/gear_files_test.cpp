/*
 * Checks how gear and ratio texts are saved to spurlist.txt and quickbox.txt, one field per CR LF
 * line, and read back. GearFields and RatioFields play the windows: a save pulls texts through
 * their getters, a load pushes texts through their setters, and the tests compare the bytes on
 * disk or the fields afterwards. A second group reads the ratio file straight into numbers, with
 * or without the words beside them. The last group makes saves fail, by injected faults and by
 * real file system conditions, and expects the old file to survive with nothing left beside it.
 */
#include "GearFiles.h"

#include "DataFile.h"
#include "DataFixture.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

namespace morrick {
namespace {

using test::DataDirTest;
using test::FolderEntries;
using test::OpenDescriptors;
using test::ReadBytes;
using test::WriteBytes;

// Rounds twice, to long double in the literal and then to double here. Where long double is wider,
// the last bit can differ from a plain 0.6667, and the tests compare exactly.
double Stored(long double x) {
    return static_cast<double>(x);
}

// The value of 64 ones in a row. All 70 digits of k70Ones would give about 1.1e69 instead, so an
// exact match shows where the number was cut.
const double k64OnesValue =
    Stored(1.111111111111111111111111111111111111111111111111111111111111111e63L);

std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The fields of the two windows, as the getters and setters see them.
struct GearFields {
    // Indexed by slot number from 1, hence the extra element; index 0 holds no field.
    std::array<std::string, kGearSlots + 1> gear{};
    // The returned function points at this object, which has to outlive it; a copy of the struct
    // needs a setter of its own. at() throws std::out_of_range for a slot above kGearSlots instead
    // of writing past the array.
    SlotSetter Setter() {
        return [this](int slot, std::string_view text) { gear.at(slot) = text; };
    }
    // Returns a copy of the text. A getter taken from a temporary, as in
    // SaveGearFields(SampleGears().Getter()), stays valid to the end of that full expression,
    // which covers the whole save.
    SlotGetter Getter() const {
        return [this](int slot) { return gear.at(slot); };
    }
};

struct RatioFields {
    std::string count;
    // The count is kept apart from the slots, so ratio n is line n + 1 of the file.
    std::array<std::string, kRatioSlots + 1> ratio{};
    TextSetter CountSetter() {
        return [this](std::string_view text) { count = text; };
    }
    SlotSetter RatioSetter() {
        return [this](int slot, std::string_view text) { ratio.at(slot) = text; };
    }
    TextGetter CountGetter() const {
        return [this] { return count; };
    }
    SlotGetter RatioGetter() const {
        return [this](int slot) { return ratio.at(slot); };
    }
};

// Texts chosen for how they are stored: slot 14 is empty, slot 15 starts with a blank, and slot 16
// has 12 characters, two more than a load keeps.
GearFields SampleGears() {
    GearFields f;
    const char* teeth[] = {"20", "25", "30", "35", "40", "45", "50", "55", "60", "65", "70", "75"};
    for (int slot = 1; slot <= 12; ++slot)
        f.gear[slot] = teeth[slot - 1];
    f.gear[13] = "127";
    f.gear[14] = "";
    f.gear[15] = " 1";
    f.gear[16] = "twelve chars";
    for (int slot = 17; slot <= kGearSlots; ++slot)
        f.gear[slot] = "1";
    return f;
}

// The count says 3 although later slots are filled too, so a save that stopped at the count would
// show. Slot 5 has 11 characters, one more than a load keeps.
RatioFields SampleRatios() {
    RatioFields f;
    f.count = "3";
    f.ratio[1] = "0.5";
    f.ratio[2] = "0.6667";
    f.ratio[3] = "1";
    f.ratio[4] = "";
    f.ratio[5] = "1.25 is 5/4";
    for (int slot = 6; slot <= kRatioSlots; ++slot)
        f.ratio[slot] = "0";
    return f;
}

// --- Saved bytes ----------------------------------------------------------------------------

TEST_F(DataDirTest, GearSetFileBytes) {
    SaveGearFields(SampleGears().Getter());
    // An empty field still takes a line, so slot n stays on line n. Texts are written in full,
    // slot 16 with its 12 characters, and a line of one blank separates the 24 fields from the
    // description.
    EXPECT_EQ(ReadBytes("spurlist.txt"),
              "20\r\n25\r\n30\r\n35\r\n40\r\n45\r\n50\r\n55\r\n60\r\n65\r\n70\r\n75\r\n"
              "127\r\n\r\n 1\r\ntwelve chars\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"
              " \r\n"
              "Saved gearset for TandrelU program,\r\n"
              "First line is gear 1, last line is gear 24\r\n");
    // A single entry means the save left no temporary file behind.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spurlist.txt"});
}

TEST_F(DataDirTest, RatioFileBytes) {
    const RatioFields f = SampleRatios();
    SaveRatioFields(f.CountGetter(), f.RatioGetter());
    // The count and 40 ratios make 41 field lines, whatever the count says: slots 1 to 5 are
    // spelled out and slots 6 to 40 are the 35 zeros.
    EXPECT_EQ(ReadBytes("quickbox.txt"),
              "3\r\n0.5\r\n0.6667\r\n1\r\n\r\n1.25 is 5/4\r\n" +
                  CrLfLines(std::vector<std::string>(35, "0")) +
                  " \r\n"
                  "Saved quick change gearbox ratio set for Tandrel program,\r\n"
                  "First line is no. of ratios1, last line is ratio 40\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"quickbox.txt"});
}

// --- Loading --------------------------------------------------------------------------------

TEST_F(DataDirTest, RoundTripCutsTextsToTenCharacters) {
    const GearFields saved = SampleGears();
    SaveGearFields(saved.Getter());
    GearFields loaded;
    LoadGearFields(loaded.Setter());
    // The file holds the full texts, so the cut to ten happens while loading.
    for (int slot = 1; slot <= kGearSlots; ++slot)
        EXPECT_EQ(loaded.gear[slot], saved.gear[slot].substr(0, 10)) << "slot " << slot;
    EXPECT_EQ(loaded.gear[16], "twelve cha");

    RatioFields ratios = SampleRatios();
    ratios.count = "40 ratios, all of them";
    // Twelve bytes that are not valid UTF-8: the cut counts bytes and returns the first ten
    // unchanged.
    ratios.ratio[kRatioSlots] = "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9";
    SaveRatioFields(ratios.CountGetter(), ratios.RatioGetter());
    RatioFields back;
    LoadRatioFields(back.CountSetter(), back.RatioSetter());
    EXPECT_EQ(back.count, "40 ratios,");
    for (int slot = 1; slot <= kRatioSlots; ++slot)
        EXPECT_EQ(back.ratio[slot], ratios.ratio[slot].substr(0, 10)) << "slot " << slot;
}

// Records the calls instead of the final fields, because their order is the point: the count
// first, then slots 1 to 40. A slot without a line still gets a call with an empty text, so three
// lines make 41 calls.
TEST_F(DataDirTest, LoadSetsFieldsInSlotOrder) {
    WriteBytes("quickbox.txt", CrLfLines({"7", "r1", "r2"}));
    std::vector<std::string> calls;
    // The text is copied at once, since a string_view owns no characters and the record outlives
    // the call.
    LoadRatioFields([&](std::string_view text) { calls.push_back("count=" + std::string(text)); },
                    [&](int slot, std::string_view text) {
                        calls.push_back(std::to_string(slot) + "=" + std::string(text));
                    });
    ASSERT_EQ(calls.size(), 41u);
    EXPECT_EQ(calls[0], "count=7");
    EXPECT_EQ(calls[1], "1=r1");
    EXPECT_EQ(calls[2], "2=r2");
    EXPECT_EQ(calls[3], "3=");
    EXPECT_EQ(calls[40], "40=");
}

// The 20 lines, 11 to 30, fill slots 1 to 20. Starting from "old" tells a slot that was set to
// empty from one that was left alone.
TEST_F(DataDirTest, ShortGearSetFileEmptiesTheLastFields) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i)
        lines.push_back(std::to_string(10 + i));
    WriteBytes("spurlist.txt", CrLfLines(lines));
    GearFields f;
    f.gear.fill("old");
    LoadGearFields(f.Setter());
    EXPECT_EQ(f.gear[1], "11");
    EXPECT_EQ(f.gear[20], "30");
    for (int slot = 21; slot <= kGearSlots; ++slot)
        EXPECT_EQ(f.gear[slot], "") << "slot " << slot;
}

// The file has to be opened before the first setter is called; otherwise a missing file would wipe
// what the user has on screen.
TEST_F(DataDirTest, MissingFilesSetNoField) {
    GearFields gears;
    gears.gear.fill("old");
    EXPECT_FAILURE(LoadGearFields(gears.Setter()), "File not found");
    RatioFields ratios;
    ratios.count = "old";
    EXPECT_FAILURE(LoadRatioFields(ratios.CountSetter(), ratios.RatioSetter()), "File not found");
    EXPECT_EQ(gears.gear[1], "old");
    EXPECT_EQ(ratios.count, "old");
}

TEST_F(DataDirTest, LoadStoppedByAReadErrorKeepsTheFieldsAlreadySet) {
    // Lines 1 to 3 arrive in the first read; line 4 needs more reads, and the second one fails.
    WriteBytes("spurlist.txt",
               CrLfLines({"20", "25", "30", std::string(3 * kDataFileBuffer, '4'), "45"}));
    GearFields f;
    f.gear.fill("old");
    const int before = OpenDescriptors();
    InjectFileFault(FileOp::Read, 2, EIO);
    EXPECT_FAILURE(LoadGearFields(f.Setter()), "I/O error 1117");
    EXPECT_EQ(f.gear[1], "20");
    EXPECT_EQ(f.gear[3], "30");
    for (int slot = 4; slot <= kGearSlots; ++slot)
        EXPECT_EQ(f.gear[slot], "old") << "slot " << slot;
    EXPECT_EQ(OpenDescriptors(), before);
}

// --- The calculation's ratios ---------------------------------------------------------------

struct RatioValuesCase {
    std::string file;
    // The count typed on screen, which is handed to LoadRatioValues; the first line of the file
    // may say something else.
    std::string countText;
    // The count expected back: 40 for a typed 45, but -2 for a typed -2.
    int count;
    std::vector<double> ratios; // slots 1.., the rest 0
};

// GoogleTest finds this overload through the namespace of the type and uses it to describe a
// failing case. PrintToString shows line ends and control bytes as escapes.
void PrintTo(const RatioValuesCase& c, std::ostream* os) {
    *os << "count " << ::testing::PrintToString(c.countText) << ", file "
        << ::testing::PrintToString(c.file);
}

class RatioValues : public DataDirTest, public ::testing::WithParamInterface<RatioValuesCase> {};

TEST_P(RatioValues, Loaded) {
    const RatioValuesCase& c = GetParam();
    WriteBytes("quickbox.txt", c.file);
    const TRatioSet set = LoadRatioValues(c.countText);
    EXPECT_EQ(set.count, c.count);
    // Starts as zeros, so comparing whole arrays also checks that index 0 and the slots past the
    // listed ratios are 0.
    std::array<double, kRatioSlots + 1> expected{};
    for (std::size_t i = 0; i < c.ratios.size(); ++i)
        expected[i + 1] = c.ratios[i];
    EXPECT_EQ(set.ratio, expected);
}

// Writes a count line of 2 and then 45 ratios, five more than there are slots. Ratio n has the
// value n, so a reading shifted by one line shows at once.
std::string FortyRatios() {
    std::vector<std::string> lines{"2"};
    for (int i = 1; i <= 45; ++i)
        lines.push_back(std::to_string(i));
    return CrLfLines(lines);
}

// A leading blank or $ in the count text is accepted, and both give 3 here. A ratio ends at the
// first blank, so "0.5 first" is 0.5, and blanks or tabs before it are skipped. Counts of 0 and -2
// read no ratio.
INSTANTIATE_TEST_SUITE_P(
    Files, RatioValues,
    ::testing::Values(
        // The count on screen, not the one in the file; later lines are not read.
        RatioValuesCase{CrLfLines({"40", "0.5", "0.6667", "1", "7"}),
                        "3",
                        3,
                        {0.5, static_cast<double>(0.6667L), 1}},
        RatioValuesCase{FortyRatios(), "45", 40, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                  11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                                  21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                                  31, 32, 33, 34, 35, 36, 37, 38, 39, 40}},
        RatioValuesCase{FortyRatios(), " 3", 3, {1, 2, 3}},
        RatioValuesCase{FortyRatios(), "$3", 3, {1, 2, 3}},
        RatioValuesCase{FortyRatios(), "0", 0, {}}, RatioValuesCase{FortyRatios(), "-2", -2, {}},
        // Missing lines at the end give 0.
        RatioValuesCase{CrLfLines({"5", "1", "2"}), "5", 5, {1, 2, 0, 0, 0}},
        RatioValuesCase{"", "2", 2, {0, 0}},
        // A blank line is passed over: later ratios come from one line further down.
        RatioValuesCase{CrLfLines({"3", "0.5", "", "1", "2"}), "3", 3, {0.5, 1, 2}},
        RatioValuesCase{CrLfLines({"3", "0.5 first", "  2 ", "\t3"}), "3", 3, {0.5, 2, 3}},
        // LF-only line ends, as a Linux editor saves them.
        RatioValuesCase{"3\n0.5\n0.6667\n1\n", "3", 3, {0.5, static_cast<double>(0.6667L), 1}},
        // Ctrl-Z ends the data.
        RatioValuesCase{"3\r\n0.5\x1A\r\n2\r\n", "3", 3, {0.5, 0, 0}}));

// Two cases without a file show the order of work: "abc" fails on the count, while "0" fails on
// the missing file, so the file is opened even when no ratio is wanted. A blank after the count is
// refused, though one before it is accepted.
TEST_F(DataDirTest, RatioValuesFailures) {
    const struct {
        std::string file; // "" : no file at all
        const char* countText;
        const char* message;
    } cases[] = {
        {CrLfLines({"3", "0.5", "0,5", "1"}), "3", "Invalid numeric input"},
        {CrLfLines({"3", "0.5", "1E400"}), "3", "Floating point overflow"},
        {"", "3", "File not found"},
        {"", "0", "File not found"},
        // The count is converted before the file is opened.
        {"", "abc", "'abc' is not a valid integer value"},
        {CrLfLines({"3", "1"}), "", "'' is not a valid integer value"},
        {CrLfLines({"3", "1"}), "3 ", "'3 ' is not a valid integer value"},
    };
    const int before = OpenDescriptors();
    for (const auto& c : cases) {
        // The file of the previous case would still be there, and a case with an empty text needs
        // it gone.
        std::remove("quickbox.txt");
        if (!c.file.empty())
            WriteBytes("quickbox.txt", c.file);
        EXPECT_FAILURE(LoadRatioValues(c.countText), c.message);
        // A ratio that cannot be converted is found while the file is open, and the file has to be
        // closed on that way out too.
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

// --- Gearbox settings after the ratios -----------------------------------------------------

struct SettingCase {
    std::string file; // the ratio lines, after a count line
    std::vector<double> ratios;
    std::vector<std::string> settings; // slots 1.., the rest ""
};

void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.file);
}

class GearboxSettingsRead : public DataDirTest,
                            public ::testing::WithParamInterface<SettingCase> {};

// The same ratios as LoadRatioValues, and beside them the words of their lines.
TEST_P(GearboxSettingsRead, Read) {
    const SettingCase& c = GetParam();
    WriteBytes("quickbox.txt", "3\r\n" + c.file);
    GearboxSettings settings;
    // Slot 5 lies past the three ratios read, so this text shows whether the call empties the
    // settings it is given.
    settings[5] = "left from before";
    const TRatioSet set = LoadRatioValuesAndSettings("3", settings);
    // Reads the same file again without the words: collecting them must not change a number.
    EXPECT_EQ(set.ratio, LoadRatioValues("3").ratio);
    std::array<double, kRatioSlots + 1> ratios{};
    GearboxSettings expected{};
    for (std::size_t i = 0; i < c.ratios.size(); ++i)
        ratios[i + 1] = c.ratios[i];
    for (std::size_t i = 0; i < c.settings.size(); ++i)
        expected[i + 1] = c.settings[i];
    EXPECT_EQ(set.ratio, ratios);
    EXPECT_EQ(settings, expected);
}

// Six digits more than are taken of a ratio; a wrongly kept remainder would show up as the setting
// 111111.
const std::string k70Ones(70, '1');

// The limit of 32 counts bytes. 31 a, a blank and b make 33; the cut falls after the blank, which
// is dropped as well, leaving 31. After 31 d the two-byte character would be split, so it is left
// out whole. Control bytes separate words as blanks do.
INSTANTIATE_TEST_SUITE_P(
    Lines, GearboxSettingsRead,
    ::testing::Values(
        SettingCase{"0.5\r\n0.6667\r\n1\r\n", {0.5, Stored(0.6667L), 1}, {"", "", ""}},
        SettingCase{"0.5 A\r\n0.6667 B\r\n1 C\r\n", {0.5, Stored(0.6667L), 1}, {"A", "B", "C"}},
        // Several words are the rest of the line, one space between them.
        SettingCase{"0.5 B 3\r\n2   low  A1\r\n1 C\r\n", {0.5, 2, 1}, {"B 3", "low A1", "C"}},
        // Tabs, blanks and control bytes around and between the words.
        SettingCase{
            "0.5\tB3\t\r\n2 \t A \x01\x7F 2   \r\n1\x0B\r\n", {0.5, 2, 1}, {"B3", "A 2", ""}},
        // The last line without its line end; a line of CR alone.
        SettingCase{"0.5 B3\r0.25 B4\r\n1 C", {0.5, 0.25, 1}, {"B3", "B4", "C"}},
        // An LF alone ends a line as CR LF does: the word stops at it.
        SettingCase{"0.5 A\n0.25 B\r\n2\r\n", {0.5, 0.25, 2}, {"A", "B", ""}},
        // A blank line is passed over: the ratio and its word come from the next line.
        SettingCase{"0.5 A\r\n\r\n2 B\r\n1 C\r\n", {0.5, 2, 1}, {"A", "B", "C"}},
        // Ctrl-Z ends the data, the word with it; missing ratios have no word.
        SettingCase{"0.5 A\x1A"
                    "B\r\n2 C\r\n",
                    {0.5, 0, 0},
                    {"A", "", ""}},
        // Of a ratio longer than the 64 characters taken, the rest is not a word.
        SettingCase{k70Ones + " X\r\n" + k70Ones + "\r\n", {k64OnesValue, k64OnesValue}, {"X", ""}},
        // At most 32 characters, never half a UTF-8 character.
        SettingCase{"1 " + std::string(31, 'a') + " b\r\n2 " + std::string(40, 'c') + "\r\n3 " +
                        std::string(31, 'd') + "\xC3\xA4\r\n",
                    {1, 2, 3},
                    {std::string(31, 'a'), std::string(32, 'c'), std::string(31, 'd')}},
        SettingCase{"1 Stufe \xC3\xA4, \"A\"\r\n", {1}, {"Stufe \xC3\xA4, \"A\""}}));

// Runs both readers on each file, so a word behind a number can neither hide a failure nor change
// its message.
TEST_F(DataDirTest, GearboxSettingsFailAsTheRatiosDo) {
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {CrLfLines({"3", "0.5 A", "0,5 B", "1 C"}), "Invalid numeric input"},
        {CrLfLines({"3", "0.5 A", "1E400 B"}), "Floating point overflow"},
        {"", "File not found"},
    };
    for (const auto& c : cases) {
        std::remove("quickbox.txt");
        if (!c.file.empty())
            WriteBytes("quickbox.txt", c.file);
        GearboxSettings settings;
        EXPECT_FAILURE(LoadRatioValues("3"), c.message);
        EXPECT_FAILURE(LoadRatioValuesAndSettings("3", settings), c.message);
    }
}

// The sample gearbox names its gearbox settings; the ratios and the window's field texts are
// those of the lines, words and all.
TEST_F(DataDirTest, SampleGearboxReadsItsRatiosAndSettings) {
    const std::string sample = ReadBytes(MORRICK_SAMPLES "/quickbox.txt");
    // Works on a copy in the test's folder, because the save at the end writes to quickbox.txt.
    WriteBytes("quickbox.txt", sample);
    TRatioSet expected;
    expected.count = 3;
    expected.ratio[1] = 0.5;
    expected.ratio[2] = Stored(0.6667L);
    expected.ratio[3] = 1;
    // With a count of 3, slots 4 to 40 stay 0 although the file has a 1 for them; the count of 40
    // below reaches the last one.
    EXPECT_EQ(LoadRatioValues("3").ratio, expected.ratio);
    GearboxSettings settings;
    EXPECT_EQ(LoadRatioValuesAndSettings("40", settings).ratio[40], 1);
    EXPECT_EQ(settings[1], "A");
    EXPECT_EQ(settings[2], "B");
    EXPECT_EQ(settings[3], "C");
    EXPECT_EQ(settings[4], "");

    RatioFields f;
    LoadRatioFields(f.CountSetter(), f.RatioSetter());
    EXPECT_EQ(f.count, "3");
    EXPECT_EQ(f.ratio[1], "0.5 A");
    EXPECT_EQ(f.ratio[2], "0.6667 B");
    EXPECT_EQ(f.ratio[3], "1 C");
    for (int slot = 4; slot <= kRatioSlots; ++slot)
        EXPECT_EQ(f.ratio[slot], "1") << "slot " << slot;
    // Saved from the fields, the file comes back byte for byte: every line fits in a field.
    SaveRatioFields(f.CountGetter(), f.RatioGetter());
    EXPECT_EQ(ReadBytes("quickbox.txt"), sample);
}

// --- A failed save keeps the saved lathe ----------------------------------------------------

const std::string kOldGearSet = CrLfLines({"20", "25", "30", " ", "old gear set"});
// Like the old gear set, far shorter than what a save writes, so an overwritten file cannot pass
// for the old one.
const std::string kOldRatios = CrLfLines({"2", "0.5", "1", " ", "old ratios"});

// Texts long enough that a save takes several writes, so a failure can strike in the middle.
GearFields LongGears() {
    GearFields f;
    for (int slot = 1; slot <= kGearSlots; ++slot)
        f.gear[slot] = std::string(400, static_cast<char>('a' + slot));
    return f;
}

// The nth call of op fails with the errno value in error, and the save has to report message.
struct SaveFault {
    FileOp op;
    int nth;
    int error;
    const char* message;
};

void PrintTo(const SaveFault& f, std::ostream* os) {
    // Indexed by the numeric value of FileOp, so the names have to keep the order of its
    // enumerators and grow with them.
    static const char* const names[] = {"open", "read", "write", "flush", "close", "rename"};
    *os << names[static_cast<int>(f.op)] << " #" << f.nth << ": " << test::ErrnoName(f.error);
}

class FailedSave : public DataDirTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(FailedSave, LeavesTheOldFilesByteForByte) {
    const SaveFault& fault = GetParam();
    WriteBytes("spurlist.txt", kOldGearSet);
    WriteBytes("quickbox.txt", kOldRatios);
    const int before = OpenDescriptors();

    InjectFileFault(fault.op, fault.nth, fault.error);
    EXPECT_FAILURE(SaveGearFields(LongGears().Getter()), fault.message);
    // A fault still pending was never reached, and the checks after it would prove nothing.
    EXPECT_FALSE(FileFaultPending(fault.op)) << "the fault never struck";
    EXPECT_EQ(ReadBytes("spurlist.txt"), kOldGearSet);

    RatioFields ratios = SampleRatios();
    ratios.ratio.fill(std::string(200, 'r'));
    // The first save has used the fault up, so it is set again. 40 texts of 200 characters make
    // 8080 bytes with their line ends, enough to need the third write that one case fails.
    InjectFileFault(fault.op, fault.nth, fault.error);
    EXPECT_FAILURE(SaveRatioFields(ratios.CountGetter(), ratios.RatioGetter()), fault.message);
    EXPECT_FALSE(FileFaultPending(fault.op)) << "the fault never struck";
    EXPECT_EQ(ReadBytes("quickbox.txt"), kOldRatios);

    // Neither failed save may leave a partly written file, and descriptors have to be released
    // even where closing is the step that fails.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"quickbox.txt", "spurlist.txt"}));
    EXPECT_EQ(OpenDescriptors(), before);
}

// A partial file under the real name would be taken for a gear set by the next load, so with no
// old file the folder has to stay empty.
TEST_P(FailedSave, WithoutAnOldFileLeavesNoFile) {
    const SaveFault& fault = GetParam();
    InjectFileFault(fault.op, fault.nth, fault.error);
    EXPECT_FAILURE(SaveGearFields(LongGears().Getter()), fault.message);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

// The faults follow the steps of a save from open to rename. A failing rename comes after the new
// bytes are written, flushed and closed, and even then the old file has to stand.
INSTANTIATE_TEST_SUITE_P(
    Injected, FailedSave,
    ::testing::Values(SaveFault{FileOp::Open, 1, ENOSPC, "I/O error 112"},
                      SaveFault{FileOp::Open, 1, EACCES, "File access denied"},
                      SaveFault{FileOp::Open, 1, EMFILE, "Too many open files"},
                      SaveFault{FileOp::Write, 1, ENOSPC, "I/O error 112"},
                      // In the middle of writing: the first part is already on disk.
                      SaveFault{FileOp::Write, 2, ENOSPC, "I/O error 112"},
                      SaveFault{FileOp::Write, 2, EDQUOT, "I/O error 112"},
                      SaveFault{FileOp::Write, 3, EIO, "I/O error 1117"},
                      SaveFault{FileOp::Flush, 1, ENOSPC, "I/O error 112"},
                      SaveFault{FileOp::Flush, 1, EIO, "I/O error 1117"},
                      SaveFault{FileOp::Close, 1, EIO, "I/O error 1117"},
                      SaveFault{FileOp::Close, 1, ENOSPC, "I/O error 112"},
                      SaveFault{FileOp::Rename, 1, EACCES, "File access denied"},
                      SaveFault{FileOp::Rename, 1, EBUSY, "I/O error 32"},
                      SaveFault{FileOp::Rename, 1, EIO, "I/O error 1117"}));

// Runs in a child process: a file size limit cuts the save off after a partial write, as a disk
// filling up would. Prints the failure and exits with 1.
[[noreturn]] void SaveUnderAFileSizeLimit() {
    // SIGXFSZ ends a process by default. Ignored, it lets the write fail with EFBIG, which the
    // save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit. Twelve lines of LongGears take 4824 bytes and thirteen
    // take 5226, so the limit falls inside the thirteenth.
    const rlimit limit{5000, 5000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
        SaveGearFields(LongGears().Getter());
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        // _Exit runs no static destructors or atexit handlers, so the child does not repeat the
        // test program's own shutdown.
        std::_Exit(1);
    }
    // Reached when the save got through; the test expects 1 and fails.
    std::_Exit(0);
}

// A real failure, not an injected one.
TEST_F(DataDirTest, SaveCutOffByTheFileSystemKeepsTheOldFile) {
    WriteBytes("spurlist.txt", kOldGearSet);
    // The size limit would hold for the rest of the process, so it is set in a child. The pattern
    // is matched against what the child prints to stderr.
    EXPECT_EXIT_WHERE_SUPPORTED(SaveUnderAFileSizeLimit(), ::testing::ExitedWithCode(1),
                                "I/O error 223");
    EXPECT_EQ(ReadBytes("spurlist.txt"), kOldGearSet);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spurlist.txt"});
}

TEST_F(DataDirTest, ReadOnlyFileRefusesTheSave) {
    WriteBytes("spurlist.txt", kOldGearSet);
    // Renaming over a file needs write permission on the folder, not on the file, so the save has
    // to heed the file's own mode to refuse.
    ASSERT_EQ(::chmod("spurlist.txt", 0444), 0);
    EXPECT_FAILURE(SaveGearFields(SampleGears().Getter()), "File access denied");
    EXPECT_EQ(ReadBytes("spurlist.txt"), kOldGearSet);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spurlist.txt"});
}

// The name is taken by something that is not a file: save and load both report denied access, and
// the directory stays.
TEST_F(DataDirTest, DirectoryInPlaceOfTheFile) {
    ASSERT_EQ(::mkdir("spurlist.txt", 0777), 0);
    EXPECT_FAILURE(SaveGearFields(SampleGears().Getter()), "File access denied");
    GearFields f;
    EXPECT_FAILURE(LoadGearFields(f.Setter()), "File access denied");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"spurlist.txt"});
}

TEST_F(DataDirTest, SaveKeepsThePermissions) {
    WriteBytes("quickbox.txt", kOldRatios);
    ASSERT_EQ(::chmod("quickbox.txt", 0640), 0);
    const RatioFields f = SampleRatios();
    SaveRatioFields(f.CountGetter(), f.RatioGetter());
    struct stat st;
    ASSERT_EQ(::stat("quickbox.txt", &st), 0);
    // The mask drops the file type bits. A newly created file gets its mode from the umask, so
    // 0640 has to be carried over from the old one.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Rules out a mode that was kept because nothing was saved.
    EXPECT_NE(ReadBytes("quickbox.txt"), kOldRatios);
}

TEST_F(DataDirTest, SaveThroughASymbolicLinkKeepsTheLink) {
    ASSERT_EQ(::mkdir("lathe", 0777), 0);
    WriteBytes("lathe/gears.txt", kOldGearSet);
    ASSERT_EQ(::symlink("lathe/gears.txt", "spurlist.txt"), 0);
    SaveGearFields(SampleGears().Getter());
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. A rename onto spurlist.txt would
    // have put a plain file in place of the link.
    ASSERT_EQ(::lstat("spurlist.txt", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes("lathe/gears.txt").substr(0, 8), "20\r\n25\r\n");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"lathe", "spurlist.txt"}));
    // FolderEntries lists the current folder, so the test moves into the target's folder to see
    // that no temporary file is left there either.
    ASSERT_EQ(::chdir("lathe"), 0);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"gears.txt"});
}

// The link's target does not exist yet; the save has to create gears.txt, not replace the link or
// fail.
TEST_F(DataDirTest, SaveThroughADanglingLinkCreatesItsFile) {
    ASSERT_EQ(::symlink("gears.txt", "spurlist.txt"), 0);
    SaveGearFields(SampleGears().Getter());
    EXPECT_EQ(ReadBytes("gears.txt").substr(0, 8), "20\r\n25\r\n");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"gears.txt", "spurlist.txt"}));
}

} // namespace
} // namespace morrick
