// threadcalc on the leadscrew banjo.txt states: without --lead or --metric-lead every command that
// reads a leadscrew takes the machine's; one given on the command line wins, and when it is not
// the machine's a line on standard error names both. On 2 mm (12.7 TPI) the simple 40 / 20 cuts
// 1 mm exactly; on 8 TPI it cuts 16 TPI, and 1 mm takes the 127.
#include "CliTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morrick {
namespace {

using test::ExpectOutcome;
using test::Lines;
using test::Threadcalc;
using test::WriteBytes;

constexpr const char* kGeometry = "module = 1\ncentres = 90\nstud-min = 40\nstud-max = 80\n"
                                  "spindle-shaft = 20\nleadscrew-shaft = 16\n";

class LeadscrewTest : public ::testing::Test {
protected:
    LeadscrewTest() {
        WriteBytes("banjo.txt", std::string(kGeometry) + "leadscrew = 2 mm # the machine's\n");
    }
    test::TempWorkDir folder_;
};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::string kOnTwoMm =
    Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per 100 mm / 1 in",
           "1 mm    40      20      1        1      1 mm  0        0 mm",
           "8 TPI   none within 1 %; nearest: 20 60 / 40 50, gearbox 1, cuts 7.62 TPI, error "
           "4.750 %, drift +49.87 thou"});
const std::string kOnEightTpi =
    Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per 100 mm / 1 in",
           "1 mm    127     40      1        1      1 mm  0        0 mm",
           "8 TPI   none within 1 %; nearest: 40 60 / 20 127, gearbox 1, cuts 7.559 TPI, error "
           "5.511 %, drift +58.33 thou"});
const std::string kNote = "threadcalc: working with the command line's 8 TPI leadscrew; this "
                          "machine's is 2 mm (banjo.txt)\n";

// The chart with and without the leadscrew given; --no-fit reads the plain banjo for its
// leadscrew alone. The same leadscrew given in other words (12.7 TPI is 2 mm) is no other.
TEST_F(LeadscrewTest, ChartTakesTheMachinesUnlessGiven) {
    const std::vector<std::string> chart = {"chart",   "--no-fit",        "--threads", "1mm,8tpi",
                                            "--gears", "40,50,20,60,127", "--ratios",  "1"};
    struct Case {
        std::vector<std::string> lead;
        const std::string& out;
        std::string err;
    };
    const Case cases[] = {
        {{}, kOnTwoMm, ""},
        {{"--metric-lead", "--lead", "2"}, kOnTwoMm, ""},
        {{"--lead=12.7"}, kOnTwoMm, ""},
        {{"--lead", "8"}, kOnEightTpi, kNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lead));
        ExpectOutcome(Threadcalc(With(chart, c.lead)), c.out, c.err, 0);
    }
    // --metric-lead alone is 8 mm, as it always was.
    const test::Outcome run = Threadcalc(With(chart, {"--metric-lead"}));
    EXPECT_EQ(run.err, "threadcalc: working with the command line's 8 mm leadscrew; this "
                       "machine's is 2 mm (banjo.txt)\n");
    EXPECT_EQ(run.status, 0);
}

// The calculation's listing and cuts read the machine's leadscrew too; a lathe that cannot be
// read stops before any note.
TEST_F(LeadscrewTest, ListingAndCutsTakeTheMachinesUnlessGiven) {
    const std::vector<std::string> calc = {"--thread", "16",       "--gears",
                                           "40,50,20", "--ratios", "1"};
    ExpectOutcome(Threadcalc(calc),
                  Lines({"Driven gear  50   Driver gear  40    TPI   15.87    error %  0.781  "
                         "(Simple",
                         "Gear ratio 1"}),
                  "", 0);
    ExpectOutcome(Threadcalc(With(calc, {"--lead", "8"})),
                  Lines({"Driven gear  40   Driver gear  20    TPI   16    error %  0  (Simple)",
                         "Gear ratio 1"}),
                  kNote, 0);
    ExpectOutcome(Threadcalc(With(calc, {"--lead", "8", "--max-error", "x"})), "",
                  "threadcalc: 'x' is not a valid floating point value.\n", 1);

    const std::vector<std::string> cuts = {"cuts", "--driven", "40", "--driver",
                                           "20",   "--ratios", "1"};
    ExpectOutcome(Threadcalc(cuts),
                  Lines({"Simple train: driven 40, driver 20",
                         "Gearbox  Ratio  Pitch  TPI       Nearest thread  Error %",
                         "1        1      1 mm   25.4 TPI  M6 (1 mm)       0"}),
                  "", 0);
    ExpectOutcome(Threadcalc(With(cuts, {"--lead", "8"})),
                  Lines({"Simple train: driven 40, driver 20",
                         "Gearbox  Ratio  Pitch     TPI     Nearest thread       Error %",
                         "1        1      1.587 mm  16 TPI  3/8-16 UNC (16 TPI)  0"}),
                  kNote, 0);
}

// The note names the banjo file the leadscrew came from, with the user's decimal separator.
TEST_F(LeadscrewTest, NoteNamesTheBanjoFileGiven) {
    WriteBytes("other.txt", std::string(kGeometry) + "leadscrew = 1.5 mm\n");
    const test::Outcome run = Threadcalc({"chart", "--banjo", "other.txt", "--threads", "1mm",
                                          "--gears", "40,20", "--ratios", "1", "--lead", "8"},
                                         ',');
    EXPECT_EQ(run.err, "threadcalc: working with the command line's 8 TPI leadscrew; this "
                       "machine's is 1,5 mm (other.txt)\n");
}

// A banjo.txt that states no leadscrew, or that cannot be read where no fit is asked for,
// leaves the leadscrew at 8 TPI without a word, as before.
TEST_F(LeadscrewTest, NoneStatedIsEightTpiAsBefore) {
    const std::vector<std::string> chart = {"chart",   "--no-fit",        "--threads", "1mm,8tpi",
                                            "--gears", "40,50,20,60,127", "--ratios",  "1"};
    for (const std::string& banjo :
         {std::string(kGeometry), std::string(kGeometry) + "leadscrew = 2\n"}) {
        WriteBytes("banjo.txt", banjo);
        ExpectOutcome(Threadcalc(chart), kOnEightTpi, "", 0);
        ExpectOutcome(Threadcalc(With(chart, {"--lead", "8"})), kOnEightTpi, "", 0);
    }
    // Where the fit is asked for, the file's failure is the chart's.
    ExpectOutcome(Threadcalc({"chart", "--threads", "1mm", "--gears", "40,20", "--ratios", "1"}),
                  "", "threadcalc: banjo.txt:7: leadscrew: '2' has no unit (mm or tpi)\n", 1);
}

// On a leadscrew of 0 TPI every train cuts 0 TPI, 100 % from any thread: within a max error of
// 100 % or less none; the nearest of an inch thread is a train cutting 0 TPI, a metric thread has
// none (its pitch would divide by 0), and above 100 % the metric row shows that fault.
TEST(ZeroTpiLeadscrew, ChartSuggestAndListingCutNothing) {
    test::TempWorkDir folder;
    WriteBytes("banjo.txt", std::string(kGeometry) + "studs = 2\n");
    const std::vector<std::string> lathe = {"--lead",          "0",        "--gears",
                                            "40,50,20,60,127", "--ratios", "1"};
    const std::vector<std::string> chart = With({"chart", "--threads", "1mm,8tpi"}, lathe);
    const std::string nearest = "8 TPI   none within 1 %; nearest: 40 / 50, gearbox 1, cuts 0 TPI, "
                                "error 100 %";
    const std::string heading = "Thread  Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per "
                                "100 mm / 1 in";
    ExpectOutcome(Threadcalc(chart),
                  Lines({heading + "  Mount", "1 mm    none within 1 %",
                         nearest + ", mounted 50, idler 60, 40"}),
                  "", 0);
    ExpectOutcome(Threadcalc(With(chart, {"--no-fit"})),
                  Lines({heading, "1 mm    none within 1 %", nearest}), "", 0);
    ExpectOutcome(Threadcalc(With(chart, {"--no-fit", "--fewest-changes"})),
                  Lines({"0 gear changes", heading, "1 mm    none within 1 %", nearest}), "", 0);
    ExpectOutcome(Threadcalc(With(chart, {"--no-fit", "--max-error", "100"})),
                  Lines({heading, "1 mm    none within 100 %",
                         "8 TPI   none within 100 %; nearest: 40 / 50, gearbox 1, cuts 0 TPI, "
                         "error 100 %"}),
                  "", 0);
    ExpectOutcome(Threadcalc(With(chart, {"--no-fit", "--max-error", "150"})),
                  Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts   Error %  Drift per 100 "
                         "mm / 1 in",
                         "1 mm    Floating point division by zero.",
                         "8 TPI   40      50      1        1      0 TPI  100"}),
                  "threadcalc: Floating point division by zero.\n", 1);

    const std::vector<std::string> suggest =
        With({"suggest", "--threads", "1mm,8tpi", "--teeth", "60..90"}, lathe);
    const std::string asItIs =
        "The gear set as it is cuts 0 of 2 threads within 1 %, 0 of them exactly.";
    const std::string tried = "Each gear from 60 to 90 teeth tried in gear slot 6.";
    const std::string none = "No gear from 60 to 90 teeth adds a thread or cuts one exactly.";
    ExpectOutcome(
        Threadcalc(suggest),
        Lines({asItIs, "Only trains that can be mounted on the banjo count.", tried, "", none}), "",
        0);
    ExpectOutcome(Threadcalc(With(suggest, {"--no-fit"})), Lines({asItIs, tried, "", none}), "", 0);

    ExpectOutcome(Threadcalc(lathe),
                  Lines({"No matches found, run again with a bigger allowable error"}), "", 0);
}

} // namespace
} // namespace morrick
