// "threadcalc chart" and "threadcalc suggest" run through the command's entry point: arguments,
// a working folder with or without the lathe's data files, and what comes back on standard
// output, standard error and as the exit status. The gear sets are small enough that every
// listed train, and so the best one, can be worked out by hand.
#include "ChartOutput.h"
#include "CliTestSupport.h"
#include "TestSupport.h"
#include "Threadcalc.h"
#include "chart/ChartText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace morrick {
namespace {

using test::Lines;
using test::Outcome;
using test::Rows;

using test::Threadcalc;

struct Case {
    std::vector<std::string> args;
    std::string out;
};

// Each test in an empty working folder of its own: no data file unless the test writes one.
class ChartTest : public ::testing::Test {
protected:
    test::TempWorkDir folder_;
};

TEST_F(ChartTest, ListsTheBestTrainOfEachThreadOrNoneWithinTheMaxErrorAsTyped) {
    const Case cases[] = {
        // 8 TPI leadscrew, gears 40 and 32: only simple trains (a compound needs four gears).
        // 20 and 12.8 TPI are reached only through the gearbox's second ratio, 0.5.
        {{"chart", "--gears", "40,32", "--ratios", "1,0.5", "--threads",
          "10tpi,20tpi,6.4tpi,12.8tpi,13tpi"},
         Lines({"Thread    Driven  Driver  Gearbox  Ratio  Cuts      Error %  Drift per 100 mm / 1 "
                "in",
                "10 TPI    40      32      1        1      10 TPI    0        0 thou",
                "20 TPI    40      32      2        0.5    20 TPI    0        0 thou",
                "6.4 TPI   32      40      1        1      6.4 TPI   0        0 thou",
                "12.8 TPI  32      40      2        0.5    12.8 TPI  0        0 thou",
                "13 TPI    none within 1 %; nearest: 32 / 40, gearbox 2, cuts 12.8 TPI, error "
                "1.538 %, drift +15.62 thou"})},
        // The max error as typed.
        {{"chart", "--gears", "40,32", "--ratios", "1", "--max-error", "0.50", "--threads",
          "13tpi,10tpi"},
         Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / 1 in",
                "13 TPI  none within 0.50 %; nearest: 40 / 32, gearbox 1, cuts 10 TPI, error 23.07 "
                "%, drift +300 thou",
                "10 TPI  40      32      1        1      10 TPI  0        0 thou"})},
        // A max error of 0: the exact trains.
        {{"chart", "--gears", "40,32", "--ratios", "1", "--max-error", "0", "--threads",
          "10tpi,13tpi"},
         Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / 1 in",
                "10 TPI  40      32      1        1      10 TPI  0        0 thou",
                "13 TPI  none within 0 %; nearest: 40 / 32, gearbox 1, cuts 10 TPI, error 23.07 %, "
                "drift +300 thou"})},
        // Metric threads on the inch leadscrew through the 127-tooth gear: 8 x 127 / 40 cuts
        // 25.4 TPI, a pitch of 1 mm.
        {{"chart", "--gears", "127,40", "--ratios", "1", "--threads", "1mm,25.4tpi,1.5mm"},
         Lines({"Thread    Driven  Driver  Gearbox  Ratio  Cuts      Error %  Drift per 100 mm / 1 "
                "in",
                "1 mm      127     40      1        1      1 mm      0        0 mm",
                "25.4 TPI  127     40      1        1      25.4 TPI  0        0 thou",
                "1.5 mm    none within 1 %; nearest: 127 / 40, gearbox 1, cuts 1 mm, error 50 %, "
                "drift -33.333 mm"})},
        // A 2 mm leadscrew: 40 x 50 / (20 x 30) cuts 0.6 mm.
        {{"chart", "--metric-lead", "--lead", "2", "--gears", "40,50,20,30", "--ratios", "1",
          "--threads", "0.6mm,12.7tpi"},
         Lines(
             {"Thread    Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / 1 in",
              "0.6 mm    40 50   20 30   1        1      0.6 mm  0        0 mm",
              "12.7 TPI  none within 1 %; nearest: 50 20 / 40 30, gearbox 1, cuts 10.58 TPI, error "
              "16.66 %, drift +200 thou"})},
        // Values cut to five characters, as the result lines show them. 13.33 TPI: the
        // compound 40 x 50 / (20 x 60) with ratio 1 and the simple 50/60 with ratio 0.5 cut the
        // same 40/3 TPI, and the simple train wins though listed later.
        {{"chart", "--gears", "40,50,20,60", "--ratios", "1,0.5", "--threads", "13.33tpi,26.6tpi"},
         Lines({"Thread     Driven  Driver  Gearbox  Ratio  Cuts       Error %  Drift per 100 mm / "
                "1 in",
                "13.33 TPI  50      60      2        0.5    13.33 TPI  0.025    -0.25 thou",
                "26.6 TPI   40 50   20 60   2        0.5    26.66 TPI  0.250    -2.5 thou"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Threadcalc(c.args);
        test::ExpectOutcome(run, c.out, "", 0);
    }
}

TEST_F(ChartTest, ChoosesTheSmallestErrorThenASimpleTrainThenTheFirstFound) {
    const char* const heading =
        "Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / 1 in";
    const Case cases[] = {
        // Listed: 41/32 (10.25 TPI, 2.5 %), then 40/32 (exact).
        {{"--gears", "41,40,32", "--max-error", "5"},
         Lines({heading, "10 TPI  40      32      1        1      10 TPI  0        0 thou"})},
        // Listed: 32/25 (10.24 TPI, 2.4 %), then the compound 25 x 48 / (32 x 30) (exact),
        // then 30/25 (9.6 TPI, 4 %).
        {{"--gears", "32,25,48,30", "--max-error", "5"},
         Lines({heading, "10 TPI  25 48   32 30   1        1      10 TPI  0        0 thou"})},
        // Listed: the compound 25 x 32 / (16 x 40), then 40/32, both exact: fewer gears win.
        {{"--gears", "25,32,16,40"},
         Lines({heading, "10 TPI  40      32      1        1      10 TPI  0        0 thou"})},
        // Listed: 40/32 and 50/40, both exact and simple: the first.
        {{"--gears", "40,32,50"},
         Lines({heading, "10 TPI  40      32      1        1      10 TPI  0        0 thou"})},
        // 40/33 (9.697 TPI, 3.03 %), then the exact 40/32, which the listing leaves out (the
        // same driven gear as the simple train before it): every train counts.
        {{"--gears", "40,33,32", "--max-error", "5"},
         Lines({heading, "10 TPI  40      32      1        1      10 TPI  0        0 thou"})},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"chart", "--ratios", "1", "--threads", "10tpi"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome run = Threadcalc(args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 0);
    }

    // Errors that are equal but not 0: the compound 40 x 50 / (20 x 60) and the simple 50/30
    // both cut 40/3 TPI; and two compounds cutting it, of which the first is kept.
    const Case ties[] = {
        {{"--gears", "40,50,20,60,30"},
         Lines({"Thread     Driven  Driver  Gearbox  Ratio  Cuts       Error %  Drift per 100 mm / "
                "1 in",
                "13.33 TPI  50      30      1        1      13.33 TPI  0.025    -0.25 thou"})},
        {{"--gears", "40,50,20,60,25,80"},
         Lines({"Thread     Driven  Driver  Gearbox  Ratio  Cuts       Error %  Drift per 100 mm / "
                "1 in",
                "13.33 TPI  40 50   20 60   1        1      13.33 TPI  0.025    -0.25 thou"})},
    };
    for (const Case& c : ties) {
        std::vector<std::string> args{"chart", "--ratios", "1", "--threads", "13.33tpi"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(Threadcalc(args).out, c.out);
    }
}

TEST_F(ChartTest, ChoosesAmongEveryTrainNotOnlyThoseTheListingShows) {
    // At 10 % the listing shows 127 / 55 (8.3 % off 1.5 mm) and then never the exact 127 / 60,
    // which has the same driven gear; the chart used to take the compound 20 127 / 30 40.
    // 1.75 mm likewise.
    const Outcome run =
        Threadcalc({"chart", "--gears", "20,25,30,35,40,45,50,55,60,65,70,75,127", "--ratios",
                    "1,0.5,0.6667", "--max-error", "10", "--threads", "1.5mm,1.75mm"});
    EXPECT_EQ(
        run.out,
        Lines({"Thread   Driven  Driver  Gearbox  Ratio  Cuts     Error %  Drift per 100 mm / 1 in",
               "1.5 mm   127     60      1        1      1.5 mm   0        0 mm",
               "1.75 mm  127     70      1        1      1.75 mm  0        0 mm"}));
    EXPECT_EQ(run.status, 0);
}

TEST_F(ChartTest, TakesTheSimpleTrainOfTwoGearsOfOneCount) {
    // On 8 TPI, 8 TPI is a gear over one of the same teeth (ratio 1, an idler between), which the
    // listing never shows. Two 24s make 24 / 24, two gears where a compound takes four; one 24
    // leaves 16 x 36 = 18 x 32. With fewest changes, 24 / 12 for 16 TPI then 24 / 24 changes
    // only the driver gear, where 24 24 / 48 12 changed three places.
    const char* const heading =
        "Thread  Driven  Driver  Gearbox  Ratio  Cuts   Error %  Drift per 100 mm / 1 in";
    const Case cases[] = {
        {{"--gears", "24,24,16,36,18,32", "--threads", "8tpi"},
         Lines({heading, "8 TPI   24      24      1        1      8 TPI  0        0 thou"})},
        {{"--gears", "24,16,36,18,32", "--threads", "8tpi"},
         Lines({heading, "8 TPI   16 36   18 32   1        1      8 TPI  0        0 thou"})},
        {{"--gears", "24,24,48,12", "--threads", "16tpi,8tpi", "--fewest-changes"},
         Lines({"1 gear change",
                "Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / 1 in",
                "16 TPI  24      12      1        1      16 TPI  0        0 thou",
                "8 TPI   24      24      1        1      8 TPI   0        0 thou"})},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"chart", "--ratios", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        test::ExpectOutcome(Threadcalc(args), c.out, "", 0);
    }
}

TEST_F(ChartTest, GivesTheDriftOverTheLengthAsked) {
    // 13.33 TPI cut as 40/3: 0.025 % short; 1.5 mm cut as 1.42875 mm: 4.75 % short.
    const std::vector<std::string> args = {"chart",    "--gears",   "40,50,20,60,30",
                                           "--ratios", "1,0.5",     "--max-error",
                                           "5",        "--threads", "13.33tpi,1.5mm"};
    std::vector<std::string> over = args;
    over.insert(over.end(), {"--over", "2in"});
    EXPECT_EQ(
        Threadcalc(over).out,
        Lines({"Thread     Driven  Driver  Gearbox  Ratio  Cuts       Error %  Drift per 2 in",
               "13.33 TPI  50      30      1        1      13.33 TPI  0.025    -0.5 thou",
               "1.5 mm     40 50   60 30   2        0.5    1.428 mm   4.986    -2.413 mm"}));
    over = args;
    over.insert(over.end(), {"--over", "50mm", "--csv"});
    EXPECT_EQ(Threadcalc(over).out,
              Rows({std::string(kChartCsvHeader),
                    "13.33,TPI,simple,50,,30,,1,1,1,13.3333333333333,0.0250062515628946,,yes,"
                    "-0.492125984252045,thou per 50 mm",
                    "1.5,mm,compound,40,50,60,30,2,2,0.5,1.42875,4.98687664041995,,yes,-2.375,"
                    "mm per 50 mm"}));
}

TEST_F(ChartTest, ListsWormThreadsByModuleAndDiametralPitch) {
    // 1.5 mod: a pitch of 1.5 pi mm; 20 DP: pi / 20 inch, 6.366 TPI. 35 x 55 / (45 x 127) on
    // 8 TPI through 0.5 cuts 4.713 mm.
    const std::vector<std::string> lathe = {"--gears", "20,25,30,35,40,45,50,55,60,65,70,75,127",
                                            "--ratios", "0.5,0.6667,1"};
    std::vector<std::string> text = {"chart", "--threads", "1.5mod,20dp,16DP"};
    text.insert(text.end(), lathe.begin(), lathe.end());
    EXPECT_EQ(Threadcalc(text).out,
              Lines({"Thread   Driven  Driver  Gearbox  Ratio   Cuts       Error %  Drift per 100 "
                     "mm / 1 in",
                     // The drift of a module in mm, of a diametral pitch in thou.
                     "1.5 mod  35 55   45 127  1        0.5     4.713 mm   0.013    +0.013 mm",
                     "20 DP    20 65   35 70   2        0.6667  6.367 TPI  0.013    -0.13 thou",
                     "16 DP    35      55      3        1       5.090 TPI  0.040    +0.4 thou"}));
    std::vector<std::string> csv = {"chart", "--csv", "--threads", "1.5mod,20dp"};
    csv.insert(csv.end(), lathe.begin(), lathe.end());
    EXPECT_EQ(
        Threadcalc(csv).out,
        Rows({std::string(kChartCsvHeader),
              "1.5,mod,compound,35,55,45,127,1,1,0.5,4.71301948051948,0.0133778385045121,,yes,"
              "0.0133796284095933,mm per 100 mm",
              "20,DP,compound,20,65,35,70,2,2,0.6667,6.36702858734614,0.0130511760142243,,yes,"
              "-0.130494729045466,thou per 1 in"}));
    // The series: ten modules, then twelve diametral pitches.
    std::vector<std::string> series = {"chart", "--threads", "worm"};
    series.insert(series.end(), lathe.begin(), lathe.end());
    const Outcome run = Threadcalc(series);
    ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 23);
    EXPECT_NE(run.out.find("\n0.5 mod "), std::string::npos);
    EXPECT_NE(run.out.find("\n4 mod "), std::string::npos);
    EXPECT_NE(run.out.find("\n8 DP "), std::string::npos);
    EXPECT_NE(run.out.find("\n64 DP "), std::string::npos);
}

// A thread asked for by name shows its name beside its pitch: in the Thread column, in a last
// CSV column (empty for a plain pitch) and as the JSON's name (null for a plain pitch).
TEST_F(ChartTest, ShowsTheNameOfANamedThread) {
    const std::vector<std::string> lathe = {"--gears", "40,32", "--ratios", "1,0.5"};
    std::vector<std::string> text = {"chart", "--threads", "1/4-20 UNC,10tpi,1/2 BSW"};
    text.insert(text.end(), lathe.begin(), lathe.end());
    EXPECT_EQ(Threadcalc(text).out,
              Lines({"Thread               Driven  Driver  Gearbox  Ratio  Cuts    Error %  "
                     "Drift per 100 mm / 1 in",
                     "1/4-20 UNC (20 TPI)  40      32      2        0.5    20 TPI  0        0 thou",
                     "10 TPI               40      32      1        1      10 TPI  0        0 thou",
                     "1/2 BSW (12 TPI)     none within 1 %; nearest: 32 / 40, gearbox 2, cuts "
                     "12.8 TPI, error 6.666 %, drift -62.5 thou"}));
    std::vector<std::string> csv = {"chart", "--csv", "--threads", "1/4-20 unc,10tpi"};
    csv.insert(csv.end(), lathe.begin(), lathe.end());
    EXPECT_EQ(Threadcalc(csv).out,
              Rows({std::string(kChartCsvHeader) + std::string(kChartCsvNameHeader),
                    "20,TPI,simple,40,,32,,2,2,0.5,20,0,,yes,0,thou per 1 in,1/4-20 UNC",
                    "10,TPI,simple,40,,32,,1,1,1,10,0,,yes,0,thou per 1 in,"}));
    std::vector<std::string> json = {"chart", "--json", "--threads", "1/4 UNC,10tpi"};
    json.insert(json.end(), lathe.begin(), lathe.end());
    const std::string out = Threadcalc(json).out;
    EXPECT_NE(out.find(R"("unit": "TPI",
      "name": "1/4-20 UNC",)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(R"("unit": "TPI",
      "name": null,)"),
              std::string::npos)
        << out;
}

// Gears 20, 30, 40 and 60, an 8 TPI leadscrew: the best trains change 20 / 40 at 8 TPI for 30 /
// 20 at 12 TPI, both gears, six changes down the chart; 60 / 40 cuts 12 TPI as well and keeps the
// 40, five changes.
TEST_F(ChartTest, TakesTheTrainsWithTheFewestGearChangesDownTheChart) {
    const std::vector<std::string> lathe = {"chart",
                                            "--gears",
                                            "20,30,40,60",
                                            "--ratios",
                                            "1,0.5",
                                            "--threads",
                                            "4tpi,6tpi,8tpi,12tpi,16tpi,24tpi"};
    std::vector<std::string> args = lathe;
    args.push_back("--fewest-changes");
    const Outcome run = Threadcalc(args);
    test::ExpectOutcome(run,
                        Lines({"5 gear changes",
                               "Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per "
                               "100 mm / 1 in",
                               "4 TPI   20      40      1        1      4 TPI   0        0 thou",
                               "6 TPI   30      40      1        1      6 TPI   0        0 thou",
                               "8 TPI   20      40      2        0.5    8 TPI   0        0 thou",
                               "12 TPI  60      40      1        1      12 TPI  0        0 thou",
                               "16 TPI  60      30      1        1      16 TPI  0        0 thou",
                               "24 TPI  60      20      1        1      24 TPI  0        0 thou"}),
                        "", 0);

    // Shortened as any option may be; the count comes first in the JSON.
    args.back() = "--fewest";
    args.push_back("--json");
    const Outcome json = Threadcalc(args);
    EXPECT_TRUE(json.out.starts_with("{\n  \"gear changes\": 5,\n  \"threads\": [\n")) << json.out;
    EXPECT_EQ(json.status, 0);

    // Without the option the chart has no count and the best trains.
    const Outcome best = Threadcalc(lathe);
    EXPECT_TRUE(best.out.starts_with("Thread ")) << best.out;
    EXPECT_NE(best.out.find("12 TPI  30      20"), std::string::npos) << best.out;
}

TEST_F(ChartTest, WritesCsvWithNumbersInFull) {
    const Outcome run =
        Threadcalc({"chart", "--csv", "--gears", "40,50,20,60,30", "--ratios", "1,0.5",
                    "--max-error", "0.5", "--threads", "13.33tpi,1.5mm,20tpi,26.66tpi"});
    EXPECT_EQ(run.out,
              Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,"
                    "gear ratio,cut,error %,note,within,drift,drift unit",
                    "13.33,TPI,simple,50,,30,,1,1,1,13.3333333333333,0.0250062515628946,,yes,"
                    "-0.250000000000039,thou per 1 in",
                    // Outside the error: the nearest train, with "no".
                    "1.5,mm,compound,40,50,60,30,2,2,0.5,1.42875,4.98687664041995,"
                    "none within 0.5 %,no,-4.75,mm per 100 mm",
                    "20,TPI,simple,50,,20,,1,1,1,20,0,,yes,0,thou per 1 in",
                    "26.66,TPI,simple,50,,30,,2,2,0.5,26.6666666666667,0.0250062515628946,,yes,"
                    "-0.250000000000039,thou per 1 in"}));
    EXPECT_EQ(run.status, 0);

    const Outcome metric = Threadcalc(
        {"chart", "--csv", "--gears", "127,40,50,20,25", "--ratios", "1", "--threads", "0.8mm"});
    EXPECT_EQ(metric.out,
              Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,"
                    "gear ratio,cut,error %,note,within,drift,drift unit",
                    "0.8,mm,compound,127,25,40,20,1,1,1,0.8,0,,yes,0,mm per 100 mm"}));
}

TEST_F(ChartTest, MarksTheRowOfAThreadWhoseSearchFaultsAndGoesOn) {
    // A leadscrew of 0 TPI: every train cuts 0 TPI, 100 % off, within a max error of 101. The
    // pitch of such a train divides by zero, so the calculation of a metric thread stops there;
    // the inch thread lists it.
    const std::vector<std::string> args{"chart", "--lead",    "0",        "--max-error",
                                        "101",   "--gears",   "40,32",    "--ratios",
                                        "1",     "--threads", "1mm,10tpi"};
    const Outcome text = Threadcalc(args);
    // A train that cuts 0 TPI has no drift to speak of.
    test::ExpectOutcome(text,
                        Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts   Error %  Drift per "
                               "100 mm / 1 in",
                               "1 mm    Floating point division by zero.",
                               "10 TPI  40      32      1        1      0 TPI  100"}),
                        "threadcalc: Floating point division by zero.\n", 1);

    std::vector<std::string> csvArgs = args;
    csvArgs.push_back("--csv");
    const Outcome csv = Threadcalc(csvArgs);
    test::ExpectOutcome(
        csv,
        Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,"
              "gear ratio,cut,error %,note,within,drift,drift unit",
              "1,mm,,,,,,,,,,,Floating point division by zero.,no,,",
              "10,TPI,simple,40,,32,,1,1,1,0,100,,yes,INF,thou per 1 in"}),
        "threadcalc: Floating point division by zero.\n", 1);

    // Overflow in every thread's search: the first fault is the one reported.
    const Outcome overflow = Threadcalc({"chart", "--lead", "1E308", "--gears", "40,32", "--ratios",
                                         "1", "--threads", "10tpi,1mm"});
    EXPECT_EQ(
        overflow.out,
        Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per 100 mm / 1 in",
               "10 TPI  Floating point overflow.", "1 mm    Floating point overflow."}));
    EXPECT_EQ(overflow.err, "threadcalc: Floating point overflow.\n");
    EXPECT_EQ(overflow.status, 1);
}

// The gear set and ratio files as the windows save them.
void WriteLatheFiles(const std::string& gears, const std::string& ratios) {
    test::WriteBytes(kGearSetFile, gears);
    test::WriteBytes(kRatioFile, ratios);
}

TEST_F(ChartTest, ReadsTheLathesFilesAsTheCalculationDoes) {
    std::string gears = "40\r\n50\r\n20\r\n60\r\n";
    for (int slot = 5; slot <= kGearSlots; ++slot)
        gears += "0\r\n";
    // Count line 1: the second ratio, 0.5, takes part only with --count 2.
    WriteLatheFiles(gears, "1\r\n1\r\n0.5\r\n");
    const Case cases[] = {
        {{"chart", "--threads", "26.6tpi"},
         Lines({"Thread    Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per 100 mm / 1 in",
                "26.6 TPI  none within 1 %; nearest: 60 / 20, gearbox 1, cuts 24 TPI, error 9.774 "
                "%, drift +108.33 thou"})},
        {{"chart", "--threads", "26.6tpi", "--count", "2"},
         Lines(
             {"Thread    Driven  Driver  Gearbox  Ratio  Cuts       Error %  Drift per 100 mm / 1 "
              "in",
              "26.6 TPI  40 50   20 60   2        0.5    26.66 TPI  0.250    -2.5 thou"})},
        {{"chart", "--threads", "26.6tpi", "--ratios", "0.5"},
         Lines(
             {"Thread    Driven  Driver  Gearbox  Ratio  Cuts       Error %  Drift per 100 mm / 1 "
              "in",
              "26.6 TPI  40 50   20 60   1        0.5    26.66 TPI  0.250    -2.5 thou"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Threadcalc(c.args);
        test::ExpectOutcome(run, c.out, "", 0);
    }
}

TEST_F(ChartTest, ShowsTheGearboxSettingsTheRatioFileNames) {
    std::string gears = "40\r\n50\r\n20\r\n60\r\n";
    for (int slot = 5; slot <= kGearSlots; ++slot)
        gears += "0\r\n";
    // A setting with a comma and quotes, one of several words between tabs and blanks (a letter
    // beyond ASCII takes one column), and a ratio without one, which shows its slot. 96 TPI is
    // cut only through 0.25.
    WriteLatheFiles(gears, "3\r\n1 Low, \"A\"\r\n0.5\tHoch \xC3\xA4  B2 \r\n0.25\r\n");
    const std::vector<std::string> threads = {"--threads", "10tpi,13.33tpi,96tpi,7tpi"};
    std::vector<std::string> args = {"chart"};
    args.insert(args.end(), threads.begin(), threads.end());
    Outcome run = Threadcalc(args);
    EXPECT_EQ(
        run.out,
        Lines({"Thread     Driven  Driver  Gearbox    Ratio  Cuts       Error %  Drift per 100 "
               "mm / 1 in",
               "10 TPI     50      40      Low, \"A\"   1      10 TPI     0        0 thou",
               "13.33 TPI  50      60      Hoch \xC3\xA4 B2  0.5    13.33 TPI  0.025    -0.25 thou",
               "96 TPI     60      20      3          0.25   96 TPI     0        0 thou",
               "7 TPI      none within 1 %; nearest: 50 / 60, gearbox Low, \"A\", cuts 6.666 "
               "TPI, error 4.761 %, drift +50 thou"}));
    EXPECT_EQ(run.status, 0);

    args.push_back("--csv");
    run = Threadcalc(args);
    EXPECT_EQ(run.out,
              Rows({std::string(kChartCsvHeader),
                    "10,TPI,simple,50,,40,,1,\"Low, \"\"A\"\"\",1,10,0,,yes,0,thou per 1 in",
                    "13.33,TPI,simple,50,,60,,2,Hoch \xC3\xA4 B2,0.5,13.3333333333333,"
                    "0.0250062515628946,,yes,-0.250000000000039,thou per 1 in",
                    "96,TPI,simple,60,,20,,3,3,0.25,96,0,,yes,0,thou per 1 in",
                    "7,TPI,simple,50,,60,,1,\"Low, \"\"A\"\"\",1,6.66666666666667,4.76190476190476,"
                    "none within 1 %,no,50,thou per 1 in"}));

    // The ratios of the command line name no lever: the slots show.
    args = {"chart", "--ratios", "1,0.5,0.25"};
    args.insert(args.end(), threads.begin(), threads.end());
    EXPECT_EQ(
        Threadcalc(args).out,
        Lines({"Thread     Driven  Driver  Gearbox  Ratio  Cuts       Error %  Drift per 100 mm "
               "/ 1 in",
               "10 TPI     50      40      1        1      10 TPI     0        0 thou",
               "13.33 TPI  50      60      2        0.5    13.33 TPI  0.025    -0.25 thou",
               "96 TPI     60      20      3        0.25   96 TPI     0        0 thou",
               "7 TPI      none within 1 %; nearest: 50 / 60, gearbox 1, cuts 6.666 TPI, "
               "error 4.761 %, drift +50 thou"}));
}

// A gearbox setting a spreadsheet would take for a formula gets an apostrophe in the CSV; the text
// chart aligns its columns by the width a terminal gives each character (an ideograph two, a
// combining accent none).
TEST_F(ChartTest, GearboxSettingsSafeInCsvAndAlignedByDisplayWidth) {
    std::string gears = "40\r\n50\r\n20\r\n60\r\n";
    for (int slot = 5; slot <= kGearSlots; ++slot)
        gears += "0\r\n";
    WriteLatheFiles(gears, "3\r\n1 =cmd|calc\r\n0.5 \xE4\xBD\x8E\xE9\x80\x9F\r\n"
                           "0.25 @e\xCC\x81\r\n");
    std::vector<std::string> args = {"chart", "--threads", "10tpi,13.33tpi,96tpi"};
    Outcome run = Threadcalc(args);
    EXPECT_EQ(
        run.out,
        Lines({"Thread     Driven  Driver  Gearbox    Ratio  Cuts       Error %  Drift per 100 mm "
               "/ 1 in",
               "10 TPI     50      40      =cmd|calc  1      10 TPI     0        0 thou",
               "13.33 TPI  50      60      \xE4\xBD\x8E\xE9\x80\x9F       0.5    13.33 TPI  0.025  "
               "  -0.25 thou",
               "96 TPI     60      20      @e\xCC\x81         0.25   96 TPI     0        0 thou"}));
    args.push_back("--csv");
    run = Threadcalc(args);
    EXPECT_EQ(run.out,
              Rows({std::string(kChartCsvHeader),
                    "10,TPI,simple,50,,40,,1,'=cmd|calc,1,10,0,,yes,0,thou per 1 in",
                    "13.33,TPI,simple,50,,60,,2,\xE4\xBD\x8E\xE9\x80\x9F,0.5,"
                    "13.3333333333333,0.0250062515628946,,yes,-0.250000000000039,thou per 1 in",
                    "96,TPI,simple,60,,20,,3,'@e\xCC\x81,0.25,96,0,,yes,0,thou per 1 in"}));
    for (const char* word : {"+1", "-2", "\tT", "@x", "=1+1"})
        EXPECT_EQ(CsvWord(word), std::string("'") + word);
    for (const char* word : {"", "A", "1", " =x", "'=x"})
        EXPECT_EQ(CsvWord(word), word);
}

TEST_F(ChartTest, StopsOnInputsItCannotRead) {
    struct Failing {
        std::vector<std::string> args;
        std::string err;
    };
    // No data files in the folder.
    const Failing cases[] = {
        {{"chart"}, "threadcalc: spurlist.txt: File not found.\n"},
        {{"chart", "--gears", "40"}, "threadcalc: quickbox.txt: File not found.\n"},
        {{"suggest", "--ratios", "1"}, "threadcalc: spurlist.txt: File not found.\n"},
        {{"chart", "--gears", "40", "--ratios", "1", "--lead", "8x"},
         "threadcalc: '8x' is not a valid floating point value.\n"},
        {{"suggest", "--gears", "40,x", "--ratios", "1"},
         "threadcalc: 'x' is not a valid integer value.\n"},
        {{"chart", "--gears", "40", "--ratios", "1", "--max-error", ""},
         "threadcalc: '' is not a valid floating point value.\n"},
        {{"chart", "--gears", "40", "--ratios", "1,x"}, "threadcalc: Invalid numeric input.\n"},
        {{"chart", "--gears", "40", "--ratios", "1", "--metric-lead", "--lead", "0"},
         "threadcalc: Floating point division by zero.\n"},
        // A pitch so fine that its TPI overflows: the row shows the fault.
        {{"chart", "--csv", "--gears", "40", "--ratios", "1", "--threads", "1e-308mm"},
         "threadcalc: Floating point overflow.\n"},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Threadcalc(c.args);
        if (c.args.back() == "1e-308mm")
            EXPECT_EQ(run.out, Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,"
                                     "ratio slot,gearbox,gear ratio,cut,error %,note,within,"
                                     "drift,drift unit",
                                     "1E-308,mm,,,,,,,,,,,Floating point overflow.,no,,"}));
        else
            EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 1);
    }
}

// The thread column of a chart: the first word and unit of every row after the heading.
std::vector<std::string> ThreadColumn(const std::string& chart) {
    std::vector<std::string> threads;
    std::size_t at = chart.find('\n') + 1;
    while (at < chart.size()) {
        const std::size_t end = chart.find('\n', at);
        const std::string line = chart.substr(at, end - at);
        const std::size_t unitEnd = line.find(' ', line.find(' ') + 1);
        threads.push_back(line.substr(0, unitEnd));
        at = end + 1;
    }
    return threads;
}

const std::vector<std::string> kMetricColumn = {
    "0.2 mm", "0.25 mm", "0.3 mm", "0.35 mm", "0.4 mm",  "0.45 mm", "0.5 mm",  "0.6 mm",
    "0.7 mm", "0.75 mm", "0.8 mm", "1 mm",    "1.25 mm", "1.5 mm",  "1.75 mm", "2 mm",
    "2.5 mm", "3 mm",    "3.5 mm", "4 mm",    "4.5 mm",  "5 mm",    "5.5 mm",  "6 mm"};
const std::vector<std::string> kInchColumn = {
    "4 TPI",  "4.5 TPI",  "5 TPI",  "6 TPI",  "7 TPI",  "8 TPI",  "9 TPI",  "10 TPI",
    "11 TPI", "11.5 TPI", "12 TPI", "13 TPI", "14 TPI", "16 TPI", "18 TPI", "19 TPI",
    "20 TPI", "22 TPI",   "24 TPI", "26 TPI", "27 TPI", "28 TPI", "32 TPI", "36 TPI",
    "40 TPI", "44 TPI",   "48 TPI", "56 TPI", "60 TPI", "64 TPI", "72 TPI", "80 TPI"};

TEST_F(ChartTest, ListsTheStandardSeriesByDefault) {
    const std::vector<std::string> base{"chart", "--gears", "40", "--ratios", "1"};
    std::vector<std::string> all = kMetricColumn;
    all.insert(all.end(), kInchColumn.begin(), kInchColumn.end());
    const struct {
        std::vector<std::string> extra;
        std::vector<std::string> threads;
    } cases[] = {
        {{}, all},
        {{"--threads", "all"}, all},
        {{"--threads", "metric"}, kMetricColumn},
        {{"--threads", "inch"}, kInchColumn},
        // A later --threads replaces an earlier one.
        {{"--threads", "inch", "--threads", "1.25MM, 11 TPI ,0.3mm"},
         {"1.25 mm", "11 TPI", "0.3 mm"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome run = Threadcalc(args);
        EXPECT_EQ(ThreadColumn(run.out), c.threads);
        EXPECT_EQ(run.status, 0);
    }
}

TEST_F(ChartTest, ReadsAndWritesTheLocaleDecimalSeparator) {
    // An entry ends with its unit, so the comma before "25mm" is the number's.
    const Outcome text = Threadcalc({"chart", "--gears", "127,40,50,20,25", "--ratios", "1",
                                     "--max-error", "0,5", "--threads", "1,25mm,0,8mm,11tpi"},
                                    ',');
    EXPECT_EQ(text.out,
              Lines({"Thread   Driven  Driver  Gearbox  Ratio  Cuts     Error %  Drift per "
                     "100 mm / 1 in",
                     "1,25 mm  127     50      1        1      1,25 mm  0        0 mm",
                     "0,8 mm   127 25  40 20   1        1      0,8 mm   0        0 mm",
                     "11 TPI   none within 0,5 %; nearest: 127 20 / 40 50, gearbox 1, "
                     "cuts 10,16 TPI, error 7,636 %, drift +82,68 thou"}));
    EXPECT_EQ(text.status, 0);

    const Outcome csv = Threadcalc({"chart", "--csv", "--gears", "127,40,50,20,25", "--ratios", "1",
                                    "--max-error", "0,5", "--threads", "1,25mm,11tpi"},
                                   ',');
    EXPECT_EQ(csv.out,
              Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,"
                    "gear ratio,cut,error %,note,within,drift,drift unit",
                    "1.25,mm,simple,127,,50,,1,1,1,1.25,0,,yes,0,mm per 100 mm",
                    "11,TPI,compound,127,20,40,50,1,1,1,10.16,7.63636363636363,\"none within 0,5 "
                    "%\",no,82.6771653543307,thou per 1 in"}));
}

struct UsageCase {
    std::vector<std::string> args;
    std::string message;
};

TEST_F(ChartTest, RefusesCommandLinesItCannotReadWithUsage) {
    const UsageCase cases[] = {
        // A long option may be shortened while it is the start of one option only.
        {{"chart", "--thread", "12"},
         "threadcalc: --threads entry '12' needs its unit: mm, tpi, mod or dp, as in 1.25mm, "
         "11tpi, 1.5mod or 20dp\n"},
        {{"suggest", "--t", "12"}, "threadcalc: option '--t' is ambiguous: --threads, --teeth\n"},
        {{"suggest", "--treads", "inch"},
         "threadcalc: unknown option '--treads'; did you mean --threads?\n"},
        {{"chart", "--teeth", "12..20"}, "threadcalc: unknown option '--teeth'\n"},
        {{"chart", "--over", "50"},
         "threadcalc: --over '50' is not a length such as 50mm or 2in\n"},
        {{"chart", "--over", "-2in"},
         "threadcalc: --over '-2in' is not a length such as 50mm or 2in\n"},
        // A length a lathe can cut a thread over: 0.01 mm to 10 m.
        {{"chart", "--over", "1e308in"},
         "threadcalc: --over '1e308in': give a length from 0.01 mm to 10 m\n"},
        {{"chart", "--over", "1e-320mm"},
         "threadcalc: --over '1e-320mm': give a length from 0.01 mm to 10 m\n"},
        {{"chart", "--over", "0.0099mm"},
         "threadcalc: --over '0.0099mm': give a length from 0.01 mm to 10 m\n"},
        {{"chart", "--over", "394in"},
         "threadcalc: --over '394in': give a length from 0.01 mm to 10 m\n"},
        // An error limit below 0 admits no train; the calculation's own reading stays.
        {{"chart", "--max-error", "-1"},
         "threadcalc: --max-error '-1': the error limit cannot be below 0 %\n"},
        {{"suggest", "--max-error", "-0.5"},
         "threadcalc: --max-error '-0.5': the error limit cannot be below 0 %\n"},
        // Starts are decimal, as the chart window's Starts box reads them.
        {{"chart", "--starts", "0x10"},
         "threadcalc: --starts '0x10': give the starts as a whole number, such as 2\n"},
        {{"chart", "--starts", "$10"},
         "threadcalc: --starts '$10': give the starts as a whole number, such as 2\n"},
        {{"chart", "--starts", "X2"},
         "threadcalc: --starts 'X2': give the starts as a whole number, such as 2\n"},
        {{"chart", "--starts", "0"}, "threadcalc: --starts '0': a thread has at least 1 start\n"},
        {{"suggest", "--over", "2in"}, "threadcalc: unknown option '--over'\n"},
        {{"suggest", "--fewest-changes"}, "threadcalc: unknown option '--fewest-changes'\n"},
        {{"chart", "--fewest-changes=yes"},
         "threadcalc: option '--fewest-changes' takes no value\n"},
        {{"chart", "--fewest-chnages"},
         "threadcalc: unknown option '--fewest-chnages'; did you mean --fewest-changes?\n"},
        {{"chart", "--version"}, "threadcalc: unknown option '--version'\n"},
        {{"chart", "metric"}, "threadcalc: unexpected argument 'metric'\n"},
        {{"chart", "--threads"}, "threadcalc: option '--threads' needs a value\n"},
        {{"chart", "--threads", "1.25"},
         "threadcalc: --threads entry '1.25' needs its unit: mm, tpi, mod or dp, as in 1.25mm, "
         "11tpi, "
         "1.5mod or 20dp\n"},
        {{"chart", "--threads", "1.25in"},
         "threadcalc: --threads entry '1.25in' needs its unit: mm, tpi, mod or dp, as in 1.25mm, "
         "11tpi, "
         "1.5mod or 20dp\n"},
        {{"chart", "--threads", "M10,M7x3"},
         "threadcalc: --threads entry 'M7x3': unknown thread\n"},
        {{"chart", "--threads", ""},
         "threadcalc: --threads an empty entry in the thread list: nothing between two commas, or "
         "before the first or after the last\n"},
        {{"chart", "--threads", "Metric"},
         "threadcalc: --threads entry 'Metric' needs its unit: mm, tpi, mod or dp, as in 1.25mm, "
         "11tpi, "
         "1.5mod or 20dp\n"},
        // Under the C locale "," is no decimal separator.
        {{"chart", "--threads", "1,25mm"},
         "threadcalc: --threads entry '1,25mm': '1,25' is not a valid floating point "
         "value\n"},
        // An empty entry is said, not joined to the next (",11" would read as 0.11 under a
        // decimal comma).
        {{"chart", "--threads", "1.25mm,,11tpi"},
         "threadcalc: --threads an empty entry in the thread list: nothing between two commas, or "
         "before the first or after the last\n"},
        {{"chart", "--threads", "mm"},
         "threadcalc: --threads entry 'mm': '' is not a valid floating point value\n"},
        {{"chart", "--threads", "1e400mm"},
         "threadcalc: --threads entry '1e400mm': Floating point overflow\n"},
        {{"chart", "--threads", "0mm"},
         "threadcalc: --threads entry '0mm': a thread's pitch or TPI must be above 0\n"},
        {{"chart", "--threads", "11tpi,-8tpi"},
         "threadcalc: --threads entry '-8tpi': a thread's pitch or TPI must be above 0\n"},
        {{"suggest", "--teeth", "12"},
         "threadcalc: --teeth '12': give the range as FROM..TO, as in 12..127\n"},
        {{"suggest", "--teeth", "12.."},
         "threadcalc: --teeth '12..': '' is not a valid integer value\n"},
        {{"suggest", "--teeth", "a..127"},
         "threadcalc: --teeth 'a..127': 'a' is not a valid integer value\n"},
        {{"suggest", "--teeth", "12...20"},
         "threadcalc: --teeth '12...20': '.20' is not a valid integer value\n"},
        {{"suggest", "--teeth", "40..20"}, "threadcalc: --teeth '40..20': FROM is above TO\n"},
        {{"suggest", "--teeth", "1..20"},
         "threadcalc: --teeth '1..20': a gear has at least 2 teeth\n"},
        {{"suggest", "--teeth", "-5..20"},
         "threadcalc: --teeth '-5..20': a gear has at least 2 teeth\n"},
        {{"suggest", "--teeth", "12..1001"},
         "threadcalc: --teeth '12..1001': gears of more than 1000 teeth are not tried\n"},
        {{"suggest", "--threads", "x"},
         "threadcalc: --threads entry 'x' needs its unit: mm, tpi, mod or dp, as in 1.25mm, 11tpi, "
         "1.5mod or 20dp\n"},
        {{"suggest", "--teeth", "12..20", "-V"}, "threadcalc: unknown option '-V'\n"},
        // Usage comes before everything else, --help included.
        {{"suggest", "--help", "--teeth", "9..8"},
         "threadcalc: --teeth '9..8': FROM is above TO\n"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Threadcalc(c.args);
        test::ExpectOutcome(run, "",
                            c.message + "Usage: threadcalc " + c.args[0] +
                                " [options]\nTry 'threadcalc " + c.args[0] +
                                " --help' for the options.\n",
                            2);
    }
}

TEST_F(ChartTest, ShowsHelp) {
    const Outcome chart = Threadcalc({"chart", "--help"});
    EXPECT_TRUE(chart.out.starts_with("Usage: threadcalc chart [options]\n")) << chart.out;
    EXPECT_NE(chart.out.find("--threads LIST"), std::string::npos);
    EXPECT_EQ(chart.out.find("--teeth"), std::string::npos);
    EXPECT_EQ(chart.status, 0);

    const Outcome suggest = Threadcalc({"suggest", "--gears", "40", "--help"});
    EXPECT_TRUE(suggest.out.starts_with("Usage: threadcalc suggest [options]\n")) << suggest.out;
    EXPECT_NE(suggest.out.find("--teeth FROM..TO"), std::string::npos);
    EXPECT_EQ(suggest.status, 0);

    const Outcome main = Threadcalc({"--help"});
    EXPECT_NE(main.out.find("threadcalc chart [options]"), std::string::npos);
    EXPECT_NE(main.out.find("threadcalc suggest [options]"), std::string::npos);
}

using SuggestTest = ChartTest;

TEST_F(SuggestTest, Ranks127FirstForMetricThreadsOnAnInchLeadscrew) {
    // Without a 127-tooth gear no metric pitch comes within 0.001 % on 8 TPI. With it, a train
    // cuts pitch p when 127 / (40 p) is a product of the others: 1 mm is 127/40, 0.25 mm is
    // 127 x 60 / (20 x 30), 2 mm is 127 x 30 / (40 x 60)...
    const Outcome run = Threadcalc({"suggest", "--gears", "20,30,40,50,60", "--ratios", "1",
                                    "--threads", "metric", "--max-error", "0.001"});
    EXPECT_EQ(
        run.out,
        Lines({"The gear set as it is cuts 0 of 24 threads within 0.001 %, 0 of them exactly.",
               "Each gear from 12 to 127 teeth tried in gear slot 6.", "",
               "Teeth  Threads  Exact  Threads it adds (* cut exactly)",
               "  127      +12    +12  0.25 mm*, 0.3 mm*, 0.4 mm*, 0.5 mm*, 0.6 mm*, 0.75 mm*,",
               "                       1 mm*, 1.25 mm*, 1.5 mm*, 2 mm*, 2.5 mm*, 3 mm*"}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST_F(SuggestTest, RanksByThreadsThenExactThreadsThenFewerTeeth) {
    // One gear of 40 teeth on 8 TPI: a gear of t teeth adds the simple trains 40/t (320 / t
    // TPI) and t/40 (t / 5 TPI). Within 0.9 %: 10 TPI needs 32 or 50 teeth, 6.4 TPI 50 or 32,
    // 16 TPI 20 or 80, 20 TPI 16 or 100, 12.5 TPI 62 or 63 (12.4 and 12.6, 0.8 % off); 8 TPI
    // needs 40, a second 40, and the two make 40 / 40.
    const std::vector<std::string> args{
        "suggest",  "--gears",   "40",
        "--ratios", "1",         "--max-error",
        "0.9",      "--threads", "10tpi,16tpi,20tpi,6.4tpi,12.5tpi,8tpi"};
    const Outcome text = Threadcalc(args);
    EXPECT_EQ(text.out,
              Lines({"The gear set as it is cuts 0 of 6 threads within 0.9 %, 0 of them exactly.",
                     "Each gear from 12 to 127 teeth tried in gear slot 2.", "",
                     "Teeth  Threads  Exact  Threads it adds (* cut exactly)",
                     "   32       +2     +2  10 TPI*, 6.4 TPI*",
                     "   50       +2     +2  10 TPI*, 6.4 TPI*", "   16       +1     +1  20 TPI*",
                     "   20       +1     +1  16 TPI*", "   40       +1     +1  8 TPI*",
                     "   80       +1     +1  16 TPI*", "  100       +1     +1  20 TPI*",
                     "   62       +1      0  12.5 TPI", "   63       +1      0  12.5 TPI"}));
    EXPECT_EQ(text.status, 0);

    std::vector<std::string> csvArgs = args;
    csvArgs.push_back("--csv");
    const Outcome csv = Threadcalc(csvArgs);
    EXPECT_EQ(csv.out, Rows({"teeth,threads gained,exact gained,threads added,made exact",
                             "32,2,2,\"10tpi,6.4tpi\",\"10tpi,6.4tpi\"",
                             "50,2,2,\"10tpi,6.4tpi\",\"10tpi,6.4tpi\"", "16,1,1,20tpi,20tpi",
                             "20,1,1,16tpi,16tpi", "40,1,1,8tpi,8tpi", "80,1,1,16tpi,16tpi",
                             "100,1,1,20tpi,20tpi", "62,1,0,12.5tpi,", "63,1,0,12.5tpi,"}));
    EXPECT_EQ(csv.status, 0);
}

TEST_F(SuggestTest, ShowsTheBestTenAndTheThreadsMadeExact) {
    // The inch series on one gear of 40 teeth: a gear of 20 or 80 adds 4 and 16 TPI; then each
    // of 16, 25, 30, 32, 35, 40 (a second 40: 40 / 40), 45, 50 (and more) adds one thread
    // exactly.
    const Outcome ten =
        Threadcalc({"suggest", "--gears", "40", "--ratios", "1", "--threads", "inch"});
    EXPECT_EQ(
        ten.out,
        Lines({"The gear set as it is cuts 0 of 32 threads within 1 %, 0 of them exactly.",
               "Each gear from 12 to 127 teeth tried in gear slot 2.", "",
               "Teeth  Threads  Exact  Threads it adds (* cut exactly)",
               "   20       +2     +2  4 TPI*, 16 TPI*", "   80       +2     +2  4 TPI*, 16 TPI*",
               "   16       +1     +1  20 TPI*", "   25       +1     +1  5 TPI*",
               "   30       +1     +1  6 TPI*", "   32       +1     +1  10 TPI*",
               "   35       +1     +1  7 TPI*", "   40       +1     +1  8 TPI*",
               "   45       +1     +1  9 TPI*", "   50       +1     +1  10 TPI*"}));

    // Gears 41 and 32 cut 10 TPI only as 41/32, 10.25 TPI, 2.5 % off. A gear of 40 teeth makes
    // it exact (40/32); one of 20 or 21 adds 16 TPI as 41/20 (16.4 TPI) or 41/21 (15.62 TPI),
    // and a thread gained counts before an exact one.
    const Outcome exact = Threadcalc({"suggest", "--gears", "41,32", "--ratios", "1", "--max-error",
                                      "3", "--threads", "10tpi,16tpi", "--teeth", "20..50"});
    EXPECT_EQ(exact.out,
              Lines({"The gear set as it is cuts 1 of 2 threads within 3 %, 0 of them exactly.",
                     "Each gear from 20 to 50 teeth tried in gear slot 3.", "",
                     "Teeth  Threads  Exact  Threads it adds (* cut exactly)",
                     "   20       +1      0  16 TPI", "   21       +1      0  16 TPI",
                     "   40        0     +1  now exact: 10 TPI"}));
}

TEST_F(SuggestTest, SaysWhenNoGearHelps) {
    // 40/33 cuts 10 TPI within 5 %; 40/30 (6.7 % off) and 40/31 (a 3.2 % error) add nothing.
    const Outcome run = Threadcalc({"suggest", "--gears", "40,33", "--ratios", "1", "--max-error",
                                    "5", "--threads", "10tpi", "--teeth", "30..31"});
    EXPECT_EQ(run.out,
              Lines({"The gear set as it is cuts 1 of 1 threads within 5 %, 0 of them exactly.",
                     "Each gear from 30 to 31 teeth tried in gear slot 3.", "",
                     "No gear from 30 to 31 teeth adds a thread or cuts one exactly."}));
    EXPECT_EQ(run.status, 0);

    const Outcome csv = Threadcalc({"suggest", "--csv", "--gears", "40,33", "--ratios", "1",
                                    "--max-error", "5", "--threads", "10tpi", "--teeth", "30..31"});
    EXPECT_EQ(csv.out, Rows({"teeth,threads gained,exact gained,threads added,made exact"}));
}

TEST_F(SuggestTest, TriesTheGearInTheFirstUnusedSlot) {
    // Slots 2 and 3 hold 1 and -5, which count as unused.
    const Outcome run = Threadcalc({"suggest", "--gears", "40,1,-5,32", "--ratios", "1",
                                    "--threads", "16tpi", "--teeth", "20..20"});
    EXPECT_EQ(run.out,
              Lines({"The gear set as it is cuts 0 of 1 threads within 1 %, 0 of them exactly.",
                     "Each gear from 20 to 20 teeth tried in gear slot 2.", "",
                     "Teeth  Threads  Exact  Threads it adds (* cut exactly)",
                     "   20       +1     +1  16 TPI*"}));

    const std::string full = "40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,"
                             "40,40";
    const Outcome noSlot = Threadcalc({"suggest", "--gears", full, "--ratios", "1"});
    EXPECT_EQ(noSlot.out, "");
    EXPECT_EQ(
        noSlot.err,
        "threadcalc: Every one of the 24 gear slots holds a gear; set one to 0 to try another gear "
        "there.\n");
    EXPECT_EQ(noSlot.status, 1);
}

TEST_F(SuggestTest, StopsOnAFault) {
    const Outcome run = Threadcalc({"suggest", "--lead", "0", "--max-error", "101", "--gears",
                                    "40,32", "--ratios", "1", "--threads", "10tpi,1mm"});
    test::ExpectOutcome(run, "", "threadcalc: Floating point division by zero.\n", 1);
}

TEST_F(SuggestTest, ReadsTheLathesFiles) {
    std::string gears = "40\r\n";
    for (int slot = 2; slot <= kGearSlots; ++slot)
        gears += "0\r\n";
    WriteLatheFiles(gears, "1\r\n1\r\n");
    const Outcome run = Threadcalc({"suggest", "--threads", "16tpi", "--teeth", "20..20"});
    EXPECT_EQ(run.out,
              Lines({"The gear set as it is cuts 0 of 1 threads within 1 %, 0 of them exactly.",
                     "Each gear from 20 to 20 teeth tried in gear slot 2.", "",
                     "Teeth  Threads  Exact  Threads it adds (* cut exactly)",
                     "   20       +1     +1  16 TPI*"}));
    EXPECT_EQ(run.status, 0);
}

} // namespace
} // namespace morrick
