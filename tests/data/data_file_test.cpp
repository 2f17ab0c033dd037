#include "DataFile.h"

#include "DataFixture.h"
#include "FileFaults.h"
#include "NumberText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace std::string_literals;

namespace morrick {
namespace {

using test::DataDirTest;
using test::OpenDescriptors;
using test::ReadBytes;
using test::WriteBytes;

// --- Field lines ----------------------------------------------------------------------------

struct FieldCase {
    std::string bytes;
    std::vector<std::string> fields; // successive ReadFieldLine results
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.bytes);
}

class FieldLines : public DataDirTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldLines, ReadAsExpected) {
    const FieldCase& c = GetParam();
    WriteBytes("lines.txt", c.bytes);
    DataFile file = OpenForReading("lines.txt");
    std::vector<std::string> read;
    for (std::size_t i = 0; i < c.fields.size(); ++i)
        read.push_back(ReadFieldLine(file));
    Close(file);
    EXPECT_EQ(read, c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FieldLines,
    ::testing::Values(
        // A line longer than a field is cut; the rest of it is passed over.
        FieldCase{"abcdefghijkl\r\nnext\r\n", {"abcdefghij", "next", ""}},
        FieldCase{"0123456789\r\n", {"0123456789", ""}},
        // An empty file: every line is empty, and that is not an error.
        FieldCase{"", {"", "", ""}},
        // LF-only line ends, as a Linux editor saves them.
        FieldCase{"one\ntwo\nthree\n", {"one", "two", "three", ""}},
        // A CR alone ends a line, and so does an LF not directly after a CR: "\n\r" is two ends.
        FieldCase{"a\rb\r\nc\n\rd", {"a", "b", "c", "", "d", ""}},
        FieldCase{"\r\r\n\n", {"", "", "", ""}}, FieldCase{"\r\n\r\nx", {"", "", "x"}},
        FieldCase{"last", {"last", ""}},
        // Ctrl-Z ends the data, even in the middle of a line or a line end.
        FieldCase{"ab\x1A"
                  "cd\r\nef\r\n",
                  {"ab", "", ""}},
        FieldCase{"\x1A", {""}}, FieldCase{"ab\r\x1A\ncd", {"ab", ""}},
        // Every other byte passes through unchanged: spaces, tabs, NUL, bytes above 127.
        FieldCase{"  12 \t\r\n", {"  12 \t", ""}},
        FieldCase{"\xE9t\xE9\0x\x7F\r\n"s, {"\xE9t\xE9\0x\x7F"s, ""}},
        FieldCase{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\r\n",
                  {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", ""}}));

TEST_F(DataDirTest, LineEndSplitAcrossReadChunks) {
    // The CR is the last byte of the first chunk, its LF the first of the next.
    WriteBytes("lines.txt", std::string(kDataFileBuffer - 1, 'a') + "\r\nnext\r\n");
    DataFile file = OpenForReading("lines.txt");
    EXPECT_EQ(ReadFieldLine(file), "aaaaaaaaaa");
    EXPECT_EQ(ReadFieldLine(file), "next");
    Close(file);
}

TEST_F(DataDirTest, HugeLineIsPassedOver) {
    WriteBytes("lines.txt", "12345678901234" + std::string(3'000'000, 'x') + "\r\nnext\r\n" +
                                std::string(10'000, 'y') + "\x1A" + "z\r\n");
    DataFile file = OpenForReading("lines.txt");
    EXPECT_EQ(ReadFieldLine(file), "1234567890");
    EXPECT_EQ(ReadFieldLine(file), "next");
    EXPECT_EQ(ReadFieldLine(file), "yyyyyyyyyy");
    EXPECT_EQ(ReadFieldLine(file), "");
    Close(file);
}

TEST_F(DataDirTest, SkipLineMovesPastOneLineEnd) {
    WriteBytes("lines.txt", "skip me\r\n\nkeep\r\rlast");
    DataFile file = OpenForReading("lines.txt");
    SkipLine(file);
    EXPECT_EQ(ReadFieldLine(file), "");
    SkipLine(file);
    EXPECT_EQ(ReadFieldLine(file), "");
    SkipLine(file); // at the end of the data: nothing happens
    EXPECT_EQ(ReadFieldLine(file), "");
    Close(file);
}

// --- Ratio tokens ---------------------------------------------------------------------------

// The digits of a token taken as an extended real, then stored: how the expected values of the
// tables are made, so that a double literal's own rounding cannot differ.
double Stored(long double x) {
    return static_cast<double>(x);
}

const std::string k64Ones(64, '1');
const double k64OnesValue =
    Stored(1.111111111111111111111111111111111111111111111111111111111111111e63L);

struct TokenCase {
    std::string bytes;
    std::vector<double> values; // each ReadRealToken, followed by SkipLine
    std::string message;        // the failure that stops the reading, if any
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.bytes);
}

class RatioTokens : public DataDirTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(RatioTokens, ReadAsExpected) {
    const TokenCase& c = GetParam();
    WriteBytes("ratios.txt", c.bytes);
    DataFile file = OpenForReading("ratios.txt");
    std::vector<double> values;
    std::string message;
    try {
        while (values.size() < c.values.size() + (c.message.empty() ? 0 : 1)) {
            const double value = ReadRealToken(file);
            SkipLine(file);
            values.push_back(value);
        }
    } catch (const Failure& failure) {
        message = failure.what();
    }
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, RatioTokens,
    ::testing::Values(TokenCase{"", {0, 0}, ""},
                      // Blank lines and line ends are passed over.
                      TokenCase{"\r\n0.5\r\n2\r\n", {0.5, 2, 0}, ""},
                      TokenCase{" \t\r\n\r\n\x01  -1.5e2\r\n", {-150}, ""},
                      // The comma is not a decimal point here.
                      TokenCase{"0,5\r\n1\r\n", {}, "Invalid numeric input"},
                      TokenCase{"0.5 word\r\n3\r\n", {0.5, 3}, ""},
                      TokenCase{"5.\r\n.5\r\n.\r\nE5\r\n", {5, 0.5, 0, 0}, ""},
                      TokenCase{"1e+2\r\n1E-2\r\n", {100, Stored(1E-2L)}, ""},
                      TokenCase{"0.6667\r\n", {Stored(0.6667L)}, ""},
                      TokenCase{"1\r\n+\r\n", {1}, "Invalid numeric input"},
                      TokenCase{"1E\r\n", {}, "Invalid numeric input"},
                      TokenCase{"1.5x\r\n", {}, "Invalid numeric input"},
                      TokenCase{"\xB0\r\n", {}, "Invalid numeric input"},
                      TokenCase{"1E400\r\n", {}, "Floating point overflow"},
                      TokenCase{"1E-400\r\n2\r\n", {0, 2}, ""},
                      // At most 64 characters are taken; SkipLine drops the rest of the line.
                      TokenCase{std::string(70, '1') + "\r\n2\r\n", {k64OnesValue, 2}, ""},
                      TokenCase{k64Ones + "x\r\n2\r\n", {k64OnesValue, 2}, ""},
                      // The token stops at Ctrl-Z, which ends the data.
                      TokenCase{"0.5\x1A"
                                "7\r\n",
                                {0.5, 0},
                                ""},
                      TokenCase{"\x1A"
                                "5\r\n",
                                {0},
                                ""},
                      // LF-only line ends: one ratio a line.
                      TokenCase{"0.5\n2\n", {0.5, 2, 0}, ""}));

TEST_F(DataDirTest, NumberErrorWaitsForSkipLine) {
    WriteBytes("ratios.txt", "bad\r\n2\r\n");
    DataFile file = OpenForReading("ratios.txt");
    EXPECT_EQ(ReadRealToken(file), 0);
    EXPECT_FAILURE(SkipLine(file), "Invalid numeric input");
}

TEST_F(DataDirTest, LineRestAfterARatio) {
    // What follows the token up to the CR, the line end left to SkipLine; a long rest is kept to
    // 1024 characters and passed over to its end.
    WriteBytes("ratios.txt", "0.5 B3\t\r\n2\r\n3 " + std::string(5000, 'x') + "\r\n4 y");
    DataFile file = OpenForReading("ratios.txt");
    EXPECT_EQ(ReadRealToken(file), 0.5);
    EXPECT_EQ(ReadLineRest(file), " B3\t");
    EXPECT_EQ(ReadLineRest(file), "");
    SkipLine(file);
    EXPECT_EQ(ReadRealToken(file), 2);
    EXPECT_EQ(ReadLineRest(file), "");
    SkipLine(file);
    EXPECT_EQ(ReadRealToken(file), 3);
    EXPECT_EQ(ReadLineRest(file), " " + std::string(1023, 'x'));
    SkipLine(file);
    EXPECT_EQ(ReadRealToken(file), 4);
    EXPECT_EQ(ReadLineRest(file), " y");
    SkipLine(file);
    EXPECT_EQ(ReadRealToken(file), 0);
    EXPECT_EQ(ReadLineRest(file), "");
    Close(file);

    // A number error still waits for SkipLine.
    WriteBytes("ratios.txt", "0,5 A\r\n2\r\n");
    DataFile bad = OpenForReading("ratios.txt");
    EXPECT_EQ(ReadRealToken(bad), 0);
    EXPECT_EQ(ReadLineRest(bad), "");
    EXPECT_FAILURE(SkipLine(bad), "Invalid numeric input");
}

TEST(ConvertRatioToken, Numbers) {
    const struct {
        const char* token;
        double value;
    } cases[] = {
        {"0.5", 0.5},   {"5.", 5},
        {".5", 0.5},    {".", 0},
        {"E5", 0},      {"-.", 0},
        {"+.e3", 0},    {"-2", -2},
        {"+3", 3},      {"007", 7},
        {"1e3", 1000},  {"1E-3", Stored(1E-3L)},
        {"2.5e+1", 25}, {"0.6667", Stored(0.6667L)},
        {"1E-400", 0},  {"1.7976931348623157E308", DBL_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertRatioToken(c.token), c.value) << c.token;
    EXPECT_EQ(ConvertRatioToken(k64Ones), k64OnesValue);
}

TEST(ConvertRatioToken, NotNumbers) {
    for (const char* token :
         {"",    "+",  "-",  "0,5",   "1E", "1e+", "E",    "e",     "1.5.2", "1x", "x",
          "--1", "1 ", " 1", "1E5.0", "..", "$1E", "0x10", "1_000", "INF",   "NAN"}) {
        SCOPED_TRACE('"' + std::string(token) + '"');
        EXPECT_FAILURE(ConvertRatioToken(token), "Invalid numeric input");
    }
}

TEST(ConvertRatioToken, BeyondTheRangeOfStoredReals) {
    for (const char* token : {"1.8E308", "1E400", "-1E5000", "1E99999999999999999999"}) {
        SCOPED_TRACE(token);
        EXPECT_FAILURE(ConvertRatioToken(token), "Floating point overflow");
    }
}

// What a reading gives: the value as %g writes it ("-0" for a negative zero), or the message.
template <class Read> std::string Reading(Read read) {
    try {
        char text[32];
        std::snprintf(text, sizeof text, "%g", read());
        return text;
    } catch (const Failure& failure) {
        return failure.what();
    }
}

// The ratio file and the fields read numbers with one scanner under different rules: a token
// may leave out the digits before its exponent but not those after its mark, a field the
// other way round; a field's exponent stops below 5000, a token's is read to the end.
TEST(ConvertRatioToken, TokensAFieldReadsOtherwise) {
    const struct {
        const char* text;
        const char* asRatio;
        const char* asField;
    } cases[] = {
        {"E5", "0", "'E5' is not a valid floating point value"},
        {"1E", "Invalid numeric input", "1"},
        {"1e+", "Invalid numeric input", "1"},
        {"-.", "0", "-0"},
        {"1e-5000", "0", "'1e-5000' is not a valid floating point value"},
        {"1e5000", "Floating point overflow", "'1e5000' is not a valid floating point value"},
        {"1e4999", "Floating point overflow", "'1e4999' is not a valid floating point value"},
        {"1e499", "Floating point overflow", "Floating point overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Reading([&] { return ConvertRatioToken(c.text); }), c.asRatio);
        EXPECT_EQ(Reading([&] { return ParseReal(c.text, '.'); }), c.asField);
    }
}

TEST(ConvertRatioToken, PointIsAlwaysAFullStop) {
    EXPECT_EQ(ConvertRatioToken("0.5"), 0.5);
    EXPECT_FAILURE(ConvertRatioToken("0,5"), "Invalid numeric input");
}

// --- Writing --------------------------------------------------------------------------------

TEST_F(DataDirTest, WrittenLinesEndInCrLfAndKeepTheirBytes) {
    const std::string longLine(kDataFileBuffer + 100, 'w');
    DataFile file = OpenForRewriting("out.txt");
    WriteLine(file, "abc");
    WriteLine(file, "");
    WriteLine(file, " ");
    WriteLine(file, "a\rb\nc\x1A\xE9\0"s);
    WriteLine(file, longLine);
    Close(file);
    EXPECT_EQ(ReadBytes("out.txt"), "abc\r\n\r\n \r\na\rb\nc\x1A\xE9\0\r\n"s + longLine + "\r\n");
    EXPECT_EQ(test::FolderEntries(), std::vector<std::string>{"out.txt"});
}

TEST_F(DataDirTest, RewritingReplacesTheWholeFile) {
    WriteBytes("out.txt", "a much longer old content\r\n\r\n\r\n");
    DataFile file = OpenForRewriting("out.txt");
    WriteLine(file, "new");
    Close(file);
    EXPECT_EQ(ReadBytes("out.txt"), "new\r\n");
}

TEST_F(DataDirTest, OldFileStaysUntilClose) {
    WriteBytes("out.txt", "old\r\n");
    {
        DataFile file = OpenForRewriting("out.txt");
        WriteLine(file, std::string(3 * kDataFileBuffer, 'n'));
        EXPECT_EQ(ReadBytes("out.txt"), "old\r\n");
        // Abandoned without Close, as when the operation stops on an error.
    }
    EXPECT_EQ(ReadBytes("out.txt"), "old\r\n");
    EXPECT_EQ(test::FolderEntries(), std::vector<std::string>{"out.txt"});
}

// --- Errors ---------------------------------------------------------------------------------

TEST(IoErrors, Messages) {
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {112, "I/O error 112"},
        {1117, "I/O error 1117"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IoErrorMessage(c.code), c.message);
        const IoFailure failure(c.code);
        EXPECT_STREQ(failure.what(), c.message);
        EXPECT_EQ(failure.code(), c.code);
    }
}

TEST(IoErrors, HostErrorCodes) {
    const struct {
        int host;
        int code;
    } cases[] = {
        {ENOENT, 2},   {ENOTDIR, 3},  {ENAMETOOLONG, 3},
        {ELOOP, 3},    {EMFILE, 4},   {ENFILE, 4},
        {EACCES, 5},   {EPERM, 5},    {EROFS, 5},
        {EISDIR, 5},   {ENXIO, 5},    {EBUSY, 32},
        {ETXTBSY, 32}, {ENOSPC, 112}, {EDQUOT, 112},
        {EFBIG, 223},  {EIO, 1117},   {ECHILD, 10000 + ECHILD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IoErrorCode(c.host), c.code) << "errno " << c.host;
}

TEST_F(DataDirTest, OpenFailures) {
    WriteBytes("file.txt", "x\r\n");
    ASSERT_EQ(::mkdir("folder", 0777), 0);
    EXPECT_FAILURE(OpenForReading("missing.txt"), "File not found");
    EXPECT_FAILURE(OpenForReading("nodir/file.txt"), "Invalid filename");
    EXPECT_FAILURE(OpenForReading("file.txt/x"), "Invalid filename");
    EXPECT_FAILURE(OpenForReading("folder"), "File access denied");
    EXPECT_FAILURE(OpenForRewriting("folder"), "File access denied");
    EXPECT_FAILURE(OpenForRewriting("nodir/file.txt"), "Invalid filename");
    EXPECT_FAILURE(OpenForRewriting("file.txt/x"), "Invalid filename");
    try {
        OpenForReading("missing.txt");
    } catch (const IoFailure& failure) {
        EXPECT_EQ(failure.code(), kFileNotFound);
    }
}

TEST_F(DataDirTest, InjectedOpenFailures) {
    WriteBytes("file.txt", "x\r\n");
    const struct {
        int error;
        const char* message;
    } cases[] = {
        {ENOENT, "File not found"},      {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"}, {EACCES, "File access denied"},
        {EROFS, "File access denied"},   {EBUSY, "I/O error 32"},
        {EIO, "I/O error 1117"},
    };
    for (const auto& c : cases) {
        InjectFileFault(FileOp::Open, 1, c.error);
        EXPECT_FAILURE(OpenForReading("file.txt"), c.message);
        InjectFileFault(FileOp::Open, 1, c.error);
        EXPECT_FAILURE(OpenForRewriting("file.txt"), c.message);
    }
    EXPECT_EQ(ReadBytes("file.txt"), "x\r\n");
    EXPECT_EQ(test::FolderEntries(), std::vector<std::string>{"file.txt"});
}

TEST_F(DataDirTest, ReadFailureClosesTheFile) {
    WriteBytes("lines.txt", std::string(3 * kDataFileBuffer, 'a') + "\r\n");
    const int before = OpenDescriptors();
    InjectFileFault(FileOp::Read, 2, EIO);
    EXPECT_FAILURE(
        {
            DataFile file = OpenForReading("lines.txt");
            ReadFieldLine(file);
        },
        "I/O error 1117");
    EXPECT_FALSE(FileFaultPending(FileOp::Read));
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(DataDirTest, InterruptedCallsAreRetried) {
    WriteBytes("lines.txt", "abc\r\n");
    InjectFileFault(FileOp::Read, 1, EINTR);
    DataFile in = OpenForReading("lines.txt");
    EXPECT_EQ(ReadFieldLine(in), "abc");
    Close(in);

    InjectFileFault(FileOp::Write, 1, EINTR);
    DataFile out = OpenForRewriting("lines.txt");
    WriteLine(out, "def");
    Close(out);
    EXPECT_EQ(ReadBytes("lines.txt"), "def\r\n");
}

TEST_F(DataDirTest, MisusedFile) {
    WriteBytes("lines.txt", "abc\r\n");
    DataFile in = OpenForReading("lines.txt");
    EXPECT_FAILURE(WriteLine(in, "x"), "I/O error 105");
    Close(in);
    EXPECT_FAILURE(ReadFieldLine(in), "I/O error 103");
    EXPECT_FAILURE(Close(in), "I/O error 103");
    DataFile out = OpenForRewriting("other.txt");
    EXPECT_FAILURE(ReadRealToken(out), "I/O error 104");
}

} // namespace
} // namespace morrick
