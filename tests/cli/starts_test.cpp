// Threads of several starts through threadcalc: the lead searched, the train whose driver-shaft
// gear indexes the starts preferred among trains of equal error, and the index in every form the
// chart and fit give. The gear sets are small enough to work out by hand: on a 7 TPI leadscrew
// with the gearbox at 1, a train of gear ratio 9/7 cuts a lead of 9 TPI, which is 18 TPI with
// two starts and 27 TPI with three.
#include "CliTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Lines;
using test::Outcome;
using test::Rows;
using test::Threadcalc;
using test::WriteBytes;

// gtest builds a fresh fixture for each test, so folder_ is in place before the body writes or
// reads files by bare name, and is released after it.
class StartsTest : public ::testing::Test {
protected:
    test::TempWorkDir folder_;
};

// Appends more to front. front is taken by value, so a shared list such as lathe can be extended
// again without changing. Order matters where an option is repeated: what is in more comes later
// on the command line.
std::vector<std::string> Args(std::vector<std::string> front,
                              const std::vector<std::string>& more) {
    front.insert(front.end(), more.begin(), more.end());
    return front;
}

// Column widths follow the widest cell: Cuts is padded to the 30 characters of "9 TPI lead, 2
// starts of 18 TPI" plus two spaces. The heading therefore fits rows of that length; cases with
// other cells spell out their own.
constexpr const char* kHeading = "Thread  Driven  Driver  Gearbox  Ratio  Cuts                     "
                                 "       Error %  Drift per 100 mm / 1 in  Index";

// What a chart of several starts says above its headings.
std::string StartsLine(int starts) {
    // The wording suits two starts or more. With one start the chart has no such line, which
    // OneStartLeavesEveryChartAsItWas checks by looking for "starts".
    const std::string n = std::to_string(starts);
    return "Threads of " + n + " starts: each train is set for the lead, " + n + " x the pitch.";
}

// An inch thread is divided by its starts before the search: 18 TPI of two starts needs a lead of
// 18 / 2 = 9 TPI, a ratio of 9/7 on this leadscrew. 45/35 and 36/28 tie with no error, so the
// driver decides: 28 / 2 = 14 is whole, 35 / 2 is not. With three starts neither 35 nor 28
// divides, and the first found stands again.
TEST_F(StartsTest, ChartSearchesTheLeadAndPrefersADriverThatIndexes) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    };
    // In the nearest-train case 18.1 TPI of two starts asks for a lead of 9.05 TPI. The 9 TPI
    // train is 0.05 / 9.05 = 0.552 % off, outside 0.001 %, and drifts 0.05 / 9 of an inch per
    // inch, which is 5.56 thou.
    const Case cases[] = {
        // 45/35 and 36/28 are both exactly 9/7; one start keeps the first found.
        {"one start: the first of equal trains",
         {"--gears", "45,35,36,28", "--threads", "9tpi"},
         Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts   Error %  Drift per 100 mm / 1 in",
                "9 TPI   45      35      1        1      9 TPI  0        0 thou"})},
        {"two starts: the one whose driver divides by 2",
         {"--gears", "45,35,36,28", "--threads", "18tpi", "--starts", "2"},
         Lines(
             {StartsLine(2), kHeading,
              "18 TPI  36      28      1        1      9 TPI lead, 2 starts of 18 TPI  0        0 "
              "thou                   28 teeth, 14 per start"})},
        {"three starts: neither divides, and the row says so",
         {"--gears", "45,35,36,28", "--threads", "27tpi", "--starts", "3"},
         Lines(
             {StartsLine(3), kHeading,
              "27 TPI  45      35      1        1      9 TPI lead, 3 starts of 27 TPI  0        0 "
              "thou                   35 teeth do not divide by 3"})},
        // 30 x 60 / (35 x 40) is 9/7 as well: with two starts its 40 goes on the driver shaft,
        // and it comes before the simpler 45/35, which cannot index them.
        {"an indexing compound train before a simple one, its indexing driver first",
         {"--gears", "45,35,30,60,40", "--threads", "18tpi", "--starts", "2"},
         Lines(
             {StartsLine(2), kHeading,
              "18 TPI  30 60   40 35   1        1      9 TPI lead, 2 starts of 18 TPI  0        0 "
              "thou                   40 teeth, 20 per start"})},
        {"one start: the simple train",
         {"--gears", "45,35,30,60,40", "--threads", "9tpi"},
         Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts   Error %  Drift per 100 mm / 1 in",
                "9 TPI   45      35      1        1      9 TPI  0        0 thou"})},
        {"the nearest train outside the error says how it indexes",
         {"--gears", "45,35,36,28", "--threads", "18.1tpi", "--starts", "2", "--max-error",
          "0.001"},
         Lines({StartsLine(2),
                "Thread    Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per 100 mm / 1 "
                "in  Index",
                "18.1 TPI  none within 0.001 %; nearest: 36 / 28, gearbox 1, cuts 9 TPI lead, 2 "
                "starts of 18 TPI, error 0.552 %, drift +5.56 thou, index: 28 teeth, 14 per "
                "start"})},
        // A lead of 1.5 mm, 127/60 on an 8 TPI leadscrew: the metric row names the lead the
        // train is set for, then the pitch of each start.
        {"a metric thread: the lead, then its pitch",
         {"--gears", "127,60", "--threads", "0.75mm", "--starts", "2", "--lead", "8"},
         Lines({StartsLine(2),
                "Thread   Driven  Driver  Gearbox  Ratio  Cuts                              Error "
                "%  Drift per 100 mm / 1 in  Index",
                "0.75 mm  127     60      1        1      1.5 mm lead, 2 starts of 0.75 mm  0     "
                "   0 mm                     60 teeth, 30 per start"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The common options go first so that a case can override them: the metric case adds
        // --lead 8 after --lead 7 and the later one counts. On 7 TPI its 127/60 would cut a lead
        // of about 1.714 mm, not 1.5 mm.
        const Outcome run = Threadcalc(Args({"chart", "--lead", "7", "--ratios", "1"}, c.args));
        // A row with no train inside the error is still a normal answer: nothing on standard error
        // and status 0.
        test::ExpectOutcome(run, c.out, "", 0);
    }
}

// In both formats the cut is the thread of one start and the lead is a separate value, so the cut
// compares directly with the thread asked for. The index appears for the nearest train outside the
// error as well.
TEST_F(StartsTest, CsvAndJsonCarryTheStartsAndTheIndex) {
    const std::vector<std::string> lathe = {"--lead", "7",       "--ratios",
                                            "1",      "--gears", "45,35,36,28"};
    const Outcome csv =
        Threadcalc(Args({"chart", "--csv", "--threads", "18tpi,27tpi", "--starts", "2"}, lathe));
    // 27 TPI of two starts is a lead of 13.5 TPI. The nearest train, 45 x 36 / (28 x 35), gives 7
    // x 1.653 = 11.571 TPI, so the cut is twice that, 23.143, and the error 3.857 / 27 = 14.29 %.
    // The index text holds a comma, hence its quotes in the row.
    EXPECT_EQ(csv.out,
              Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,gear "
                    "ratio,cut,error %,note,within,drift,drift unit,starts,index,lead",
                    "18,TPI,simple,36,,28,,1,1,1,18,0,,yes,0,thou per 1 in,2,\"28 teeth, 14 per "
                    "start\",9",
                    "27,TPI,compound,45,36,28,35,1,1,1,23.1428571428571,14.2857142857143,none "
                    "within 1 %,no,166.666666666667,thou per 1 in,2,\"28 teeth, 14 per "
                    "start\",11.5714285714286"}));

    // The lead comes after every other column, a thread's name among them; the nearest train
    // outside the error gives its lead too.
    const Outcome named =
        Threadcalc({"chart", "--csv", "--lead", "8", "--ratios", "1", "--gears", "127,60",
                    "--threads", "M5,0.75mm", "--starts", "2", "--max-error", "0.001"});
    // The M5 row shows that error and drift have different bases. Against a pitch of 0.8 mm the
    // train cuts 0.75 mm: the error is taken on threads per inch, 0.05 / 0.75 = 6.67 %, while the
    // drift is taken on the pitch, -0.05 / 0.8 = -6.25 mm per 100 mm.
    EXPECT_EQ(named.out,
              Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,gear "
                    "ratio,cut,error %,note,within,drift,drift unit,starts,index,name,lead",
                    "0.8,mm,simple,127,,60,,1,1,1,0.75,6.66666666666667,none within 0.001 "
                    "%,no,-6.25,mm per 100 mm,2,\"60 teeth, 30 per start\",M5,1.5",
                    "0.75,mm,simple,127,,60,,1,1,1,0.75,0,,yes,0,mm per 100 mm,2,\"60 teeth, 30 "
                    "per start\",,1.5"}));

    // The entry gives its starts after its name, and the train the lead it is set for after the
    // pitch cut; the nearest train outside the error the same.
    const Outcome json = Threadcalc(Args(
        {"chart", "--json", "--threads", "18tpi,18.1tpi", "--starts", "2", "--max-error", "0.001"},
        lathe));
    // ordered_json keeps the keys in the order they were printed, so the dump below checks the
    // order of the fields too. Plain nlohmann::json would sort them by name.
    const auto threads = nlohmann::ordered_json::parse(json.out)["threads"];
    EXPECT_EQ(threads[0].dump(),
              R"({"thread":18.0,"unit":"TPI","name":null,"starts":2,"note":"","train":)"
              R"({"compound":false,"driven":[36],"driver":[28],"ratio slot":1,"gearbox":"1",)"
              R"("gear ratio":1.0,"cut":18.0,"lead":9.0,"error %":0.0,"index":{"starts":2,)"
              R"("gear":28,"per start":14,"text":"28 teeth, 14 per start"}},"fit":null})");
    // 18.1 TPI finds no train within 0.001 %, so its train is under "nearest", and the starts stay
    // on the entry itself.
    EXPECT_EQ(threads[1]["starts"], 2);
    EXPECT_EQ(threads[1]["nearest"]["cut"], 18);
    EXPECT_EQ(threads[1]["nearest"]["lead"], 9);
    // A metric lead is the pitch times the starts: 127/60 on an 8 TPI leadscrew cuts 1.5 mm.
    const Outcome metric = Threadcalc({"chart", "--json", "--lead", "8", "--ratios", "1", "--gears",
                                       "127,60", "--threads", "0.75mm", "--starts", "2"});
    const auto train = nlohmann::json::parse(metric.out)["threads"][0]["train"];
    // 0.75 and 1.5 are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(train["cut"], 0.75);
    EXPECT_EQ(train["lead"], 1.5);
    const Outcome odd =
        Threadcalc(Args({"chart", "--json", "--threads", "27tpi", "--starts", "3"}, lathe));
    // Parsed with plain json, whose keys come out sorted by name; the order in this text is not
    // the order printed. Where the driver does not divide, "per start" is null and the text gives
    // the reason.
    EXPECT_EQ(nlohmann::json::parse(odd.out)["threads"][0]["train"]["index"].dump(),
              R"({"gear":35,"per start":null,"starts":3,"text":"35 teeth do not divide by 3"})");
}

// Giving --starts 1 must match leaving the option out, byte for byte on standard output, in each
// form tried here.
TEST_F(StartsTest, OneStartLeavesEveryChartAsItWas) {
    const std::vector<std::string> lathe = {"--gears", "20,25,30,35,40,45,50,55,60,65,70,75,127",
                                            "--ratios", "0.5,0.6667,1"};
    // The first element spells out its type because the list's element type is deduced from it;
    // the bare braces after it cannot supply one. It stands for the plain text chart.
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{}, {"--csv"}, {"--json"}, {"--max-error", "0.05"}}) {
        const std::vector<std::string> args = Args(Args({"chart"}, lathe), form);
        const Outcome plain = Threadcalc(args);
        const Outcome one = Threadcalc(Args(args, {"--starts", "1"}));
        EXPECT_EQ(one.out, plain.out) << ::testing::PrintToString(form);
        // Searching for "ndex" catches both the "Index" heading of the text chart and the
        // lower-case "index" of CSV and JSON.
        EXPECT_EQ(plain.out.find("ndex"), std::string::npos) << ::testing::PrintToString(form);
        // Nor the lead: with one start the value cut is the lead.
        for (const char* lead : {",lead", "\"lead\"", " lead", "starts"})
            EXPECT_EQ(plain.out.find(lead), std::string::npos)
                << lead << " " << ::testing::PrintToString(form);
    }
}

TEST_F(StartsTest, SuggestCountsTheLead) {
    // 20 TPI of two starts is a lead of 10 TPI: 50/35 on the 7 TPI leadscrew.
    const Outcome run =
        Threadcalc({"suggest", "--lead", "7", "--ratios", "1", "--gears", "45,35", "--threads",
                    "18tpi,20tpi", "--starts", "2", "--teeth", "20..60"});
    EXPECT_EQ(run.out,
              Lines({"The gear set as it is cuts 1 of 2 threads within 1 %, 1 of them exactly.",
                     "Each gear from 20 to 60 teeth tried in gear slot 3.", "",
                     "Teeth  Threads  Exact  Threads it adds (* cut exactly)",
                     "   50       +1     +1  20 TPI*"}));
    EXPECT_EQ(run.status, 0);
}

// At module 1 two meshing gears sit half the sum of their teeth apart in millimetres, so the
// distances in the fit cases can be worked out by hand.
constexpr const char* kBanjo = "module = 1\ncentres = 100\nstud-min = 40\nstud-max = 80\n"
                               "spindle-shaft = 20\nleadscrew-shaft = 16\n";

// The driver that indexes is the one mounted on the driver shaft, which need not be the first in
// --driver. For 30,80 over 40,50 the 50 meshes with the 30 at 80 / 2 = 40 mm and the 40 with the
// 80 at 120 / 2 = 60 mm: the stud distances in the last case, which just span the 100 mm centres.
TEST_F(StartsTest, FitSaysHowTheMountedDriverIndexes) {
    // Cases without --banjo read this file by its default name.
    WriteBytes("banjo.txt", kBanjo);
    WriteBytes("clear.txt", std::string(kBanjo) + "clearance = 0\n");
    struct Case {
        std::vector<std::string> args;
        std::string last; // the last line
        // 0 when the train can be mounted, even if its driver does not divide by the starts; 1
        // when there is no mounting.
        int status;
    };
    // The train with no mounting has 20 + 30 + 100 + 20 = 170 teeth, so its two meshes reach at
    // most 85 mm, short of the 100 mm centres in whichever order the gears go. The index line is
    // still printed, from the first driver: 100 / 4 = 25.
    const Case cases[] = {
        // Mounted with 50 on the driver shaft, though 40 is given first.
        {{"--driven", "30,80", "--driver", "40,50", "--starts", "5"},
         "Index the 5 starts on the driver shaft: 50 teeth, 10 per start",
         0},
        {{"--driven", "30,80", "--driver", "40,50", "--starts", "2"},
         "Index the 2 starts on the driver shaft: 50 teeth, 25 per start",
         0},
        {{"--driven", "30,80", "--driver", "40,50", "--starts", "4"},
         "Index the 4 starts on the driver shaft: 50 teeth do not divide by 4",
         0},
        {{"--driven", "30,80", "--driver", "40,50", "--starts", "3"},
         "Index the 3 starts on the driver shaft: 50 teeth do not divide by 3",
         0},
        {{"--driven", "30,80", "--driver", "40,50", "--starts", "1"},
         "Index the 1 start on the driver shaft: 50 teeth, 50 per start",
         0},
        // No mounting: the first driver given.
        {{"--driven", "20,30", "--driver", "100,20", "--banjo", "clear.txt", "--starts", "4"},
         "Index the 4 starts on the driver shaft: 100 teeth, 25 per start",
         1},
        {{"--driven", "30,80", "--driver", "40,50"},
         "The stud sits 60 mm from the leadscrew and 40 mm from the driver shaft.",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Threadcalc(Args({"fit"}, c.args));
        const std::string& out = run.out;
        // Keeps out.size() - 2 below from wrapping round on empty or one-character output; ASSERT
        // stops the test here instead.
        ASSERT_GT(out.size(), 1u);
        // Starting at size - 2 steps over the newline that ends the output, so the search finds
        // the one before the last line. For "a\nbc\n" it starts at 3, finds 1 and gives 2. If
        // there is no earlier newline, npos + 1 wraps to 0 and the whole output is the last line.
        const std::size_t lastLine = out.rfind('\n', out.size() - 2) + 1;
        EXPECT_EQ(out.substr(lastLine), c.last + "\n");
        EXPECT_EQ(run.status, c.status);
    }
    const Outcome json =
        Threadcalc({"fit", "--driven", "30,80", "--driver", "40,50", "--starts", "3", "--json"});
    // 50 / 3 is not whole, so "per start" is null. The keys are again in the sorted order of plain
    // json.
    EXPECT_EQ(nlohmann::json::parse(json.out)["index"].dump(),
              R"({"gear":50,"per start":null,"starts":3,"text":"50 teeth do not divide by 3"})");
    const Outcome plain = Threadcalc({"fit", "--driven", "30,80", "--driver", "40,50", "--json"});
    // Without --starts the key is left out altogether, not set to null.
    EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("index"));
}

// Accepted values run from 1 to 100. Text that is not a whole number, the empty string included,
// gets the integer message; a whole number out of range gets the limit it breaks; and a missing
// value is reported as such.
TEST_F(StartsTest, RefusesStartsItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The fit case supplies both gear lists, so --starts is what it is refused for.
    const Case cases[] = {
        {{"chart", "--starts", "0"}, "threadcalc: --starts '0': a thread has at least 1 start\n"},
        {{"chart", "--starts", "-2"}, "threadcalc: --starts '-2': a thread has at least 1 start\n"},
        {{"chart", "--starts", "x"},
         "threadcalc: --starts 'x': 'x' is not a valid integer value\n"},
        {{"chart", "--starts", "2.5"},
         "threadcalc: --starts '2.5': '2.5' is not a valid integer value\n"},
        {{"chart", "--starts", ""}, "threadcalc: --starts '': '' is not a valid integer value\n"},
        {{"chart", "--starts", "101"},
         "threadcalc: --starts '101': a thread has at most 100 starts\n"},
        {{"suggest", "--starts", "1000000"},
         "threadcalc: --starts '1000000': a thread has at most 100 starts\n"},
        {{"fit", "--driven", "40", "--driver", "20", "--starts", "0"},
         "threadcalc: --starts '0': a thread has at least 1 start\n"},
        {{"chart", "--starts"}, "threadcalc: option '--starts' needs a value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Threadcalc(c.args);
        EXPECT_EQ(run.out, "");
        // fit names its two gear lists in the usage line, while chart and suggest show just their
        // options, so the expected text depends on the command.
        const std::string usage =
            c.args[0] == "fit" ? "Usage: threadcalc fit --driven LIST --driver LIST "
                                 "[options]\nTry 'threadcalc fit --help' for the options.\n"
                               : "Usage: threadcalc " + c.args[0] + " [options]\nTry 'threadcalc " +
                                     c.args[0] + " --help' for the options.\n";
        EXPECT_EQ(run.err, c.message + usage);
        // Status 2 marks a command line that was refused, apart from the 1 that fit gives for a
        // train it cannot mount.
        EXPECT_EQ(run.status, 2);
    }
}

} // namespace
} // namespace morrick
