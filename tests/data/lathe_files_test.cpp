/*
 * Checks how ReadLathe puts a lathe together from gears, ratios with their gearbox settings, and
 * an optional banjo, each taken from a LatheSource or from its data file. The tests write the
 * three files, fill the source's fields and flags, and look at the resulting Lathe or at the
 * failure and the file it names. Which files are present decides much of the outcome, so removing
 * one shows that it was not needed, and two faulty parts at once show which is read first.
 */
#include "LatheFiles.h"

#include "DataFixture.h"
#include "NumberText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::WriteBytes;

// The gear and ratio files as the windows write them, each line ended by CR LF; a gear set file
// has its 24 lines.
const std::string kGearFile = [] {
    std::string file = "40\r\n50\r\n20\r\n60\r\n";
    for (int slot = 5; slot <= kGearSlots; ++slot)
        file += "0\r\n";
    return file;
}();
// The first ratio has the word A beside it and the second has none, so both a filled and an empty
// setting are covered. The lines for slots 3 to 40 are left out.
constexpr std::string_view kRatioFile = "2\r\n0.5 A\r\n1\r\n";
constexpr std::string_view kBanjo = "module = 1\ncentres = 110\nstud-min = 45\nstud-max = 95\n"
                                    "spindle-shaft = 22\nleadscrew-shaft = 16\n";

class ReadLatheTest : public test::DataDirTest {};

// Reads twice from one source: first with the files present, then with gears, count and ratios
// given and their two files removed, so that a reading which still opened them would fail.
TEST_F(ReadLatheTest, TakesEachPartFromTheSourceOrItsFile) {
    WriteBytes("spurlist.txt", kGearFile);
    WriteBytes("quickbox.txt", kRatioFile);
    WriteBytes("banjo.txt", kBanjo);
    LatheSource source;
    source.banjo = BanjoNeed::IfPresent;
    const Lathe fromFiles = ReadLathe(source);
    EXPECT_EQ(fromFiles.input.gears, test::Gears({40, 50, 20, 60}));
    EXPECT_EQ(fromFiles.input.ratios.count, 2);
    EXPECT_EQ(fromFiles.input.ratios.ratio[1], 0.5);
    EXPECT_EQ(fromFiles.gearboxSettings[1], "A");
    EXPECT_EQ(fromFiles.gearboxSettings[2], "");
    ASSERT_TRUE(fromFiles.banjo);
    EXPECT_EQ(fromFiles.banjo->centres, 110);

    // Given gears, count and ratios: neither gear nor ratio file is read.
    std::remove("spurlist.txt");
    std::remove("quickbox.txt");
    // The first element is index 0, which is no slot; 30 and 45 are gears 1 and 2. The loop then
    // puts "0" in the slots this list leaves empty.
    source.fields.gears = {"", "30", "45"};
    for (int slot = 3; slot <= kGearSlots; ++slot)
        source.fields.gears[slot] = "0";
    source.gearsGiven = true;
    source.ratios = std::vector<std::string>{"1.5", "2"};
    // One more than the two ratios in the list, so slot 3 has to come out as 0.
    source.fields.ratioCount = "3";
    source.countGiven = true;
    // banjo.txt is still in the folder, so an empty banjo below shows that None leaves it unread.
    source.banjo = BanjoNeed::None;
    const Lathe given = ReadLathe(source);
    EXPECT_EQ(given.input.gears, test::Gears({30, 45}));
    EXPECT_EQ(given.input.ratios.count, 3);
    EXPECT_EQ(given.input.ratios.ratio[1], 1.5);
    EXPECT_EQ(given.input.ratios.ratio[2], 2);
    EXPECT_EQ(given.input.ratios.ratio[3], 0); // beyond the list
    EXPECT_FALSE(given.banjo);
}

// The same files saved by an editor with LF line ends give threadcalc and the chart window the
// same lathe.
TEST_F(ReadLatheTest, LfLineEndsReadAsCrLf) {
    std::string gears = kGearFile;
    std::string ratios(kRatioFile);
    // Goes through pointers so that the strings themselves are changed. Each turn erases the CR of
    // the first CR LF left, and the search ends when there is none.
    for (std::string* file : {&gears, &ratios})
        for (std::size_t at; (at = file->find("\r\n")) != std::string::npos;)
            file->erase(at, 1);
    // Makes sure the line ends were really changed; otherwise the test would repeat the CR LF
    // case.
    ASSERT_EQ(ratios, "2\n0.5 A\n1\n");
    WriteBytes("spurlist.txt", gears);
    WriteBytes("quickbox.txt", ratios);
    const Lathe lathe = ReadLathe(LatheSource{});
    EXPECT_EQ(lathe.input.gears, test::Gears({40, 50, 20, 60}));
    EXPECT_EQ(lathe.input.ratios.count, 2);
    EXPECT_EQ(lathe.input.ratios.ratio[1], 0.5);
    EXPECT_EQ(lathe.input.ratios.ratio[2], 1);
    EXPECT_EQ(lathe.gearboxSettings[1], "A");
    EXPECT_EQ(lathe.gearboxSettings[2], "");
}

TEST_F(ReadLatheTest, TypedLatheReadsOnlyRatioValuesLeversAndBanjo) {
    // The count of 9 differs from the typed 1, and there is no spurlist.txt, so using the file's
    // count or looking for the gear file would show.
    WriteBytes("quickbox.txt", "9\r\n0.75 B3\r\n");
    CalcFields fields;
    fields.gears[1] = "20";
    fields.gears[2] = "40";
    for (int slot = 3; slot <= kGearSlots; ++slot)
        fields.gears[slot] = "0";
    fields.ratioCount = "1"; // the window's count, not the file's 9
    const Lathe lathe = ReadLathe(TypedLathe(fields));
    EXPECT_EQ(lathe.input.gears, test::Gears({20, 40}));
    EXPECT_EQ(lathe.input.ratios.count, 1);
    EXPECT_EQ(lathe.input.ratios.ratio[1], 0.75);
    EXPECT_EQ(lathe.gearboxSettings[1], "B3");
    EXPECT_FALSE(lathe.banjo); // no banjo.txt: not checked
}

// Each failure with its message, and the data file it is blamed on ("" for none).
TEST_F(ReadLatheTest, FailuresNameTheFileTheyCameFrom) {
    struct Case {
        const char* name;
        // An empty optional means the file does not exist in that case, which is different from a
        // file without bytes.
        std::optional<std::string> gearFile;
        std::optional<std::string_view> ratioFile, banjoFile;
        std::function<void(LatheSource&)> set;
        std::string message;
        std::string file;
    };
    const auto none = [](LatheSource&) {};
    // Makes a change to the source that gives gear 1 as 40 and gear 2 as the text under test. The
    // view is kept inside the returned function, so its characters have to live until the case
    // runs; string literals do.
    const auto gearsGiven = [](std::string_view second) {
        return [second](LatheSource& s) {
            s.fields.gears.fill("0");
            s.fields.gears[1] = "40";
            s.fields.gears[2] = second;
            s.gearsGiven = true;
        };
    };
    // Some cases break two things to show the order: a bad count is reported although quickbox.txt
    // is missing too, and a required banjo is missed before the gear set. With IfPresent the
    // missing gear set is reported, not the bad banjo. The last case has no ratio file, which the
    // gear set alone does not need.
    const Case cases[] = {
        {"no gear set file", std::nullopt, kRatioFile, std::nullopt, none, "File not found",
         "spurlist.txt"},
        {"a gear from the file is no number", "40\r\nx\r\n", kRatioFile, std::nullopt, none,
         "'x' is not a valid integer value", "spurlist.txt"},
        {"a given gear is no number", std::nullopt, kRatioFile, std::nullopt, gearsGiven("x"),
         "'x' is not a valid integer value", ""},
        {"no ratio file", kGearFile, std::nullopt, std::nullopt, none, "File not found",
         "quickbox.txt"},
        {"a ratio line is no number", kGearFile, "1\r\n0,5\r\n", std::nullopt, none,
         "Invalid numeric input", "quickbox.txt"},
        {"a given count is no number, before the file", kGearFile, std::nullopt, std::nullopt,
         [](LatheSource& s) {
             s.fields.ratioCount = "two";
             s.countGiven = true;
         },
         "'two' is not a valid integer value", ""},
        {"a field is no number", kGearFile, kRatioFile, std::nullopt,
         [](LatheSource& s) { s.fields.lead = "eight"; },
         "'eight' is not a valid floating point value", ""},
        {"a banjo file that cannot be read names itself", kGearFile, kRatioFile,
         "module = 1\ncentres = 1OO\n", [](LatheSource& s) { s.banjo = BanjoNeed::IfPresent; },
         "banjo.txt:2: centres: '1OO' is not a number", ""},
        {"a required banjo file", kGearFile, kRatioFile, std::nullopt,
         [](LatheSource& s) { s.banjo = BanjoNeed::Required; }, "banjo.txt: File not found", ""},
        {"a required banjo is read before the gear set", std::nullopt, std::nullopt, std::nullopt,
         [](LatheSource& s) {
             s.parts = LatheParts::GearSet;
             s.banjo = BanjoNeed::Required;
         },
         "banjo.txt: File not found", ""},
        {"a banjo when there is one is read after the gear set", std::nullopt, kRatioFile,
         "centres = 1OO\n", [](LatheSource& s) { s.banjo = BanjoNeed::IfPresent; },
         "File not found", "spurlist.txt"},
        {"the gear set alone, a gear no number", "40\r\n$\r\n", std::nullopt, std::nullopt,
         [](LatheSource& s) { s.parts = LatheParts::GearSet; }, "'$' is not a valid integer value",
         "spurlist.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case wrote, so each case starts with just the files it names.
        for (const char* file : {"spurlist.txt", "quickbox.txt", "banjo.txt"})
            std::remove(file);
        if (c.gearFile)
            WriteBytes("spurlist.txt", *c.gearFile);
        if (c.ratioFile)
            WriteBytes("quickbox.txt", *c.ratioFile);
        if (c.banjoFile)
            WriteBytes("banjo.txt", *c.banjoFile);
        LatheSource source;
        c.set(source);
        try {
            ReadLathe(source);
            // Reached when nothing was thrown; it marks the test as failed and lets the remaining
            // cases run.
            ADD_FAILURE() << "no failure";
        } catch (const DataFileFailure& failure) {
            EXPECT_EQ(failure.message(), c.message);
            EXPECT_EQ(failure.file(), c.file);
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message(), c.message);
            // A failure of this kind names no data file, so it is right only for cases that expect
            // none.
            EXPECT_EQ("", c.file);
        }
    }
}

// Falls back to a point when the text is empty, longer than one character or not ASCII, since the
// result is a single char: the two bytes D9 AB or a lone AB cannot be used.
TEST(UsableDecimalSeparatorTest, IsTheLocalesWhenOneAsciiCharacter) {
    EXPECT_EQ(UsableDecimalSeparator("."), '.');
    EXPECT_EQ(UsableDecimalSeparator(","), ',');
    EXPECT_EQ(UsableDecimalSeparator("'"), '\'');
    EXPECT_EQ(UsableDecimalSeparator(""), '.');
    EXPECT_EQ(UsableDecimalSeparator("\xD9\xAB"), '.'); // the Arabic decimal separator in UTF-8
    EXPECT_EQ(UsableDecimalSeparator("\xAB"), '.');     // one byte, not ASCII
    EXPECT_EQ(UsableDecimalSeparator(",,"), '.');
}

// A window's reading keeps a banjo file's failure rather than throw it, with the stamp of the
// bytes it read, so that a save over the file can tell an edit made since.
TEST_F(ReadLatheTest, ShownBanjoKeepsWhyItCouldNotBeReadAndWhatWasRead) {
    WriteBytes("quickbox.txt", kRatioFile);
    CalcFields fields;
    fields.gears.fill("0");
    fields.gears[1] = "20";
    fields.ratioCount = "1";
    LatheSource source = TypedLathe(fields);
    source.banjo = BanjoNeed::Shown;

    // No file is not a failure here: the text stays empty, and the stamp records that nothing was
    // there.
    const Lathe missing = ReadLathe(source);
    EXPECT_FALSE(missing.banjo);
    EXPECT_EQ(missing.banjoFailure, "");
    EXPECT_FALSE(missing.banjoStamp.exists);

    WriteBytes("banjo.txt", "module = 1\ncentres = 1OO\n");
    const Lathe bad = ReadLathe(source);
    EXPECT_FALSE(bad.banjo);
    // Compared with a direct reading of the same file, so the window shows the same words and
    // keeps the same stamp.
    EXPECT_EQ(bad.banjoFailure, ReadBanjoReading("banjo.txt").failure);
    EXPECT_NE(bad.banjoFailure, "");
    EXPECT_EQ(bad.banjoStamp, ReadBanjoReading("banjo.txt").stamp);
    EXPECT_TRUE(bad.banjoStamp.exists);
    EXPECT_EQ(bad.input.gears, test::Gears({20})); // the rest of the lathe is read all the same

    WriteBytes("banjo.txt", kBanjo);
    const Lathe good = ReadLathe(source);
    ASSERT_TRUE(good.banjo);
    EXPECT_TRUE(good.banjo->checked);
    EXPECT_EQ(good.banjo->centres, 110);
    EXPECT_EQ(good.banjoFailure, "");
    // The bytes have changed since the bad reading, and the stamps have to differ for a save to
    // notice that.
    EXPECT_NE(good.banjoStamp, bad.banjoStamp);
}

} // namespace
} // namespace morrick
