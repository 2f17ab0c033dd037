// Data files nobody would write on purpose: a gear set of one line of a gigabyte, files of only
// line ends or only end-of-file marks, binary junk, a file that vanishes between two loads, and
// a folder, FIFO, device or socket in a data file's place. Each gives a clear error or the
// reading the line rules give, a long line costs the file buffer, never memory in proportion to
// the line, and nothing waits without end.
#include "DataFile.h"
#include "DataFixture.h"
#include "GearFiles.h"
#include "SpecialFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::string_literals;

namespace morrick {
namespace {

using test::DataDirTest;
using test::SpecialFileCase;
using test::WriteBytes;

struct Fields {
    std::string count;
    std::array<std::string, kRatioSlots + 1> slot{};
    SlotSetter Setter() {
        return [this](int s, std::string_view text) { slot.at(s) = text; };
    }
    TextSetter CountSetter() {
        return [this](std::string_view text) { count = text; };
    }
};

// Peak resident memory of the process in kilobytes. The peak is reset first where the kernel
// allows it, so that the figure belongs to what follows rather than to earlier tests.
long PeakRssKb(bool reset) {
    if (reset) {
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A file of `size` bytes that starts with `head` and ends with `tail`, the rest a hole that reads
// as zero bytes and takes no disk space.
void WriteSparse(const char* name, const std::string& head, std::int64_t size,
                 const std::string& tail) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    const off_t at = static_cast<off_t>(size - static_cast<std::int64_t>(tail.size()));
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), at), static_cast<ssize_t>(tail.size()));
    ASSERT_EQ(::close(fd), 0);
}

constexpr std::int64_t kGigabyte = std::int64_t{1} << 30;
constexpr long kMemoryBoundKb = 64 * 1024; // far below the gigabyte read

TEST_F(DataDirTest, GigabyteLineCostsOnlyTheBuffer) {
    WriteSparse("spurlist.txt", "1234567890ABC", kGigabyte, "\r\n40\r\n");
    // The ratio file takes the other two reading paths over a long line, at a smaller size to
    // keep the test short.
    WriteSparse("quickbox.txt", "1234567890ABC", kGigabyte / 16, "\r\n40\r\n");

    const long before = PeakRssKb(true);
    Fields gears;
    LoadGearFields(gears.Setter());
    Fields ratios;
    LoadRatioFields(ratios.CountSetter(), ratios.Setter());
    const TRatioSet values = LoadRatioValues("2");
    const long growth = PeakRssKb(false) - before;
    RecordProperty("peak_rss_growth_kb", std::to_string(growth));

    EXPECT_EQ(gears.slot[1], "1234567890");
    EXPECT_EQ(gears.slot[2], "40");
    EXPECT_EQ(gears.slot[3], "");
    EXPECT_EQ(ratios.count, "1234567890");
    EXPECT_EQ(ratios.slot[1], "40");
    EXPECT_EQ(ratios.slot[40], "");
    EXPECT_EQ(values.count, 2);
    EXPECT_EQ(values.ratio[1], 40);
    EXPECT_EQ(values.ratio[2], 0);
    EXPECT_LT(growth, kMemoryBoundKb);
}

// Only line ends, only end-of-file marks, nothing at all: every field empty, every ratio 0.
TEST_F(DataDirTest, FilesWithoutAnyText) {
    for (const std::string& bytes : {std::string(5000, '\r'), std::string(5000, '\x1A'),
                                     "\x1A"
                                     "40\r\n0.5\r\n"s,
                                     ""s}) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 4)));
        WriteBytes("spurlist.txt", bytes);
        WriteBytes("quickbox.txt", bytes);
        Fields gears;
        gears.slot.fill("old");
        LoadGearFields(gears.Setter());
        for (int s = 1; s <= kGearSlots; ++s)
            EXPECT_EQ(gears.slot[s], "") << s;
        Fields ratios;
        LoadRatioFields(ratios.CountSetter(), ratios.Setter());
        EXPECT_EQ(ratios.count, "");
        const TRatioSet values = LoadRatioValues("40");
        EXPECT_EQ(values.count, 40);
        for (int s = 1; s <= kRatioSlots; ++s)
            EXPECT_EQ(values.ratio[s], 0) << s;
    }
}

// Bytes of every value: fields keep them as they are (up to ten, up to the line end, up to a
// Ctrl-Z); as ratios they are not numbers.
TEST_F(DataDirTest, BinaryJunk) {
    const std::string junk = "\0\x01\x02\xFF\xFE\x7F\x80\x9F\xA0\xC3\xA9\t\n"s + "\r\n" +
                             "\x80\x81\r\n" + "\r\n" + "\x1A" + "40\r\n";
    WriteBytes("spurlist.txt", junk);
    WriteBytes("quickbox.txt", junk);
    Fields gears;
    LoadGearFields(gears.Setter());
    EXPECT_EQ(gears.slot[1], "\0\x01\x02\xFF\xFE\x7F\x80\x9F\xA0\xC3"s);
    EXPECT_EQ(gears.slot[2], ""); // the LF ended line 1, its CR LF an empty line
    EXPECT_EQ(gears.slot[3], "\x80\x81");
    EXPECT_EQ(gears.slot[4], "");
    EXPECT_EQ(gears.slot[5], ""); // the 40 lies beyond the Ctrl-Z
    EXPECT_FAILURE(LoadRatioValues("1"), "Invalid numeric input");

    // Pseudo-random bytes: whatever they hold, the loads end with fields of at most ten bytes,
    // and the ratios either read or stop with one of the two messages of a bad ratio.
    std::uint32_t state = 12345;
    std::string noise(1 << 16, '\0');
    for (char& c : noise) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 24);
    }
    WriteBytes("spurlist.txt", noise);
    WriteBytes("quickbox.txt", noise);
    LoadGearFields(gears.Setter());
    for (int s = 1; s <= kGearSlots; ++s)
        EXPECT_LE(gears.slot[s].size(), kFieldWidth) << s;
    try {
        LoadRatioValues("40");
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.what() == "Invalid numeric input"s ||
                    failure.what() == "Floating point overflow"s)
            << failure.what();
    }
}

// The gear set file is deleted between two loads: the second fails before touching a field, so
// the fields keep the first load's texts; the ratio file likewise for the calculation.
TEST_F(DataDirTest, FileVanishesBetweenTwoLoads) {
    WriteBytes("spurlist.txt", "40\r\n");
    WriteBytes("quickbox.txt", "1\r\n0.5\r\n");
    Fields gears;
    LoadGearFields(gears.Setter());
    EXPECT_EQ(gears.slot[1], "40");
    EXPECT_EQ(LoadRatioValues("1").ratio[1], 0.5);

    ASSERT_EQ(std::remove("spurlist.txt"), 0);
    ASSERT_EQ(std::remove("quickbox.txt"), 0);
    gears.slot[2] = "typed";
    EXPECT_FAILURE(LoadGearFields(gears.Setter()), "File not found");
    EXPECT_EQ(gears.slot[1], "40");
    EXPECT_EQ(gears.slot[2], "typed");
    EXPECT_FAILURE(LoadRatioValues("1"), "File not found");
}

// A folder, a FIFO nobody writes to, a link to /dev/null or /dev/zero, a socket in place of both
// data files: every load and save is refused with "File access denied" at once (a FIFO must not
// wait for a writer, /dev/zero must not be read without end), no field is set, and the thing in
// the file's place stays as it was: a save neither replaces it nor leaves a temporary file.
class SpecialFiles : public DataDirTest, public testing::WithParamInterface<SpecialFileCase> {
protected:
    // A load that waits or spins fails too.
    test::HangGuard hangGuard_{60};
};

TEST_P(SpecialFiles, RefusedForLoadingAndSaving) {
    const SpecialFileCase special = GetParam();
    for (const char* name : {kGearSetFile, kRatioFile}) {
        const std::string made = test::MakeSpecialFile(special.kind, name);
        if (made.starts_with(test::kCannotMakeHere))
            GTEST_SKIP() << made;
        ASSERT_EQ(made, "") << name;
    }
    const int descriptors = test::OpenDescriptors();

    bool touched = false;
    const SlotSetter setSlot = [&](int, std::string_view) { touched = true; };
    EXPECT_FAILURE(LoadGearFields(setSlot), "File access denied");
    EXPECT_FAILURE(LoadRatioFields([&](std::string_view) { touched = true; }, setSlot),
                   "File access denied");
    EXPECT_FAILURE(LoadRatioValues("1"), "File access denied");
    EXPECT_FALSE(touched);

    EXPECT_FAILURE(SaveGearFields([](int) { return std::string("40"); }), "File access denied");
    EXPECT_FAILURE(
        SaveRatioFields([] { return std::string("1"); }, [](int) { return std::string("1"); }),
        "File access denied");
    for (const char* name : {kGearSetFile, kRatioFile})
        EXPECT_TRUE(test::IsSpecialFile(special.kind, name)) << name;
    EXPECT_EQ(test::FolderEntries(), (std::vector<std::string>{kRatioFile, kGearSetFile}));
    EXPECT_EQ(test::OpenDescriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfTheDataFiles, SpecialFiles,
                         testing::ValuesIn(test::kSpecialFiles),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace morrick
