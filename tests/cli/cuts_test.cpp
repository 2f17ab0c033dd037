// "threadcalc cuts" through the command's entry point: what a train cuts at each gearbox setting
// of the working folder's ratio file (or of --ratios), and how the command stops on what it
// cannot read.
#include "CliTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Lines;
using test::Outcome;
using test::WriteBytes;

Outcome Cuts(std::vector<std::string> args) {
    args.insert(args.begin(), "cuts");
    return test::Threadcalc(args);
}

// The sample gearbox: three ratios with their lever settings.
constexpr const char* kQuickbox = "3\r\n0.5 A\r\n0.6667 B\r\n1 C\r\n";

class CutsCommandTest : public ::testing::Test {
protected:
    CutsCommandTest() { WriteBytes("quickbox.txt", kQuickbox); }
    test::TempWorkDir folder_;
};

TEST_F(CutsCommandTest, ListsWhatTheTrainCutsAtEachGearboxSetting) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        // 8 x 40 x 50 / (20 x 60) = 13.33 TPI through 1; 26.66 through 0.5, 20.00 through 0.6667.
        {{"--driven", "40,50", "--driver", "20,60"},
         Lines({"Compound train: driven 40 50, driver 20 60",
                "Gearbox  Ratio   Pitch     TPI        Nearest thread       Error %",
                "A        0.5     0.952 mm  26.66 TPI  1/16 NPT (27 TPI)    1.234",
                "B        0.6667  1.270 mm  19.99 TPI  1/4-20 UNC (20 TPI)  0.004",
                "C        1       1.905 mm  13.33 TPI  1/2-13 UNC (13 TPI)  2.564"})},
        // 127 / 60 on 8 TPI cuts the metric 1.5 mm exactly; the first of the threads of a
        // pitch is the ISO coarse one.
        {{"--driven", "127", "--driver", "60"},
         Lines({"Simple train: driven 127, driver 60",
                "Gearbox  Ratio   Pitch     TPI        Nearest thread  Error %",
                "A        0.5     0.75 mm   33.86 TPI  M4.5 (0.75 mm)  0",
                "B        0.6667  1.000 mm  25.39 TPI  M6 (1 mm)       0.004",
                "C        1       1.5 mm    16.93 TPI  M10 (1.5 mm)    0"})},
        // --ratios in place of the file: numbers only, so the slot's number; a metric
        // leadscrew of 2 mm is 12.7 TPI.
        {{"--driven", "40", "--driver", "20", "--lead", "2", "--metric-lead", "--ratios", "1,0.5"},
         Lines({"Simple train: driven 40, driver 20",
                "Gearbox  Ratio  Pitch   TPI       Nearest thread  Error %",
                "1        1      1 mm    25.4 TPI  M6 (1 mm)       0",
                "2        0.5    0.5 mm  50.8 TPI  M3 (0.5 mm)     0"})},
        // A ratio of almost nothing is floored as the search floors it; a figure keeps its
        // exponent and every digit before the separator (ChartFigure).
        {{"--driven", "40", "--driver", "20", "--ratios", "1E-300"},
         Lines({"Simple train: driven 40, driver 20",
                "Gearbox  Ratio   Pitch         TPI                Nearest thread  Error %",
                "1        1E-300  1.587E-11 mm  1600000000000 TPI  16BA (0.19 mm)  "
                "1196850393600.79"})},
        // Two starts: the train cuts the lead of 13.33 TPI through 1, so the pitch is 26.66 TPI
        // and the nearest thread is the pitch's; the first driver, 20, indexes them.
        {{"--driven", "40,50", "--driver", "20,60", "--starts", "2"},
         Lines({"Compound train: driven 40 50, driver 20 60",
                "Gearbox  Ratio   Pitch     TPI        Nearest thread      Error %",
                "A        0.5     0.476 mm  53.33 TPI  7BA (0.48 mm)       0.787",
                "B        0.6667  0.635 mm  39.99 TPI  #4-40 UNC (40 TPI)  0.004",
                "C        1       0.952 mm  26.66 TPI  1/16 NPT (27 TPI)   1.234",
                "Index the 2 starts on the driver shaft: 20 teeth, 10 per start"})},
        // One start is the lead itself, with no line about indexing.
        {{"--driven", "40,50", "--driver", "20,60", "--starts", "1"},
         Lines({"Compound train: driven 40 50, driver 20 60",
                "Gearbox  Ratio   Pitch     TPI        Nearest thread       Error %",
                "A        0.5     0.952 mm  26.66 TPI  1/16 NPT (27 TPI)    1.234",
                "B        0.6667  1.270 mm  19.99 TPI  1/4-20 UNC (20 TPI)  0.004",
                "C        1       1.905 mm  13.33 TPI  1/2-13 UNC (13 TPI)  2.564"})},
        // Three starts share the 1 mm lead cut on a metric leadscrew; the driver shaft's 20 teeth
        // cannot be counted off in thirds.
        {{"--starts", "3", "--driven", "40", "--driver", "20", "--lead", "2", "--metric-lead",
          "--ratios", "1"},
         Lines({"Simple train: driven 40, driver 20",
                "Gearbox  Ratio  Pitch     TPI       Nearest thread      Error %",
                "1        1      0.333 mm  76.2 TPI  #0-80 UNF (80 TPI)  4.750",
                "Index the 3 starts on the driver shaft: 20 teeth do not divide by 3"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Cuts(c.args);
        test::ExpectOutcome(run, c.out, "", 0);
    }
}

// A train of three reductions, as a banjo of two studs carries it: the same table, titled as fit
// titles the train.
TEST_F(CutsCommandTest, ListsWhatAThreeReductionTrainCuts) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        // Through C (ratio 1) on the 8 TPI leadscrew, whose pitch is 25.4 / 8 = 3.175 mm: the
        // pitch is lead x ratio x (25 x 30 x 100) / (40 x 50 x 60) = 3.175 x 1 x 75000 / 120000
        // = 1.984375 mm, and the TPI 8 x 120000 / 75000 / 1 = 12.8, against M14's 2 mm (12.7
        // TPI) an error of 0.1 / 12.7 = 0.787 %. Through A (0.5) both are halved and doubled.
        {{"--driven", "40,50,60", "--driver", "25,30,100"},
         Lines({"Three-reduction train: driven 40 50 60, driver 25 30 100",
                "Gearbox  Ratio   Pitch     TPI        Nearest thread    Error %",
                "A        0.5     0.992 mm  25.6 TPI   M6 (1 mm)         0.787",
                "B        0.6667  1.322 mm  19.19 TPI  1/4 BSP (19 TPI)  1.047",
                "C        1       1.984 mm  12.8 TPI   M14 (2 mm)        0.787"})},
        // 8 x 40 x 50 x 60 / (20 x 30 x 35) = 45.71 TPI through 1.
        {{"--driven", "40,50,60", "--driver", "20,30,35"},
         Lines({"Three-reduction train: driven 40 50 60, driver 20 30 35",
                "Gearbox  Ratio   Pitch     TPI        Nearest thread      Error %",
                "A        0.5     0.277 mm  91.42 TPI  12BA (0.28 mm)      0.787",
                "B        0.6667  0.370 mm  68.56 TPI  #1-72 UNF (72 TPI)  4.766",
                "C        1       0.555 mm  45.71 TPI  #5-44 UNF (44 TPI)  3.896"})},
        // A 2 mm leadscrew cuts a lead of 2 x 75000 / 120000 = 1.25 mm, shared by 5 starts:
        // M1's 0.25 mm exactly; the first driver, 25, on the driver shaft indexes them.
        {{"--driven", "40,50,60", "--driver", "25,30,100", "--lead", "2", "--metric-lead",
          "--ratios", "1", "--starts", "5"},
         Lines({"Three-reduction train: driven 40 50 60, driver 25 30 100",
                "Gearbox  Ratio  Pitch    TPI        Nearest thread  Error %",
                "1        1      0.25 mm  101.6 TPI  M1 (0.25 mm)    0",
                "Index the 5 starts on the driver shaft: 25 teeth, 5 per start"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Cuts(c.args);
        test::ExpectOutcome(run, c.out, "", 0);
    }
}

// A train cuts cannot take is refused in the words fit refuses it with, before any file is read.
TEST_F(CutsCommandTest, RefusesATrainAsFitDoes) {
    const std::string count = "give one driven and one driver gear for a simple train, two or "
                              "three of each for a compound one";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--driven", "40,50,60", "--driver", "25,30"}, count},
        {{"--driven", "40,50", "--driver", "25,30,100"}, count},
        {{"--driven", "40,50,60,70", "--driver", "25,30,100,20"}, count},
        {{"--driven", "40,50,60,70", "--driver", "25,30,100"}, count},
        {{"--driven", "40,50,0", "--driver", "25,30,100"},
         "--driven '0': a gear has at least 2 teeth"},
        {{"--driven", "40,50,60", "--driver", "0,30,100"},
         "--driver '0': a gear has at least 2 teeth"},
        {{"--driven", "40,50,60", "--driver", "25,,100"},
         "--driver '': '' is not a valid integer value"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        for (const std::string command : {"cuts", "fit"}) {
            std::vector<std::string> line = args;
            line.insert(line.begin(), command);
            const std::string usage = "Usage: threadcalc " + command +
                                      " --driven LIST --driver LIST [options]\nTry 'threadcalc " +
                                      command + " --help' for the options.\n";
            test::ExpectOutcome(test::Threadcalc(line), "", "threadcalc: " + message + "\n" + usage,
                                2);
        }
    }
}

TEST_F(CutsCommandTest, StopsOnWhatItCannotRead) {
    const std::string usage = "Usage: threadcalc cuts --driven LIST --driver LIST [options]\n"
                              "Try 'threadcalc cuts --help' for the options.\n";
    struct Case {
        std::vector<std::string> args;
        const char* quickbox; // the ratio file's text; nullptr for none
        std::string err;
        int status;
    };
    const Case cases[] = {
        {{"--driven", "40,50"},
         kQuickbox,
         "threadcalc: give the train with --driven and --driver\n" + usage,
         2},
        {{"--driver", "20"},
         kQuickbox,
         "threadcalc: give the train with --driven and --driver\n" + usage,
         2},
        {{"--driven", "40,50", "--driver", "20"},
         kQuickbox,
         "threadcalc: give one driven and one driver gear for a simple train, two or three of "
         "each for a compound one\n" +
             usage,
         2},
        {{"--driven", "40", "--driver", "1"},
         kQuickbox,
         "threadcalc: --driver '1': a gear has at least 2 teeth\n" + usage,
         2},
        {{"--driven", "40", "--driver", "20", "--max-error", "1"},
         kQuickbox,
         "threadcalc: unknown option '--max-error'\n" + usage,
         2},
        {{"--driven", "40", "--driver", "20", "--starts", "0"},
         kQuickbox,
         "threadcalc: --starts '0': a thread has at least 1 start\n" + usage,
         2},
        {{"--driven", "40", "--driver", "20", "--starts", "101"},
         kQuickbox,
         "threadcalc: --starts '101': a thread has at most 100 starts\n" + usage,
         2},
        {{"--driven", "40", "--driver", "20"},
         nullptr,
         "threadcalc: quickbox.txt: File not found.\n",
         1},
        {{"--driven", "40", "--driver", "20"},
         "2\r\n0.5 A\r\nhalf B\r\n",
         "threadcalc: quickbox.txt: Invalid numeric input.\n",
         1},
        {{"--driven", "40", "--driver", "20", "--lead", "x"},
         kQuickbox,
         "threadcalc: 'x' is not a valid floating point value.\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::remove("quickbox.txt");
        if (c.quickbox != nullptr)
            WriteBytes("quickbox.txt", c.quickbox);
        const Outcome run = Cuts(c.args);
        test::ExpectOutcome(run, "", c.err, c.status);
    }
    const Outcome help = Cuts({"--help"});
    EXPECT_TRUE(help.out.starts_with("Usage: threadcalc cuts --driven LIST --driver LIST"))
        << help.out;
    EXPECT_EQ(help.status, 0);
}

} // namespace
} // namespace morrick
