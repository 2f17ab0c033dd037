// threadcalc run as a user runs it: a working folder with or without the lathe's data files,
// arguments, and what comes back on standard output, standard error and the exit status.
#include "Calculation.h"
#include "CliTestSupport.h"
#include "Failure.h"
#include "ResultText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <locale.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morrick {
namespace {

namespace fs = std::filesystem;

using test::Lines;
using test::Outcome;
using test::Rows;

constexpr std::string_view kUsageTail = "Usage: threadcalc [options]\n"
                                        "Try 'threadcalc --help' for the options.\n";

constexpr std::string_view kCsvHeader =
    "kind,driven 1,driven 2,driver 1,driver 2,unit,cut,error %,gear ratio";

// A working folder of its own for each test, removed afterwards.
class ThreadcalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "threadcalc-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // A data file as the windows save it: the lines, each ended by CR LF.
    void WriteFile(const char* name, const std::vector<std::string>& lines) {
        std::ofstream file(folder_ / name, std::ios::binary);
        for (const std::string& line : lines)
            file << line << "\r\n";
    }
    // The gear set file: the texts for slots 1.., "0" for the rest, then the note lines.
    void WriteGearSet(std::initializer_list<std::string> gears) {
        std::vector<std::string> lines(gears);
        lines.resize(kGearSlots, "0");
        lines.insert(lines.end(), {" ", "Saved gearset for TandrelU program,",
                                   "First line is gear 1, last line is gear 24"});
        WriteFile(kGearSetFile, lines);
    }
    // The ratio file: the count line, the ratio texts for slots 1.., "1" for the rest.
    void WriteRatios(const std::string& count, std::initializer_list<std::string> ratios) {
        std::vector<std::string> lines{count};
        lines.insert(lines.end(), ratios);
        lines.resize(kRatioSlots + 1, "1");
        lines.insert(lines.end(), {" ", "Saved quick change gearbox ratio set for Tandrel program,",
                                   "First line is no. of ratios1, last line is ratio 40"});
        WriteFile(kRatioFile, lines);
    }

    Outcome Run(const std::vector<std::string>& args, const std::string& locale = "C") {
        return test::RunProgram(folder_, args, locale);
    }

    fs::path folder_;
};

// The listings of the three worked examples of a train: compound, simple and metric.
const std::string kCompoundListing =
    Lines({"Driven gears  40  50  Driver gears  20  60    TPI   13.33    error %  0.025",
           "Gear ratio 1"});
const std::string kSimpleListing = Lines(
    {"Driven gear  40   Driver gear  32    TPI   10    error %  0  (Simple)", "Gear ratio 1"});
const std::string kNoMatch = Lines({"No matches found, run again with a bigger allowable error"});
const std::string kMetricListing =
    Lines({"Driven gears  40  50  Driver gears  20  30   Pitch 0.6    error %  0", "Gear ratio 1"});

struct ListingCase {
    std::vector<std::string> args;
    std::string out;
};

TEST_F(ThreadcalcTest, ListsTheWorkedExamples) {
    // No data files in the folder: with --gears and --ratios none is read.
    const ListingCase cases[] = {
        {{"--lead", "8", "--thread", "13.33", "--gears", "40,50,20,60", "--ratios", "1"},
         kCompoundListing},
        {{"--lead=8", "--thread=13.33", "--gears=40,50,20,60", "--ratios=1"}, kCompoundListing},
        {{"--thread", "13.33", "--gears", "40,50,20,60", "--ratios", "1"}, kCompoundListing},
        {{"--lead", "8", "--thread", "10", "--max-error", "1", "--gears", "40,32", "--ratios", "1"},
         kSimpleListing},
        {{"--metric-lead", "--lead", "2", "--metric-thread", "--thread", "0.6", "--max-error", "1",
          "--gears", "40,50,20,30", "--ratios", "1"},
         kMetricListing},
        // Later options override earlier ones; the defaults are 8 TPI, 12 TPI, 1 %.
        {{"--thread", "99", "--gears", "40", "--gears", "40,32", "--thread", "10", "--ratios", "1"},
         kSimpleListing},
        {{"--gears", "40,60", "--ratios", "1"},
         Lines({"Driven gear  60   Driver gear  40    TPI   12    error %  0  (Simple)",
                "Gear ratio 1"})},
        {{"--thread", "11", "--gears", "40,50,20,60", "--ratios", "1"}, kNoMatch},
    };
    for (const ListingCase& c : cases) {
        const Outcome run = Run(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::ExpectOutcome(run, c.out, "", 0);
    }
}

TEST_F(ThreadcalcTest, ReadsGearsAndRatioCountFromTheDataFilesUnlessGiven) {
    WriteGearSet({"40", "50", "20", "60"});
    // Count line 1: only the first ratio takes part. The second, 0.5, doubles the TPI a train
    // cuts, so a simple train of 50 driving 60 then cuts 13.33 TPI as well.
    WriteRatios("1", {"1", "0.5"});
    const std::string simpleHalf =
        Lines({"Driven gear  50   Driver gear  60    TPI   13.33    error %  0.025  (Simple",
               "Gear ratio 0.5"});
    const ListingCase cases[] = {
        {{"--thread", "13.33"}, kCompoundListing},
        // The count given in place of the file's count line; the ratios still come from the
        // file.
        {{"--thread", "13.33", "--count", "2"}, kCompoundListing + simpleHalf},
        {{"--thread", "13.33", "--count", "0"}, kNoMatch},
        // Gears given: the gear set file is not used.
        {{"--thread", "10", "--gears", "40,32"}, kSimpleListing},
        // Ratios given: the ratio file is not used at all; the count is how many are listed.
        {{"--thread", "13.33", "--ratios", "0.5"}, simpleHalf},
        {{"--thread", "13.33", "--ratios", "0.5,1"}, simpleHalf + kCompoundListing},
        // A count given with the ratios governs; slots beyond the list hold 0 and list nothing.
        {{"--thread", "13.33", "--ratios", "1,0.5", "--count", "1"}, kCompoundListing},
        {{"--thread", "13.33", "--ratios", "1", "--count", "3"}, kCompoundListing},
        {{"--thread", "13.33", "--ratios", "1", "--count", "45"}, kCompoundListing},
        {{"--thread", "13.33", "--ratios", "1", "--count", "-1"}, kNoMatch},
    };
    for (const ListingCase& c : cases) {
        const Outcome run = Run(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::ExpectOutcome(run, c.out, "", 0);
    }
}

TEST_F(ThreadcalcTest, ReadsNoFileWhenGearsAndRatiosAreGiven) {
    // Files that would fail if read: a gear set with a bad text and a ratio file with a bad
    // ratio.
    WriteGearSet({"forty"});
    WriteRatios("1", {"0,5"});
    const Outcome run =
        Run({"--thread", "13.33", "--gears", "40,50,20,60", "--ratios", "1", "--count", "1"});
    test::ExpectOutcome(run, kCompoundListing, "", 0);
}

struct FailureCase {
    std::vector<std::string> args;
    std::string err;
};

TEST_F(ThreadcalcTest, StopsWithTheErrorBoxText) {
    WriteGearSet({"40", "50", "20", "60"});
    WriteRatios("1", {"1"});
    const FailureCase cases[] = {
        {{"--lead", "8x"}, "threadcalc: '8x' is not a valid floating point value.\n"},
        {{"--lead", ""}, "threadcalc: '' is not a valid floating point value.\n"},
        {{"--lead", "1e5000"}, "threadcalc: '1e5000' is not a valid floating point value.\n"},
        {{"--lead", "1E400"}, "threadcalc: Floating point overflow.\n"},
        {{"--lead", "8,5"}, "threadcalc: '8,5' is not a valid floating point value.\n"},
        {{"--gears", "40,abc"}, "threadcalc: 'abc' is not a valid integer value.\n"},
        {{"--gears", "40,"}, "threadcalc: '' is not a valid integer value.\n"},
        {{"--gears", "40 "}, "threadcalc: '40 ' is not a valid integer value.\n"},
        {{"--thread", "12 x"}, "threadcalc: '12 x' is not a valid floating point value.\n"},
        {{"--max-error", "one"}, "threadcalc: 'one' is not a valid floating point value.\n"},
        {{"--count", "3.5"}, "threadcalc: '3.5' is not a valid integer value.\n"},
        {{"--ratios", "1", "--count", ""}, "threadcalc: '' is not a valid integer value.\n"},
        {{"--ratios", "1,x2"}, "threadcalc: Invalid numeric input.\n"},
        {{"--metric-lead", "--lead", "0"}, "threadcalc: Floating point division by zero.\n"},
        {{"--metric-thread", "--thread", "0"}, "threadcalc: Floating point division by zero.\n"},
        {{"--thread", "0"}, "threadcalc: Floating point division by zero.\n"},
        {{"--lead", "0", "--thread", "0"}, "threadcalc: Invalid floating point operation.\n"},
        {{"--lead", "0", "--metric-thread", "--max-error", "101"},
         "threadcalc: Floating point division by zero.\n"},
    };
    for (const FailureCase& c : cases) {
        const Outcome run = Run(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::ExpectOutcome(run, "", c.err, 1);
    }
}

TEST_F(ThreadcalcTest, ReportsMissingAndBadDataFiles) {
    // No files in the folder.
    const FailureCase missing[] = {
        {{}, "threadcalc: spurlist.txt: File not found.\n"},
        {{"--gears", "40"}, "threadcalc: quickbox.txt: File not found.\n"}, // its count line
        {{"--gears", "40", "--count", "1"}, "threadcalc: quickbox.txt: File not found.\n"},
        {{"--ratios", "1"}, "threadcalc: spurlist.txt: File not found.\n"},
        // The files are read as the windows load them at start-up, before anything is
        // converted.
        {{"--lead", "x"}, "threadcalc: spurlist.txt: File not found.\n"},
        // The ratio values are read after the gears and the thread are converted.
        {{"--gears", "x", "--count", "1"}, "threadcalc: 'x' is not a valid integer value.\n"},
        {{"--gears", "40", "--thread", "x", "--count", "1"},
         "threadcalc: 'x' is not a valid floating point value.\n"},
    };
    for (const FailureCase& c : missing) {
        const Outcome run = Run(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::ExpectOutcome(run, "", c.err, 1);
    }

    // A gear set of 20 lines leaves slots 21..24 empty, which the calculation cannot read.
    WriteFile(kGearSetFile, std::vector<std::string>(20, "40"));
    WriteRatios("1", {"0,5"});
    const FailureCase bad[] = {
        {{"--ratios", "1"}, "threadcalc: spurlist.txt: '' is not a valid integer value.\n"},
        {{"--gears", "40"}, "threadcalc: quickbox.txt: Invalid numeric input.\n"},
        // A count typed over the file's is the option's.
        {{"--gears", "40", "--count", "x"}, "threadcalc: 'x' is not a valid integer value.\n"},
    };
    for (const FailureCase& c : bad) {
        const Outcome run = Run(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::ExpectOutcome(run, "", c.err, 1);
    }

    // The ratio file's count line is converted as the count field, after the gears.
    WriteRatios("two", {"1"});
    const Outcome badCount = Run({"--gears", "40"});
    EXPECT_EQ(badCount.err, "threadcalc: quickbox.txt: 'two' is not a valid integer value.\n");
    EXPECT_EQ(badCount.status, 1);
}

// What "Press to calculate" lists in the folder: the fields loaded from its data files as the
// main window loads them at start-up, the leadscrew, thread and max error texts typed over them,
// then the calculation with the ratios read from the ratio file. The lines until the search ends
// or stops, and the failure's message.
struct WindowRun {
    std::string lines;
    std::string failure;
};
WindowRun RunAsTheWindow(const fs::path& folder, const std::string& lead,
                         const std::string& required, const std::string& maxError) {
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    test::LineCollector results;
    WindowRun run;
    try {
        CalcFields fields;
        LoadGearFields([&](int slot, std::string_view text) { fields.gears[slot] = text; });
        LoadRatioFields([&](std::string_view text) { fields.ratioCount = text; },
                        [](int, std::string_view) {});
        fields.lead = lead;
        fields.required = required;
        fields.maxError = maxError;
        test::ListTrainLines(CollectCalcInput(fields, [&] { results.lines.clear(); }), '.',
                             results);
    } catch (const Failure& failure) {
        run.failure = failure.what();
    }
    fs::current_path(previous);
    for (const std::string& line : results.lines)
        run.lines += line + '\n';
    return run;
}

TEST_F(ThreadcalcTest, KeepsTheLinesFoundBeforeAFailure) {
    // A leadscrew of 2E303 TPI: the trains with a small first driven gear stay within range, and
    // the first visit with 127 teeth on both driven gears overflows the error.
    WriteGearSet({"2", "3", "5", "127"});
    WriteRatios("1", {"1"});
    const WindowRun expected = RunAsTheWindow(folder_, "2E303", "1", "1E308");
    ASSERT_EQ(expected.failure, "Floating point overflow");
    ASSERT_GT(expected.lines.size(), 100u);

    const Outcome run = Run({"--lead", "2E303", "--thread", "1", "--max-error", "1E308"});
    test::ExpectOutcome(run, expected.lines, "threadcalc: Floating point overflow.\n", 1);

    // The rows of the same trains, two result lines each.
    const Outcome csv = Run({"--lead", "2E303", "--thread", "1", "--max-error", "1E308", "--csv"});
    EXPECT_TRUE(csv.out.starts_with(std::string(kCsvHeader) + "\r\n")) << csv.out.substr(0, 200);
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'),
              1 + std::count(expected.lines.begin(), expected.lines.end(), '\n') / 2);
    EXPECT_EQ(csv.err, "threadcalc: Floating point overflow.\n");
    EXPECT_EQ(csv.status, 1);
}

TEST_F(ThreadcalcTest, ListsWhatTheWindowsCalculationListsForTheSameFields) {
    // A long listing (many output blocks) with the try-again notes at its end, and ratios whose
    // values depend on the file's number rule.
    WriteGearSet({"20", "24", "25", "28", "30", "32", "35", "36", "40", "44", "45", "48", "50",
                  "55", "60", "65", "70", "127"});
    WriteRatios("3", {"0.5", "0.6667", "1"});
    const WindowRun expected = RunAsTheWindow(folder_, "8", "11.5", "3");
    ASSERT_EQ(expected.failure, "");
    ASSERT_GT(expected.lines.size(), 4 * 65536u);
    ASSERT_TRUE(expected.lines.ends_with(" \n TRY AGAIN WITH A SMALLER ALLOWABLE ERROR\n"));

    const Outcome fromFiles = Run({"--thread", "11.5", "--max-error", "3"});
    EXPECT_TRUE(fromFiles.out == expected.lines); // not EXPECT_EQ: the texts are long
    EXPECT_EQ(fromFiles.out.size(), expected.lines.size());
    EXPECT_EQ(fromFiles.err, "");
    EXPECT_EQ(fromFiles.status, 0);

    const Outcome fromOptions =
        Run({"--thread", "11.5", "--max-error", "3", "--gears",
             "20,24,25,28,30,32,35,36,40,44,45,48,50,55,60,65,70,127", "--ratios", "0.5,0.6667,1"});
    EXPECT_TRUE(fromOptions.out == expected.lines);
    EXPECT_EQ(fromOptions.out.size(), expected.lines.size());
    EXPECT_EQ(fromOptions.status, 0);
}

TEST_F(ThreadcalcTest, WritesCsvRows) {
    const ListingCase cases[] = {
        {{"--csv", "--thread", "13.33", "--gears", "40,50,20,60", "--ratios", "1"},
         Rows({kCsvHeader, "compound,40,50,20,60,TPI,13.3333333333333,0.0250062515628946,1"})},
        {{"--csv", "--thread", "10", "--gears", "40,32", "--ratios", "1"},
         Rows({kCsvHeader, "simple,40,,32,,TPI,10,0,1"})},
        {{"--csv", "--metric-lead", "--lead", "2", "--metric-thread", "--thread", "0.6", "--gears",
          "40,50,20,30", "--ratios", "1"},
         Rows({kCsvHeader, "compound,40,50,20,30,mm,0.6,0,1"})},
        {{"--csv", "--thread", "26.67", "--gears", "40,50,20,60", "--ratios", "0.5"},
         Rows({kCsvHeader, "compound,40,50,20,60,TPI,26.6666666666667,0.01249843769529,0.5"})},
        // No train: the header alone; the end notes are not rows.
        {{"--csv", "--thread", "11", "--gears", "40,50,20,60", "--ratios", "1"},
         Rows({kCsvHeader})},
    };
    for (const ListingCase& c : cases) {
        const Outcome run = Run(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::ExpectOutcome(run, c.out, "", 0);
    }

    // A failure before the search: no header either.
    const Outcome bad = Run({"--csv", "--thread", "x", "--gears", "40", "--ratios", "1"});
    test::ExpectOutcome(bad, "", "threadcalc: 'x' is not a valid floating point value.\n", 1);
}

TEST_F(ThreadcalcTest, RefusesCommandLinesItCannotReadWithUsage) {
    const std::string gears25 = "40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,"
                                "40,40,40,40";
    std::string ratios41 = "1";
    for (int i = 1; i < 41; ++i)
        ratios41 += ",1";
    const FailureCase cases[] = {
        {{"--colour"}, "threadcalc: unknown option '--colour'\n"},
        {{"--colour=red"}, "threadcalc: unknown option '--colour'\n"},
        {{"--versoin"}, "threadcalc: unknown option '--versoin'; did you mean --version?\n"},
        {{"--max-eror=2"}, "threadcalc: unknown option '--max-eror'; did you mean --max-error?\n"},
        {{"--metric-treads"},
         "threadcalc: unknown option '--metric-treads'; did you mean --metric-thread?\n"},
        {{"--ratio", "1", "--gear", "40", "--lead", "8", "--cvs"},
         "threadcalc: unknown option '--cvs'; did you mean --csv?\n"},
        {{"--m", "1"},
         "threadcalc: option '--m' is ambiguous: --metric-lead, --max-error, --metric-thread\n"},
        {{"--=1"}, "threadcalc: unknown option '--'\n"},
        {{"-x"}, "threadcalc: unknown option '-x'\n"},
        {{"-Vx"}, "threadcalc: unknown option '-x'\n"},
        {{"-lead", "8"}, "threadcalc: unknown option '-l'\n"},
        {{"chrat"}, "threadcalc: unknown command 'chrat'; did you mean chart?\n"},
        {{"charts"}, "threadcalc: unknown command 'charts'; did you mean chart?\n"},
        {{"sugest", "--help"}, "threadcalc: unknown command 'sugest'; did you mean suggest?\n"},
        {{"cart"}, "threadcalc: unknown command 'cart'; did you mean chart?\n"},
        {{"12"}, "threadcalc: unknown command '12'\n"},
        {{"--lead", "8", "12"}, "threadcalc: unexpected argument '12'\n"},
        {{"--lead", "8", "-", "--thread", "12"}, "threadcalc: unexpected argument '-'\n"},
        // After "--" nothing is an option, and threadcalc takes no other arguments.
        {{"--", "--lead", "8"}, "threadcalc: unexpected argument '--lead'\n"},
        {{"--thread", "12", "--", "chart"}, "threadcalc: unexpected argument 'chart'\n"},
        {{"--lead"}, "threadcalc: option '--lead' needs a value\n"},
        {{"--gears", "40", "--ratios"}, "threadcalc: option '--ratios' needs a value\n"},
        {{"--csv=yes"}, "threadcalc: option '--csv' takes no value\n"},
        {{"--gears", gears25},
         "threadcalc: --gears lists 25 gears; a lathe's gear set has at most 24\n"},
        {{"--ratios", ratios41},
         "threadcalc: --ratios lists 41 ratios; a gearbox has at most 40\n"},
        // Usage comes before everything else, --help included.
        {{"--help", "--colour"}, "threadcalc: unknown option '--colour'\n"},
    };
    for (const FailureCase& c : cases) {
        const Outcome run = Run(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::ExpectOutcome(run, "", c.err + std::string(kUsageTail), 2);
    }

    // 24 gears and 40 ratios are the most there are.
    const Outcome most = Run({"--gears", gears25.substr(3), "--ratios", ratios41.substr(2),
                              "--thread", "1", "--max-error", "0"});
    EXPECT_EQ(most.out, kNoMatch);
    EXPECT_EQ(most.status, 0);
}

TEST_F(ThreadcalcTest, ShowsHelpAndVersion) {
    const Outcome help = Run({"--help"});
    EXPECT_TRUE(help.out.starts_with("Usage: threadcalc [options]\n")) << help.out;
    EXPECT_NE(help.out.find("--ratios LIST"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);

    const Outcome version = Run({"--version"});
    test::ExpectOutcome(
        version,
        "threadcalc (MorrickP) " MORRICK_VERSION "\n"
        "Copyright (C) 2026 The MorrickP authors\n"
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n",
        "", 0);
}

TEST_F(ThreadcalcTest, TakesTheGnuFormsOfOptions) {
    struct SameCase {
        std::vector<std::string> args;
        std::vector<std::string> sameAs;
    };
    const std::vector<std::string> listing = {"--thread",    "13.33",    "--gears",
                                              "40,50,20,60", "--ratios", "1"};
    const std::vector<std::string> chart = {"chart", "--gears",   "40,127,50",   "--ratios",
                                            "1",     "--threads", "1.25mm,16tpi"};
    const SameCase cases[] = {
        {{"-h"}, {"--help"}},
        {{"--he"}, {"--help"}},
        {{"-hV"}, {"--help"}},
        {{"-V"}, {"--version"}},
        {{"--vers"}, {"--version"}},
        {{"chart", "-h"}, {"chart", "--help"}},
        {{"suggest", "-h"}, {"suggest", "--help"}},
        {{"--thr", "13.33", "--gear", "40,50,20,60", "--rat=1"}, listing},
        {{"--thread=13.33", "--gears=40,50,20,60", "--ratios=1", "--"}, listing},
        {{"chart", "--gears", "40,127,50", "--ra", "1", "--th", "1.25mm,16tpi", "--"}, chart},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Run(c.args);
        const Outcome expected = Run(c.sameAs);
        EXPECT_NE(expected.out, "");
        test::ExpectOutcome(run, expected.out, "", 0);
    }
}

TEST_F(ThreadcalcTest, HelpFitsAnEightyColumnTerminal) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"chart", "--help"}, {"suggest", "--help"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome help = Run(args);
        ASSERT_EQ(help.status, 0);
        std::size_t lineStart = 0;
        while (lineStart < help.out.size()) {
            const std::size_t lineEnd = help.out.find('\n', lineStart);
            ASSERT_NE(lineEnd, std::string::npos);
            EXPECT_LE(lineEnd - lineStart, 79u) << help.out.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 1;
        }
    }
}

// Every command's output, results and help alike, ends the same way on a full disk.
TEST_F(ThreadcalcTest, ReportsResultsThatCannotBeWritten) {
    const std::vector<std::string> commands[] = {
        {"--thread", "13.33", "--gears", "40,50,20,60", "--ratios", "1"},
        {"--csv", "--thread", "13.33", "--gears", "40,50,20,60", "--ratios", "1"},
        {"chart", "--no-fit", "--gears", "40,50,20,60", "--ratios", "1"},
        {"--help"},
        {"chart", "--help"},
        {"suggest", "--help"},
        {"fit", "--help"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome run = test::RunProgram(folder_, args, "C", "/dev/full");
        EXPECT_EQ(run.err, "threadcalc: cannot write the results: No space left on device\n");
        EXPECT_EQ(run.status, 1);
    }
}

// Standard error full (2>/dev/full) or closed (2>&-): the message is lost, but threadcalc still
// ends with the status of the error, never with an abort.
TEST_F(ThreadcalcTest, EndsWithTheStatusOfTheErrorWhenStandardErrorCannotBeWritten) {
    WriteGearSet({"40", "50", "20", "60"});
    WriteRatios("1", {"1"});
    const struct {
        std::vector<std::string> args;
        const char* stdoutFile;
        int status;
    } cases[] = {
        {{"--frob"}, nullptr, 2},
        {{"--lead"}, nullptr, 2},
        {{"--lead", "x"}, nullptr, 1},
        {{"--thread", "0"}, nullptr, 1},
        {{"--thread", "13.33"}, "/dev/full", 1}, // neither the results nor the report
        {{"chart", "--frob"}, nullptr, 2},
        {{"chart", "--lead", "x"}, nullptr, 1},
        {{"chart"}, "/dev/full", 1},
        {{"suggest", "--teeth", "9..8"}, nullptr, 2},
        {{"suggest", "--gears", "x"}, nullptr, 1},
        {{"fit", "--frob"}, nullptr, 2},
        {{"fit", "--driven", "40", "--driver", "20", "--banjo", "none.txt"}, nullptr, 2},
    };
    for (const char* stderrFile : {"/dev/full", ""}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.args) + " 2>" +
                         (*stderrFile != '\0' ? stderrFile : "&-"));
            const Outcome run = test::RunProgram(folder_, c.args, "C", c.stdoutFile, stderrFile);
            EXPECT_EQ(run.status, c.status);
            EXPECT_EQ(run.out, "");
        }
    }
}

// A NUL read from a data file is part of the message, shown as \x00: standard error gets every
// byte of it, and none the terminal would act on.
TEST_F(ThreadcalcTest, ReportsEveryByteOfAMessage) {
    const std::string nul(1, '\0');
    const std::string gear = "2" + nul + "0";
    const std::string count = nul + "1" + nul;
    const struct {
        std::string gear1;
        std::string count;
        std::vector<std::string> args;
        std::string file;
        std::string text; // the field text as the message quotes it
    } cases[] = {
        {gear, "1", {}, "spurlist.txt", "2\\x000"},
        {"40", count, {}, "quickbox.txt", "\\x001\\x00"},
        {gear, "1", {"chart"}, "spurlist.txt", "2\\x000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.file);
        WriteGearSet({c.gear1, "50", "20", "60"});
        WriteRatios(c.count, {"1"});
        const Outcome run = Run(c.args);
        test::ExpectOutcome(
            run, "", "threadcalc: " + c.file + ": '" + c.text + "' is not a valid integer value.\n",
            1);
    }
}

// Text the user typed comes back with every byte readable, whichever option brings it: a
// terminal's escape sequences, control bytes, marks that turn text around, a byte-order mark and
// bytes that are no UTF-8 show as escapes, and nothing reaches the terminal for it to act on.
TEST_F(ThreadcalcTest, EchoesTypedTextReadably) {
    WriteGearSet({"40", "50", "20", "60"});
    WriteRatios("1", {"1"});
    const struct {
        std::vector<std::string> args;
        std::string message; // the first line of standard error
        int status;
    } cases[] = {
        {{"chart", "--threads", "M10\x1b[2J\x1b[31mRED"},
         "--threads entry 'M10\\x1B[2J\\x1B[31mRED': unknown thread",
         2},
        {{"chart", "--threads", "1\u202Emm"},
         "--threads entry '1\\u202Emm': '1\\u202E' is not a valid floating point value",
         2},
        {{"chart", "--threads", "M8,\x01tpi"},
         "--threads entry '\\x01tpi': '\\x01' is not a valid floating point value",
         2},
        {{"--lead", "8\x1b]0;title\x07"},
         "'8\\x1B]0;title\\x07' is not a valid floating point value.",
         1},
        {{"--max-error", "\xff"}, "'\\xFF' is not a valid floating point value.", 1},
        {{"--thread", "\xc0\xaf"
                      "1"},
         "'\\xC0\\xAF1' is not a valid floating point value.",
         1},
        {{"--gears", "40,\xef\xbb\xbf"
                     "50"},
         "'\\uFEFF50' is not a valid integer value.",
         1},
        {{"--count", "1\u200E"}, "'1\\u200E' is not a valid integer value.", 1},
        {{"chart", "--over", "50\u2066mm"},
         "--over '50\\u2066mm' is not a length such as 50mm or 2in",
         2},
        {{"suggest", "--teeth", "12..\x7f"},
         "--teeth '12..\\x7F': '\\x7F' is not a valid integer value",
         2},
        {{"chart", "--starts",
          "\xc2\x9b"
          "3"},
         "--starts '\\u009B3': '\\u009B3' is not a valid integer value",
         2},
        {{"fit", "--driven", "40,\xed\xa0\x80", "--driver", "20,30"},
         "--driven '\\xED\\xA0\\x80': '\\xED\\xA0\\x80' is not a valid integer value",
         2},
        {{"--col\x1b[8mour"}, "unknown option '--col\\x1B[8mour'", 2},
        {{"-\x1b"}, "unknown option '-\\x1B'", 2},
        {{"--lead", "8",
          "\x9b"
          "2J"},
         "unexpected argument '\\x9B2J'",
         2},
        {{"\xe2\x80\xae"
          "chart"},
         "unknown command '\\u202Echart'",
         2},
        {{"chart", "--banjo", "b\x1b[2J.txt"}, "b\\x1B[2J.txt: File not found.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "threadcalc: " + c.message + "\n");
        EXPECT_EQ(run.err.find_first_of("\x1b\x01\x07\x7f\x9b\xff"), std::string::npos);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, c.status);
    }
}

bool LocaleAvailable(const char* name) {
    locale_t locale = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return false;
    freelocale(locale);
    return true;
}

TEST_F(ThreadcalcTest, ReadsAndWritesTheLocaleDecimalSeparator) {
    const char* german = "de_DE.UTF-8";
    if (!LocaleAvailable(german))
        GTEST_SKIP() << "locale " << german << " is not installed (Debian: generate it with "
                     << "localedef -i de_DE -f UTF-8 de_DE.UTF-8)";

    const ListingCase cases[] = {
        {{"--thread", "13,33", "--gears", "40,50,20,60", "--ratios", "1"},
         Lines({"Driven gears  40  50  Driver gears  20  60    TPI   13,33    error %  0,025",
                "Gear ratio 1"})},
        // The ratios keep the file's rule: always ".".
        {{"--thread", "26,67", "--gears", "40,50,20,60", "--ratios", "0.5"},
         Lines({"Driven gears  40  50  Driver gears  20  60    TPI   26,66    error %  0,012",
                "Gear ratio 0,5"})},
        {{"--metric-lead", "--lead", "2", "--metric-thread", "--thread", "0,6", "--gears",
          "40,50,20,30", "--ratios", "1"},
         Lines({"Driven gears  40  50  Driver gears  20  30   Pitch 0,6    error %  0",
                "Gear ratio 1"})},
        // CSV numbers always use ".".
        {{"--csv", "--thread", "13,33", "--gears", "40,50,20,60", "--ratios", "1"},
         Rows({kCsvHeader, "compound,40,50,20,60,TPI,13.3333333333333,0.0250062515628946,1"})},
    };
    for (const ListingCase& c : cases) {
        const Outcome run = Run(c.args, german);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::ExpectOutcome(run, c.out, "", 0);
    }

    const Outcome point = Run({"--thread", "13.33", "--gears", "40", "--ratios", "1"}, german);
    EXPECT_EQ(point.err, "threadcalc: '13.33' is not a valid floating point value.\n");
    EXPECT_EQ(point.status, 1);
}

} // namespace
} // namespace morrick
