// Shared helpers of the test programs.
#pragma once

#include "Failure.h"
#include "GearSearch.h"
#include "LineListing.h"
#include "ResultText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace morrick::test {

// Collects result lines, as the results area would hold them.
class LineCollector final : public LineSink {
public:
    void AppendLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Gear slots 1.. from the list, the rest 0 ("not used").
std::array<std::int32_t, kGearSlots + 1> Gears(std::initializer_list<std::int32_t> teeth);
TRatioSet Ratios(std::initializer_list<double> ratios);

// A train by its gears alone: "driven1 driven2 / driver1 driver2", or "driven / driver".
Train Compound(std::int32_t driven1, std::int32_t driven2, std::int32_t driver1,
               std::int32_t driver2);
Train Simple(std::int32_t driven, std::int32_t driver);

// A fresh empty folder as the working directory of one test, where the data files are
// written; afterwards the previous working directory comes back and the folder is removed with
// everything in it.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string previous_;
    std::string path_;
};

// A file's bytes exactly; a missing file fails the test and gives "".
std::string ReadBytes(const std::string& name);
// Creates or replaces a file with exactly these bytes.
void WriteBytes(const std::string& name, std::string_view bytes);
// The names in the working directory (hidden ones included), sorted.
std::vector<std::string> FolderEntries();

// The name of an errno value ("ENOSPC") where the C library gives it (glibc), else its message.
std::string ErrnoName(int error);

} // namespace morrick::test

// EXPECT_EXIT where the platform runs the statement in a child process; where it cannot (the web
// build under node) the test is skipped from here on.
#if GTEST_HAS_DEATH_TEST
#define EXPECT_EXIT_WHERE_SUPPORTED(statement, predicate, regex)                                   \
    EXPECT_EXIT(statement, predicate, regex)
#else
#define EXPECT_EXIT_WHERE_SUPPORTED(statement, predicate, regex)                                   \
    if (false) {                                                                                   \
        statement;                                                                                 \
    }                                                                                              \
    GTEST_SKIP() << "no child processes here"
#endif

// Expects the statement to throw morrick::Failure with exactly this message.
#define EXPECT_FAILURE(statement, expected)                                                        \
    do {                                                                                           \
        try {                                                                                      \
            statement;                                                                             \
            ADD_FAILURE() << "no failure, expected \"" << (expected) << "\"";                      \
        } catch (const morrick::Failure& failure_) {                                               \
            EXPECT_EQ(std::string(failure_.what()), std::string(expected));                        \
        }                                                                                          \
    } while (0)
