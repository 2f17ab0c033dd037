// "threadcalc fit" through the command's entry point: a working folder with banjo.txt (and for a
// simple train the gear set), and what comes back. The model's rules themselves are tested in
// tests/lathe; here the command's reading, wording and exit statuses.
#include "CliTestSupport.h"
#include "FitCommand.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Lines;
using test::Outcome;
using test::WriteBytes;

// threadcalc fit with the arguments.
Outcome Fit(std::vector<std::string> args, char separator = '.') {
    // The command name goes in front, so a test lists just what follows "threadcalc fit". The
    // vector is taken by value, which leaves a caller's case table unchanged. The separator stands
    // for the locale's decimal sign in printed lengths.
    args.insert(args.begin(), "fit");
    return test::Threadcalc(args, separator);
}

// With module 1 a gear's pitch radius in mm is half its teeth, so two meshing gears sit half the
// sum of their teeth apart: 50 and 30 give 40 mm. The text ends in a newline so that a test can
// append further keys as lines of their own.
constexpr const char* kBanjo = "module = 1\ncentres = 100\nstud-min = 40\nstud-max = 80\n"
                               "spindle-shaft = 20\nleadscrew-shaft = 16\n";

// Each test starts with a readable banjo.txt and no gear set. A simple train therefore needs the
// test to write spurlist.txt or to pass --gears, while a compound train on this banjo of one stud
// runs as it is.
class FitCommandTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the temporary folder already exists when
    // the file is written. Writing from a member declared ahead of folder_ would lose that order.
    FitCommandTest() { WriteBytes("banjo.txt", kBanjo); }
    test::TempWorkDir folder_;
};

TEST_F(FitCommandTest, CompoundTrainTriedUntilAnArrangementFits) {
    // In the first arrangement the stud is (50 + 30) / 2 = 40 mm from the driver shaft. Gear 70
    // needs 35 mm of pitch radius, 1 mm of tooth, the shaft's 10 mm radius and 1 mm of clearance,
    // 47 mm in all, hence 7 mm of fouling. In the second, gear 80 needs 40 + 1 + 8 + 1 = 50 mm
    // from the leadscrew and has exactly that, so equality counts as fitting.
    const Outcome run = Fit({"--driven", "30,80", "--driver", "50,70"});
    test::ExpectOutcome(
        run,
        Lines({"Compound train: driven 30 80, driver 50 70",
               "Driver shaft 50, stud 30 / 70, leadscrew 80: stud gear 70 fouls the "
               "spindle shaft by 7 mm",
               "Driver shaft 50, stud 80 / 70, leadscrew 30: fits", "",
               "Mount it so:", "  driver shaft  50",
               "  stud          80 in the driver's layer / 70 in the leadscrew's layer",
               "  leadscrew     30",
               "The stud sits 50 mm from the leadscrew and 65 mm from the driver shaft."}),
        "", 0);
}

// --json: the same verdict and reasons as data, with the same exit statuses; a simple train's
// idler on the stud in the one layer.
TEST_F(FitCommandTest, JsonGivesTheMountingsAsData) {
    Outcome run = Fit({"--driven", "30,80", "--driver", "50,70", "--json"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_TRUE(json.at("fits").get<bool>());
    ASSERT_EQ(json.at("mountings").size(), 2u);
    // Comparing the dumped array pins the number of reasons, their order and their wording at
    // once; a second reason appearing for this mounting would fail here.
    EXPECT_EQ(json.at("mountings").at(0).at("reasons").dump(),
              R"(["stud gear 70 fouls the spindle shaft by 7 mm"])");
    EXPECT_EQ(json.at("mountings").at(1).at("gears").at(0).at("teeth").get<int>(), 50);

    // Idler 75 fits this train on the plain banjo, so the single reason expected below comes from
    // the driver-gears line alone: the driver gear is 20, and the shaft takes 56.
    WriteBytes("banjo.txt", std::string(kBanjo) + "driver-gears = 56\nslack = 0.5\n");
    run = Fit({"--driven", "40", "--driver", "20", "--gears", "20,40,75", "--json"});
    EXPECT_EQ(run.status, 1);
    json = nlohmann::json::parse(run.out);
    EXPECT_FALSE(json.at("fits").get<bool>());
    // The reference points into json, so json must not be assigned again while m is in use.
    const nlohmann::json& m = json.at("mountings").at(0);
    EXPECT_EQ(m.at("reasons").dump(), R"(["the driver shaft takes only 56"])");
    // The pairs are positions in the mounting's gears array: gear 0 meshes with 1, and 1 with 2.
    // The idler at position 1 is in both pairs because it sits between the driver gear and the
    // leadscrew gear in one layer.
    EXPECT_EQ(m.at("meshes").dump(), "[[0,1],[1,2]]");
    EXPECT_EQ(m.at("gears").at(1).at("teeth").get<int>(), 75);
    EXPECT_EQ(m.at("gears").at(1).at("shaft").get<std::string>(), "stud");
    EXPECT_EQ(json.at("banjo").at("slack").get<double>(), 0.5);
}

// driver-gears = 56,56,56 is the one gear 56, and the reason says so.
TEST_F(FitCommandTest, TheDriverGearsAreSaidAsTheSetTheyMean) {
    WriteBytes("banjo.txt", std::string(kBanjo) + "driver-gears = 56,56,56\n");
    const Outcome run = Fit({"--driven", "40", "--driver", "20", "--gears", "20,40,75", "--json"});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json.at("mountings").at(0).at("reasons").dump(),
              R"(["the driver shaft takes only 56"])");
    // The banjo's own entry keeps the text as the file wrote it, repeats included, while the
    // reason above names the gear once.
    EXPECT_EQ(json.at("banjo").at("driver-gears").get<std::string>(), "56,56,56");
}

TEST_F(FitCommandTest, CompoundTrainThatNoArrangementFits) {
    // The fixture's banjo.txt is still in the folder, so the closing line naming lathe.txt shows
    // that --banjo was followed. Clearance 0 enters the fouling figures: gear 100 at 20 mm from
    // the driver shaft needs 50 + 1 + 10 = 61 mm, which is 41 mm too much.
    WriteBytes("lathe.txt", std::string(kBanjo) + "clearance = 0\n");
    // Two driver gears and two driven gears can each be swapped, giving four arrangements, and
    // every one is reported with all its reasons joined by semicolons. For the first, (100 + 20) /
    // 2 = 60 and (20 + 30) / 2 = 25 mm reach 85 of the 100 mm between centres, 15 mm short.
    const Outcome run = Fit({"--driven", "20,30", "--driver", "100,20", "--banjo", "lathe.txt"});
    EXPECT_EQ(run.out,
              Lines({"Compound train: driven 20 30, driver 100 20",
                     "Driver shaft 100, stud 20 / 20, leadscrew 30: the stud cannot be 60 mm from "
                     "the driver shaft and 25 mm from the leadscrew with the centres 100 mm apart "
                     "(15 mm short); the stud would sit 25 mm from the leadscrew, 15 mm nearer "
                     "than stud-min 40 mm",
                     "Driver shaft 100, stud 30 / 20, leadscrew 20: the stud cannot be 65 mm from "
                     "the driver shaft and 20 mm from the leadscrew with the centres 100 mm apart "
                     "(15 mm short); the stud would sit 20 mm from the leadscrew, 20 mm nearer "
                     "than stud-min 40 mm; stud gear 30 fouls the leadscrew shaft by 4 mm",
                     "Driver shaft 20, stud 20 / 100, leadscrew 30: the stud cannot be 20 mm from "
                     "the driver shaft and 65 mm from the leadscrew with the centres 100 mm apart "
                     "(15 mm short); stud gear 100 fouls the spindle shaft by 41 mm",
                     "Driver shaft 20, stud 30 / 100, leadscrew 20: the stud cannot be 25 mm from "
                     "the driver shaft and 60 mm from the leadscrew with the centres 100 mm apart "
                     "(15 mm short); stud gear 100 fouls the spindle shaft by 36 mm",
                     "", "It cannot be mounted on the banjo of lathe.txt."}));
    // Status 1 means that the input was read but the train does not fit; input that cannot be read
    // gives 2.
    EXPECT_EQ(run.status, 1);
}

TEST_F(FitCommandTest, SimpleTrainTakesItsIdlerFromTheGearSet) {
    // Five gears and then zeros for the unused slots, up to the 24 that the file holds.
    std::string gearSet = "20\r\n40\r\n50\r\n75\r\n120\r\n";
    for (int slot = 6; slot <= 24; ++slot)
        gearSet += "0\r\n";
    WriteBytes("spurlist.txt", gearSet);
    // Gears 20 and 40 are in the train already, so they are not offered as idlers. Idler 50
    // reaches 35 + 45 = 80 mm, 20 mm short; idler 75 reaches 47.5 + 57.5 = 105 mm and spans the
    // centres. The listing ends with the one that fits, so 120 does not appear.
    const std::string mounted = Lines(
        {"Simple train: driven 40, driver 20",
         "Driver shaft 20, idler 50, leadscrew 40: the stud cannot be 35 mm from the driver "
         "shaft and 45 mm from the leadscrew with the centres 100 mm apart (20 mm short)",
         "Driver shaft 20, idler 75, leadscrew 40: fits", "", "Mount it so:", "  driver shaft  20",
         "  stud          75, the idler, in one layer with the driver and leadscrew gears",
         "  leadscrew     40",
         "The stud sits 57.5 mm from the leadscrew and 47.5 mm from the driver shaft."});
    Outcome run = Fit({"--driven", "40", "--driver", "20"});
    EXPECT_EQ(run.out, mounted);
    EXPECT_EQ(run.status, 0);

    // --gears in place of the file; lengths with the locale's separator.
    run = Fit({"--driven", "40", "--driver", "20", "--gears", "40,20"}, ',');
    // The gear set file still holds 50 and 75, so finding no free gear proves that --gears
    // replaced it instead of adding to it.
    EXPECT_EQ(run.out, Lines({"Simple train: driven 40, driver 20",
                              "Driver shaft 20, idler none, leadscrew 40: no gear of the set is "
                              "free to be the idler",
                              "", "It cannot be mounted on the banjo of banjo.txt."}));
    EXPECT_EQ(run.status, 1);
    // Idler 36 puts the stud (36 + 127) / 2 = 81.5 mm from the leadscrew, past the 80 mm limit by
    // 1.5. Both figures have a fraction, so both must show the comma.
    run = Fit({"--driven", "127", "--driver", "60", "--gears", "127,60,36"}, ',');
    EXPECT_EQ(run.out, Lines({"Simple train: driven 127, driver 60",
                              "Driver shaft 60, idler 36, leadscrew 127: the stud would sit "
                              "81,5 mm from the leadscrew, 1,5 mm beyond stud-max 80 mm",
                              "", "It cannot be mounted on the banjo of banjo.txt."}));
}

TEST_F(FitCommandTest, InputsThatCannotBeReadStopWithTheirMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string banjo; // the file's text; "" for no file
        std::string err;
    };
    // The '1OO' in the second case is a one followed by two letters O, and the message gives the
    // line of the file where it stands. None of these messages is followed by the usage lines,
    // which are kept for a mistaken command line.
    const Case cases[] = {
        {{"--driven", "40,50", "--driver", "20,60"},
         "",
         "threadcalc: banjo.txt: File not found.\n"},
        {{"--driven", "40,50", "--driver", "20,60"},
         "module = 1\ncentres = 1OO\n",
         "threadcalc: banjo.txt:2: centres: '1OO' is not a number.\n"},
        {{"--driven", "40,50", "--driver", "20,60", "--banjo", "none.txt"},
         kBanjo,
         "threadcalc: none.txt: File not found.\n"},
        // A compound train needs no gear set; a simple one reads spurlist.txt.
        {{"--driven", "40", "--driver", "20"},
         kBanjo,
         "threadcalc: spurlist.txt: File not found.\n"},
        {{"--driven", "40", "--driver", "20", "--gears", "20,x"},
         kBanjo,
         "threadcalc: 'x' is not a valid integer value.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The fixture has written a banjo.txt, and an earlier case may have left another, so each
        // case starts by removing it. The result is ignored because the file may already be gone,
        // as it is after the first case.
        std::remove("banjo.txt");
        if (!c.banjo.empty())
            WriteBytes("banjo.txt", c.banjo);
        const Outcome run = Fit(c.args);
        test::ExpectOutcome(run, "", c.err, 2);
    }
}

// Three driven and three driver gears are a train of three reductions, which only a banjo of two
// studs takes.
TEST_F(FitCommandTest, ThreeReductionsNeedTwoStuds) {
    // The command line itself is well formed, so no usage lines follow. The fixture's banjo has no
    // studs key and is treated as having one stud.
    const Outcome run = Fit({"--driven", "40,50,60", "--driver", "20,30,70"});
    test::ExpectOutcome(run, "",
                        "threadcalc: three driven and three driver gears need a banjo with two "
                        "studs (studs = 2 in banjo.txt)\n",
                        2);
}

// What WriteTrainFit writes, read back from a file.
std::string WrittenFit(const Train& train, const TrainFit& fit) {
    // OutputBuffer writes to a descriptor, so a real file is needed to catch its text; a temporary
    // one disappears when it is closed.
    std::FILE* file = std::tmpfile();
    {
        OutputBuffer out(fileno(file));
        WriteTrainFit(train, fit, "banjo.txt", '.', out);
        // Text still held in the buffer has to reach the file before the reading below starts.
        out.Flush();
    }
    // The stream and its descriptor share one file position, which the writing left at the end.
    // Without going back to the start, the loop would read nothing.
    std::rewind(file);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from every byte value.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += char(c);
    std::fclose(file);
    return text;
}

// On two studs: each arrangement tried with its reasons, then the gears of each stud in their
// layers and where the studs sit.
TEST(FitOnTwoStuds, MountingAndReasonsAsFitWritesThem) {
    // The values are in the order of the banjo file's keys: module, centres, stud-min, stud-max,
    // the two shaft diameters, then the clearance. The clearance shows in the first refusal: gear
    // 50 needs 25 + 1 + 8 + 1 = 35 mm from the leadscrew and has 30.
    BanjoGeometry g{1, 90, 30, 120, 20, 16, 1};
    g.studs = 2;
    // Both studs are filled by the train's own gears, so no idler is needed and the gear set
    // passed to FitTrain is empty. The arrangement that fits has meshes of 30, 35 and 35 mm, a
    // chain of 100 mm that has to bend to span centres 90 mm apart.
    Train train;
    train.compound = true;
    train.driven1 = 40;
    train.driven2 = 50;
    train.driven3 = 40;
    train.driver1 = 20;
    train.driver2 = 30;
    train.driver3 = 20;
    // Stud 2 as far from the driver shaft as the chain lets it be: in line with stud 1, 30 + 35
    // mm away; stud 1 then 62.265 mm from the leadscrew.
    EXPECT_EQ(WrittenFit(train, FitTrain(train, {}, g)),
              Lines({"Three-reduction train: driven 40 50 40, driver 20 30 20",
                     "Driver shaft 20, stud 1 40 / 30, stud 2 50 / 20, leadscrew 40: stud 2 gear "
                     "50 fouls the leadscrew shaft by 5 mm",
                     "Driver shaft 20, stud 1 40 / 30, stud 2 40 / 20, leadscrew 50: fits", "",
                     "Mount it so:", "  driver shaft  20",
                     "  stud 1        40 in the driver's layer / 30 in the back layer",
                     "  stud 2        40 in the back layer / 20 in the driver's layer",
                     "  leadscrew     50, in the driver's layer",
                     "Stud 1 sits 62.265 mm from the leadscrew and 30 mm from the driver shaft;",
                     "stud 2 sits 35 mm from the leadscrew, 65 mm from the driver shaft and 35 mm "
                     "from stud 1.",
                     "Three meshes turn the leadscrew the other way than on one stud: set the "
                     "tumbler reverse to suit."}));
}

TEST_F(FitCommandTest, RefusesCommandLinesItCannotRead) {
    const std::string usage = "Usage: threadcalc fit --driven LIST --driver LIST [options]\n"
                              "Try 'threadcalc fit --help' for the options.\n";
    // Where a value is at fault the message quotes the option and the text given, even when it is
    // empty; '2O' ends in the letter O. A near miss such as --bango earns a suggestion, while
    // --csv resembles nothing closely enough.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "give the train with --driven and --driver"},
        {{"--driven", "40,50"}, "give the train with --driven and --driver"},
        {{"--driven", "40,50", "--driver", "20"},
         "give one driven and one driver gear for a simple train, two or three of each for a "
         "compound one"},
        {{"--driven", "40,50,60,70", "--driver", "20,30,35,45"},
         "give one driven and one driver gear for a simple train, two or three of each for a "
         "compound one"},
        {{"--driven", "40,1", "--driver", "20,30"}, "--driven '1': a gear has at least 2 teeth"},
        {{"--driven", "40", "--driver", "2O"}, "--driver '2O': '2O' is not a valid integer value"},
        {{"--driven", "40", "--driver", ""}, "--driver '': '' is not a valid integer value"},
        {{"--driven", "40", "--driver", "20", "--banjo="}, "--banjo needs a file name"},
        {{"--driven", "40", "--driver", "20", "--csv"}, "unknown option '--csv'"},
        {{"--driven", "40", "--driver", "20", "--bango", "b.txt"},
         "unknown option '--bango'; did you mean --banjo?"},
        {{"--driven", "40", "--driver", "20", "x"}, "unexpected argument 'x'"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // The folder has no spurlist.txt, yet the simple trains here are refused for their
        // arguments and not for the absent file, so the command line is checked before the gear
        // set is read.
        const Outcome run = Fit(args);
        test::ExpectOutcome(run, "", "threadcalc: " + message + "\n" + usage, 2);
    }
    const Outcome help = Fit({"-h"});
    // Just the opening of the help is compared, so the description of the options can change
    // without touching this test.
    EXPECT_TRUE(help.out.starts_with("Usage: threadcalc fit --driven LIST --driver LIST"))
        << help.out;
    EXPECT_EQ(help.status, 0);
}

// A banjo of two studs whose centres one stud cannot bridge with the gear set's idlers: a simple
// train takes an idler on each stud, a compound one its pair on stud 1 and an idler on stud 2,
// the compound reading the gear set only for that idler. With stud-max short, the refused ways
// beyond the first five are counted, not listed.
TEST(FitWithIdlersOnTwoStuds, EachWayTriedThenTheOneThatFits) {
    // Declared first because the files below are written to the working folder that it sets up.
    test::TempWorkDir folder;
    // The key order matters further down, where the text is cut at stud-max and resumed at
    // spindle-shaft to change the line between them.
    const std::string banjo = "module = 1\ncentres = 140\nstud-min = 30\nstud-max = 120\n"
                              "spindle-shaft = 20\nleadscrew-shaft = 16\nclearance = 1\n"
                              "studs = 2\n";
    WriteBytes("banjo.txt", banjo);
    std::string gearSet = "20\r\n30\r\n40\r\n60\r\n80\r\n";
    for (int slot = 6; slot <= 24; ++slot)
        gearSet += "0\r\n";
    WriteBytes("spurlist.txt", gearSet);
    const std::string reverse =
        "Three meshes turn the leadscrew the other way than on one stud: set the tumbler reverse "
        "to suit.";
    // Idlers 30 and 60 make a chain of 25 + 45 + 50 = 120 mm, 20 mm short. Idlers 30 and 80 make
    // 25 + 55 + 60 = 140 mm, exactly the centres, so everything lies in one straight line and
    // still fits: stud 1 is 140 - 25 = 115 mm from the leadscrew.
    Outcome run = Fit({"--driven", "40", "--driver", "20"});
    EXPECT_EQ(
        run.out,
        Lines({"Simple train: driven 40, driver 20",
               "Driver shaft 20, idler 30, leadscrew 40: the stud cannot be 25 mm from the driver "
               "shaft and 35 mm from the leadscrew with the centres 140 mm apart (80 mm short)",
               "Driver shaft 20, idler 60, leadscrew 40: the stud cannot be 40 mm from the driver "
               "shaft and 50 mm from the leadscrew with the centres 140 mm apart (50 mm short)",
               "Driver shaft 20, idler 80, leadscrew 40: the stud cannot be 50 mm from the driver "
               "shaft and 60 mm from the leadscrew with the centres 140 mm apart (30 mm short)",
               "Driver shaft 20, stud 1 idler 30, stud 2 idler 60, leadscrew 40: the studs cannot "
               "be 25 mm from the driver shaft, 45 mm apart and 50 mm from the leadscrew with the "
               "centres 140 mm apart (20 mm short)",
               "Driver shaft 20, stud 1 idler 30, stud 2 idler 80, leadscrew 40: fits", "",
               "Mount it so:", "  driver shaft  20",
               "  stud 1        30, the idler, in the "
               "driver's layer",
               "  stud 2        80, the idler, in the driver's layer",
               "  leadscrew     40, in the driver's layer",
               "Stud 1 sits 115 mm from the leadscrew and 25 mm from the driver shaft;",
               "stud 2 sits 60 mm from the leadscrew, 80 mm from the driver shaft and 55 mm from "
               "stud 1.",
               reverse}));
    EXPECT_EQ(run.status, 0);

    // The train uses 20, 30, 40 and 60, which leaves 80 as the one possible idler. One stud
    // reaches 75 mm in each arrangement, 65 mm short; with the idler the chain is 30 + 55 + 70 =
    // 155 mm. Stud 2 is drawn out in line with stud 1, 30 + 55 = 85 mm from the driver shaft.
    run = Fit({"--driven", "40,60", "--driver", "20,30"});
    EXPECT_EQ(
        run.out,
        Lines({"Compound train: driven 40 60, driver 20 30",
               "Driver shaft 20, stud 40 / 30, leadscrew 60: the stud cannot be 30 mm from the "
               "driver shaft and 45 mm from the leadscrew with the centres 140 mm apart (65 mm "
               "short)",
               "Driver shaft 20, stud 60 / 30, leadscrew 40: the stud cannot be 40 mm from the "
               "driver shaft and 35 mm from the leadscrew with the centres 140 mm apart (65 mm "
               "short); stud gear 60 fouls the leadscrew shaft by 5 mm",
               "Driver shaft 30, stud 40 / 20, leadscrew 60: the stud cannot be 35 mm from the "
               "driver shaft and 40 mm from the leadscrew with the centres 140 mm apart (65 mm "
               "short)",
               "Driver shaft 30, stud 60 / 20, leadscrew 40: the stud cannot be 45 mm from the "
               "driver shaft and 30 mm from the leadscrew with the centres 140 mm apart (65 mm "
               "short); stud gear 60 fouls the leadscrew shaft by 10 mm",
               "Driver shaft 20, stud 1 40 / 30, stud 2 idler 80, leadscrew 60: fits", "",
               "Mount it so:", "  driver shaft  20",
               "  stud 1        40 in the driver's layer / 30 in the back layer",
               "  stud 2        80, the idler, in the back layer",
               "  leadscrew     60, in the back layer",
               "Stud 1 sits 112.968 mm from the leadscrew and 30 mm from the driver shaft;",
               "stud 2 sits 70 mm from the leadscrew, 85 mm from the driver shaft and 55 mm from "
               "stud 1.",
               reverse}));
    EXPECT_EQ(run.status, 0);

    // A limit of 70 mm rules out the mounting that fitted before, whose stud 1 sat 115 mm from the
    // leadscrew.
    WriteBytes("banjo.txt", banjo.substr(0, banjo.find("stud-max")) + "stud-max = 70\n" +
                                banjo.substr(banjo.find("spindle-shaft")));
    run = Fit({"--driven", "40", "--driver", "20"});
    std::vector<std::string> lines;
    // Splits the output at its newlines. A blank line stays as an empty entry, the final newline
    // adds none, and a last line without a newline would still be taken whole.
    for (std::size_t at = 0; at < run.out.size();) {
        const std::size_t end = run.out.find('\n', at);
        lines.push_back(run.out.substr(at, end - at));
        at = end == std::string::npos ? run.out.size() : end + 1;
    }
    // Twelve lines are the title, three single idlers, five pairs of idlers, the count of the
    // rest, a blank line and the verdict. The check is an ASSERT because the indexing below would
    // run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 12u) << run.out;
    // The fifth pair: stud 1 with gear 80 is (20 + 80) / 2 = 50 mm from the driver shaft, so it
    // can come no nearer to the leadscrew than 140 - 50 = 90 mm.
    EXPECT_EQ(lines[8], "Driver shaft 20, stud 1 idler 80, stud 2 idler 30, leadscrew 40: stud 1 "
                        "can sit no nearer than 90 mm to the leadscrew, 20 mm beyond stud-max 70 "
                        "mm");
    EXPECT_EQ(lines[9], "... and 1 more way with idlers on two studs, which does not fit");
    EXPECT_EQ(lines[11], "It cannot be mounted on the banjo of banjo.txt.");
    EXPECT_EQ(run.status, 1);
    // The JSON has every way.
    run = Fit({"--driven", "40", "--driver", "20", "--json"});
    // Idlers 30, 60 and 80 are free: three ways on one stud, and six ordered pairs on two.
    EXPECT_EQ(nlohmann::json::parse(run.out).at("mountings").size(), 9u);
}

} // namespace
} // namespace morrick
