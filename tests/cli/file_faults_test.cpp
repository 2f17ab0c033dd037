// threadcalc under file faults: every open, read and close of the two data files fails in turn
// with each of the errors a disk or a system gives, and a folder, FIFO, device or socket stands
// in a data file's place. The calculation stops before anything is written, with the file's name
// and the error box text on standard error and exit status 1, and no descriptor is left open;
// the files are only read, so they keep their bytes.
#include "CliTestSupport.h"
#include "ExitStatus.h"
#include "FileFaults.h"
#include "GearFiles.h"
#include "SpecialFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace morrick {
namespace {

struct HostError {
    int error;
    const char* boxText;
};
const HostError kHostErrors[] = {
    {ENOENT, "File not found.\n"}, {EACCES, "File access denied.\n"},
    {ENOSPC, "I/O error 112.\n"},  {EMFILE, "Too many open files.\n"},
    {EIO, "I/O error 1117.\n"},
};

// Four gears, the other 20 slots unused.
const std::string kGearSetBytes = [] {
    std::string bytes = "40\r\n50\r\n20\r\n60\r\n";
    for (int slot = 5; slot <= kGearSlots; ++slot)
        bytes += "0\r\n";
    return bytes;
}();
const char* const kRatioBytes = "1\r\n1\r\n";

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class ThreadcalcFileFaults : public ::testing::Test {
protected:
    ThreadcalcFileFaults() {
        ClearFileFaults();
        test::WriteBytes(kGearSetFile, kGearSetBytes);
        test::WriteBytes(kRatioFile, kRatioBytes);
    }
    ~ThreadcalcFileFaults() override { ClearFileFaults(); }

    test::TempWorkDir dir_;
};

TEST_F(ThreadcalcFileFaults, EveryFileCallFailsInTurn) {
    const std::vector<std::string> args = {"--lead", "8", "--thread", "13.33"};
    const test::Outcome clean = test::Threadcalc(args);
    ASSERT_EQ(clean.status, 0) << clean.err;
    ASSERT_EQ(clean.out, "Driven gears  40  50  Driver gears  20  60    TPI   13.33    error %  "
                         "0.025\nGear ratio 1\n");

    for (const FileOp op : {FileOp::Open, FileOp::Read, FileOp::Close}) {
        for (const HostError& host : kHostErrors) {
            // The gear set file, the ratio file's count line, then the ratios: three of each.
            for (int nth = 1; nth <= 3; ++nth) {
                SCOPED_TRACE("call " + std::to_string(nth) + " of kind " +
                             std::to_string(static_cast<int>(op)) + ", errno " +
                             std::to_string(host.error));
                const int descriptors = OpenDescriptors();
                InjectFileFault(op, nth, host.error);
                const test::Outcome run = test::Threadcalc(args);
                EXPECT_FALSE(FileFaultPending(op));
                ClearFileFaults();
                test::ExpectOutcome(run, "",
                                    std::string("threadcalc: ") +
                                        (nth == 1 ? "spurlist.txt: " : "quickbox.txt: ") +
                                        host.boxText,
                                    kExitFailure);
                EXPECT_EQ(OpenDescriptors(), descriptors);
            }
        }
    }
    EXPECT_EQ(test::ReadBytes(kGearSetFile), kGearSetBytes);
    EXPECT_EQ(test::ReadBytes(kRatioFile), kRatioBytes);
    EXPECT_EQ(test::Threadcalc(args).out, clean.out);
}

// Whichever data file is not a regular file, and whichever read of it comes first (the gear set,
// the ratio file's count line, its ratios), threadcalc stops at once with "File access denied"
// after the file's name.
// A FIFO nobody writes to must not hold the open, a link to /dev/zero must not be read without
// end; a hang ends the test program with SIGALRM.
TEST_F(ThreadcalcFileFaults, SpecialFileInPlaceOfADataFile) {
    const struct {
        const char* file;
        std::vector<std::string> args;
    } reads[] = {
        {kGearSetFile, {}},
        {kRatioFile, {"--gears", "40,50,20,60"}},
        {kRatioFile, {"--gears", "40,50,20,60", "--count", "1"}},
    };
    const test::HangGuard hangGuard(60);
    for (const test::SpecialFileCase& special : test::kSpecialFiles) {
        for (const auto& read : reads) {
            SCOPED_TRACE(std::string(special.label) + " as " + read.file + ", " +
                         testing::PrintToString(read.args));
            ASSERT_EQ(std::remove(read.file), 0);
            ASSERT_EQ(test::MakeSpecialFile(special.kind, read.file), "");
            const int descriptors = OpenDescriptors();
            const test::Outcome run = test::Threadcalc(read.args);
            test::ExpectOutcome(run, "",
                                "threadcalc: " + std::string(read.file) + ": File access denied.\n",
                                kExitFailure);
            EXPECT_EQ(OpenDescriptors(), descriptors);
            EXPECT_TRUE(test::IsSpecialFile(special.kind, read.file));
            ASSERT_TRUE(test::RemoveSpecialFile(read.file));
            test::WriteBytes(read.file, std::string_view(read.file) == kGearSetFile ? kGearSetBytes
                                                                                    : kRatioBytes);
        }
    }
}

} // namespace
} // namespace morrick
