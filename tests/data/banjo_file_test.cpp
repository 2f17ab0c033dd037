#include "BanjoFile.h"

#include "DataFile.h"
#include "DataFixture.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace morrick {
namespace {

using test::DataDirTest;
using test::FolderEntries;
using test::OpenDescriptors;
using test::ReadBytes;
using test::WriteBytes;

// --- Text lines -----------------------------------------------------------------------------

struct TextCase {
    std::string bytes;
    std::vector<std::string> lines; // every line ReadTextLine gives before it says the end
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.bytes);
}

class TextLines : public DataDirTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextLines, ReadAsExpected) {
    WriteBytes("lines.txt", GetParam().bytes);
    DataFile file = OpenForReading("lines.txt");
    std::vector<std::string> read;
    std::string line = "old";
    bool cut = true;
    while (ReadTextLine(file, line, cut)) {
        read.push_back(line);
        EXPECT_FALSE(cut);
    }
    EXPECT_EQ(line, "");
    EXPECT_FALSE(ReadTextLine(file, line, cut));
    Close(file);
    EXPECT_EQ(read, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TextLines,
    ::testing::Values(TextCase{"", {}}, TextCase{"a\nb", {"a", "b"}},
                      TextCase{"a\r\nb\r\n", {"a", "b"}}, TextCase{"a\rb\r", {"a", "b"}},
                      // An LF after a CR belongs to its line end; one before a CR does not.
                      TextCase{"\n\r\n\r\r\n\n\r", {"", "", "", "", "", ""}},
                      TextCase{" x = 1 \t\n", {" x = 1 \t"}},
                      // The data still ends at a Ctrl-Z.
                      TextCase{"a\nb\x1A\nc\n", {"a", "b"}}));

TEST_F(DataDirTest, TextLineEndsSplitAcrossChunksAndLongLinesCut) {
    const std::string longLine(kTextLineWidth + 5, 'x');
    WriteBytes("lines.txt",
               std::string(kDataFileBuffer - 1, 'a') + "\r\nnext\n" + longLine + "\nend");
    DataFile file = OpenForReading("lines.txt");
    std::string line;
    bool cut = true;
    ASSERT_TRUE(ReadTextLine(file, line, cut));
    EXPECT_EQ(line, std::string(kTextLineWidth, 'a'));
    EXPECT_TRUE(cut);
    ASSERT_TRUE(ReadTextLine(file, line, cut));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(cut);
    ASSERT_TRUE(ReadTextLine(file, line, cut));
    EXPECT_EQ(line, longLine.substr(0, kTextLineWidth));
    EXPECT_TRUE(cut);
    ASSERT_TRUE(ReadTextLine(file, line, cut));
    EXPECT_EQ(line, "end");
    EXPECT_FALSE(cut);
    EXPECT_FALSE(ReadTextLine(file, line, cut));
}

// --- Reading banjo.txt ----------------------------------------------------------------------

const BanjoGeometry kSmallLathe{0.75, 110, 45, 95, 22, 16, 1};

constexpr const char* kSmallLatheText = "# a small lathe\n"
                                        "module = 0.75\n"
                                        "centres = 110   # spindle to leadscrew\n"
                                        "\n"
                                        "stud-min=45\n"
                                        "\tstud-max =  95\t\n"
                                        "spindle-shaft = 22\n"
                                        "leadscrew-shaft = 16\n"
                                        "clearance = 1\n";

TEST_F(DataDirTest, BanjoFileReadsEveryName) {
    WriteBytes(kBanjoFile, kSmallLatheText);
    EXPECT_EQ(ReadBanjoFile(kBanjoFile), kSmallLathe);
}

TEST_F(DataDirTest, BanjoFileInAnyOrderAnyLineEndsClearanceOptional) {
    WriteBytes("lathe.txt", "leadscrew-shaft = 1.6e1\r\nspindle-shaft = 22\rmodule = .75\r\n"
                            "stud-max = 95.\nstud-min = 45#\ncentres = +110");
    BanjoGeometry expected = kSmallLathe;
    expected.clearance = 1; // the default
    EXPECT_EQ(ReadBanjoFile("lathe.txt"), expected);

    WriteBytes("lathe.txt", "module=1\ncentres=0\nstud-min=0\nstud-max=0\nspindle-shaft=0\n"
                            "leadscrew-shaft=0\nclearance=0\n");
    EXPECT_EQ(ReadBanjoFile("lathe.txt"), (BanjoGeometry{1, 0, 0, 0, 0, 0, 0}));
}

struct BadCase {
    std::string replaced; // the line of kSmallLatheText replaced ("" to add a line at the end)
    std::string with;
    std::string message;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.with);
}

class BadBanjoFiles : public DataDirTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadBanjoFiles, NameTheFileTheLineAndTheName) {
    const BadCase& c = GetParam();
    std::string text = kSmallLatheText;
    if (c.replaced.empty())
        text += c.with;
    else
        text.replace(text.find(c.replaced), c.replaced.size(), c.with);
    WriteBytes(kBanjoFile, text);
    EXPECT_FAILURE(ReadBanjoFile(kBanjoFile), c.message);
    EXPECT_FAILURE(ReadBanjoFileIfPresent(kBanjoFile), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadBanjoFiles,
    ::testing::Values(
        BadCase{"module = 0.75", "modul = 0.75", "banjo.txt:2: unknown name 'modul'"},
        BadCase{"module = 0.75", "Module = 0.75", "banjo.txt:2: unknown name 'Module'"},
        // Control bytes would act on the terminal, or cut the message at a NUL.
        BadCase{"module = 0.75", "mod\x1B[2Jule = 0.75",
                "banjo.txt:2: unknown name 'mod\\x1B[2Jule'"},
        BadCase{"centres = 110", std::string("centres = 1\0", 12),
                "banjo.txt:3: centres: '1\\x00' is not a number"},
        BadCase{"centres = 110", "centres = 1,5", "banjo.txt:3: centres: '1,5' is not a number"},
        BadCase{"centres = 110", "centres = 110 mm",
                "banjo.txt:3: centres: '110 mm' is not a number"},
        BadCase{"centres = 110", "centres = .", "banjo.txt:3: centres: '.' is not a number"},
        BadCase{"centres = 110", "centres = 1E400",
                "banjo.txt:3: centres: '1E400' is not a number"},
        BadCase{"centres = 110", "centres =", "banjo.txt:3: centres: the value is missing"},
        BadCase{"stud-min=45", "stud-min 45",
                "banjo.txt:5: 'stud-min 45' is not a line 'name = value'"},
        BadCase{"stud-min=45", " = 45", "banjo.txt:5: '= 45' is not a line 'name = value'"},
        BadCase{"clearance = 1", "clearance = -1", "banjo.txt:9: clearance: -1 is negative"},
        BadCase{"spindle-shaft = 22", "spindle-shaft = -0.5",
                "banjo.txt:7: spindle-shaft: -0.5 is negative"},
        BadCase{"module = 0.75", "module = 0", "banjo.txt:2: module: 0 is not above 0"},
        BadCase{"module = 0.75", "module = -1", "banjo.txt:2: module: -1 is not above 0"},
        BadCase{"", "centres = 100\n", "banjo.txt:10: centres is given again (first on line 3)"},
        BadCase{"", std::string(kTextLineWidth + 1, ' ') + "\n",
                "banjo.txt:10: longer than 1024 characters"},
        BadCase{"centres = 110   # spindle to leadscrew\n", "", "banjo.txt: no value for centres"},
        BadCase{"stud-min=45", "stud-min=96", "banjo.txt: stud-min 96 is beyond stud-max 95"}));

TEST_F(DataDirTest, BanjoFileLongCommentIsPassedOver) {
    WriteBytes(kBanjoFile,
               std::string(kSmallLatheText) + "# " + std::string(3 * kDataFileBuffer, '-') + "\n");
    EXPECT_EQ(ReadBanjoFile(kBanjoFile), kSmallLathe);
}

TEST_F(DataDirTest, MissingBanjoFile) {
    EXPECT_EQ(ReadBanjoFileIfPresent(kBanjoFile), std::nullopt);
    EXPECT_FAILURE(ReadBanjoFile(kBanjoFile), "banjo.txt: File not found");
    EXPECT_FAILURE(ReadBanjoFile("no/such/banjo.txt"), "no/such/banjo.txt: Invalid filename");
    // A folder where the file should be is not a missing file.
    ASSERT_EQ(::mkdir(kBanjoFile, 0777), 0);
    EXPECT_FAILURE(ReadBanjoFileIfPresent(kBanjoFile), "banjo.txt: File access denied");
}

TEST_F(DataDirTest, BanjoFileReadErrorClosesTheFile) {
    WriteBytes(kBanjoFile, kSmallLatheText);
    const int before = OpenDescriptors();
    InjectFileFault(FileOp::Read, 1, EIO);
    EXPECT_FAILURE(ReadBanjoFileIfPresent(kBanjoFile), "banjo.txt: I/O error 1117");
    EXPECT_EQ(OpenDescriptors(), before);
}

// --- Saving banjo.txt -----------------------------------------------------------------------

TEST_F(DataDirTest, SavedBanjoFileReadsBackTheSame) {
    const BanjoGeometry odd{0.1 + 0.2, 1.0 / 3, 45.5, 95, 0, 1e-300, 2.5};
    SaveBanjoFile(kBanjoFile, odd);
    EXPECT_EQ(ReadBanjoFile(kBanjoFile), odd);

    SaveBanjoFile(kBanjoFile, kSmallLathe);
    EXPECT_EQ(ReadBytes(kBanjoFile), "module = 0.75\r\n"
                                     "centres = 110\r\n"
                                     "stud-min = 45\r\n"
                                     "stud-max = 95\r\n"
                                     "spindle-shaft = 22\r\n"
                                     "leadscrew-shaft = 16\r\n"
                                     "clearance = 1\r\n");
}

// A save over a file keeps the user's notes; a line the file could not be read with becomes a
// comment, so that the saved file reads.
TEST_F(DataDirTest, BanjoSaveKeepsTheNotesOfTheOldFile) {
    WriteBytes(kBanjoFile, "# My lathe, measured 2026\n"
                           "\n"
                           "centres = 100   # spindle to leadscrew\n"
                           "modul = 1\r\n"
                           "module = 1\r"
                           "  stud-min=40\n"
                           "module = 2\n"
                           "stud-max 90\n");
    SaveBanjoFile(kBanjoFile, kSmallLathe);
    EXPECT_EQ(ReadBytes(kBanjoFile), "# My lathe, measured 2026\r\n"
                                     "\r\n"
                                     "centres = 110   # spindle to leadscrew\r\n"
                                     "# modul = 1\r\n"
                                     "module = 0.75\r\n"
                                     "stud-min = 45\r\n"
                                     "# module = 2\r\n"
                                     "# stud-max 90\r\n"
                                     "stud-max = 95\r\n"
                                     "spindle-shaft = 22\r\n"
                                     "leadscrew-shaft = 16\r\n"
                                     "clearance = 1\r\n");
    EXPECT_EQ(ReadBanjoFile(kBanjoFile), kSmallLathe);
}

TEST_F(DataDirTest, FailedBanjoSaveKeepsTheOldFile) {
    WriteBytes(kBanjoFile, kSmallLatheText);
    // The old file is read first for its notes, then the new one written: the first close is
    // the old file's, the second the new one's.
    const std::pair<FileOp, int> faults[] = {{FileOp::Read, 1},  {FileOp::Close, 1},
                                             {FileOp::Write, 1}, {FileOp::Flush, 1},
                                             {FileOp::Close, 2}, {FileOp::Rename, 1}};
    for (const auto& [op, nth] : faults) {
        InjectFileFault(op, nth, ENOSPC);
        EXPECT_FAILURE(SaveBanjoFile(kBanjoFile, BanjoGeometry{}), "banjo.txt: I/O error 112");
        EXPECT_EQ(ReadBytes(kBanjoFile), kSmallLatheText);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{kBanjoFile});
    }
}

} // namespace
} // namespace morrick
