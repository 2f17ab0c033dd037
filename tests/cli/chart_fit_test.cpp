// threadcalc chart and suggest with the banjo's geometry in the working folder: only trains that
// can be mounted count, each chart row says how to mount its train, and a thread whose trains all
// foul says so. On an 8 TPI leadscrew with gearbox ratio 1, 1.5 mm is cut exactly by the simple
// 127 / 60 and by the compound 127 20 / 30 40; on 90 mm centres the 127 and the 60 of the simple
// train touch (64.5 + 31 + 1 = 96.5 mm), while the compound fits as 40 | 20/30 | 127.
#include "CliTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Lines;
using test::Outcome;
using test::Rows;
using test::WriteBytes;

using test::Threadcalc;

constexpr const char* kBanjo = "module = 1\ncentres = 90\nstud-min = 40\nstud-max = 80\n"
                               "spindle-shaft = 20\nleadscrew-shaft = 16\n";

class ChartFitTest : public ::testing::Test {
protected:
    ChartFitTest() { WriteBytes("banjo.txt", kBanjo); }
    test::TempWorkDir folder_;
};

std::vector<std::string> Chart(std::vector<std::string> more) {
    std::vector<std::string> args{"chart", "--ratios", "1", "--threads", "1.5mm"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(ChartFitTest, PicksTheBestTrainThatFitsAndSaysHowToMountIt) {
    const std::vector<std::string> gears{"--gears", "127,60,20,30,40"};
    Outcome run = Threadcalc(Chart(gears));
    EXPECT_EQ(
        run.out,
        Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / 1 in  "
               "Mount                Better train",
               "1.5 mm  20 127  40 30   1        1      1.5 mm  0        0 mm                     "
               "40, stud 20/30, 127  exact with 127 / 60, which does not fit: driver gear 60 fouls "
               "leadscrew gear 127 by 6.5 mm"}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);

    // The CSV gives the teeth on each shaft and where the stud sits: d2 = (30 + 127) / 2, and
    // the simple train the banjo cannot take.
    std::vector<std::string> csv = gears;
    csv.push_back("--csv");
    run = Threadcalc(Chart(csv));
    EXPECT_EQ(
        run.out,
        Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,gear ratio,"
              "cut,error %,note,within,drift,drift unit,driver shaft,stud driven,stud driver,"
              "leadscrew,idler,stud distance,better unmounted train,why",
              "1.5,mm,compound,20,127,40,30,1,1,1,1.5,0,,yes,0,mm per 100 mm,40,20,30,127,,78.5,"
              "127 / 60,"
              "driver gear 60 fouls leadscrew gear 127 by 6.5 mm"}));

    // Without the check, the simple train wins, and no Mount column shows.
    std::vector<std::string> noFit = gears;
    noFit.push_back("--no-fit");
    EXPECT_EQ(
        Threadcalc(Chart(noFit)).out,
        Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / 1 in",
               "1.5 mm  127     60      1        1      1.5 mm  0        0 mm"}));
    std::remove("banjo.txt");
    EXPECT_EQ(Threadcalc(Chart(gears)).out, Threadcalc(Chart(noFit)).out);
}

// The gear changes count the gears where they are mounted: 1.5 mm goes on as 40 | 20/30 | 127 and
// 1 mm as 40 | idler 20 | 127, the idler on the stud where the 20 was, so that only the 30 comes
// off (one change); 2 mm, 30 | 60/50 | 40, changes all four. No other trains change fewer.
TEST_F(ChartFitTest, CountsGearChangesWhereTheGearsAreMounted) {
    const std::vector<std::string> args{"chart",
                                        "--ratios",
                                        "1",
                                        "--gears",
                                        "127,60,20,30,40,50",
                                        "--threads",
                                        "1.5mm,1mm,2mm,1.25mm"};
    const Outcome best = Threadcalc(args);
    std::vector<std::string> fewest = args;
    fewest.push_back("--fewest-changes");
    const Outcome run = Threadcalc(fewest);
    EXPECT_EQ(run.out, "5 gear changes\n" + best.out);
    EXPECT_NE(best.out.find("1 mm     127     40      1        1      1 mm      0        0 mm    "
                            "                 40, idler 20, 127"),
              std::string::npos)
        << best.out;
    EXPECT_EQ(run.status, 0);
}

// The gear changes count the gears as the chosen mounting puts them: by itself 12 TPI, 75 / 50,
// takes the 45 as its idler, and 13 TPI then changes both the stud's gears (two changes); with the
// 65 as its idler, 13 TPI keeps it on the stud as its stud gear and only the 60 goes on.
TEST_F(ChartFitTest, ChoosesTheIdlerThatStaysOnTheStud) {
    const std::vector<std::string> args{"chart", "--gears",   "45,50,60,65,70,75", "--ratios",
                                        "1",     "--threads", "12tpi,13tpi"};
    const std::string heading =
        "Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per "
        "100 mm / 1 in  Mount";
    const std::string thirteen = "13 TPI  65 75   50 60   1        1      13 TPI  0        0 thou "
                                 "                  50, stud 65/60, 75";
    const Outcome best = Threadcalc(args);
    EXPECT_EQ(best.out, Lines({heading,
                               "12 TPI  75      50      1        1      12 TPI  0        0 thou "
                               "                  50, idler 45, 75",
                               thirteen}));
    std::vector<std::string> fewest = args;
    fewest.push_back("--fewest-changes");
    test::ExpectOutcome(Threadcalc(fewest),
                        Lines({"1 gear change", heading,
                               "12 TPI  75      50      1        1      12 TPI  0        0 thou "
                               "                  50, idler 65, 75",
                               thirteen}),
                        "", 0);

    // The JSON's mountings of 12 TPI go on past those that fit, up to the one chosen.
    fewest.push_back("--json");
    const nlohmann::json json = nlohmann::json::parse(Threadcalc(fewest).out);
    std::vector<std::string> idlers;
    for (const auto& m : json["threads"][0]["fit"]["mountings"])
        idlers.push_back(std::to_string(m["gears"][1]["teeth"].get<int>()) +
                         (m["fits"].get<bool>() ? " fits" : " does not fit"));
    EXPECT_EQ(idlers, (std::vector<std::string>{"45 fits", "60 fits", "65 fits"}));
}

// A driver shaft that takes only a 30: no train that fits on 90 mm centres starts from it, and
// without the fit check the compound is chosen for the 30 it can start from. The simple train
// 127 / 60 the shaft refuses for its 60 is never named as the better train: the better one is the
// compound, which only the banjo's geometry refuses. fit says why the simple train is refused.
TEST_F(ChartFitTest, DriverShaftTakesOnlyItsOwnGearWithAndWithoutTheFit) {
    WriteBytes("banjo.txt", std::string(kBanjo) + "driver-gears = 30\n");
    const std::vector<std::string> gears{"--gears", "127,60,20,30,40"};
    Outcome run = Threadcalc(Chart(gears));
    EXPECT_EQ(run.out,
              Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per 100 mm / 1 "
                     "in  Mount",
                     "1.5 mm  none of the 2 trains within 1 % fits the banjo; nearest: 40 / 30, "
                     "gearbox 1, cuts 2.381 mm, error 37.00 %, drift +58.75 mm, mounted 30, idler "
                     "60, 40; exact with 127 20 / 30 40, which does not fit: the stud would sit "
                     "3.5 mm beyond stud-max and stud gear 40 fouls the spindle shaft by 7 mm"}));
    std::vector<std::string> noFit = gears;
    noFit.push_back("--no-fit");
    run = Threadcalc(Chart(noFit));
    EXPECT_EQ(
        run.out,
        Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / 1 in  "
               "Mount",
               "1.5 mm  127 20  30 40   1        1      1.5 mm  0        0 mm                     "
               "30, stud 127/40, 20"}));
    EXPECT_EQ(run.status, 0);

    run = Threadcalc({"fit", "--driven", "127", "--driver", "60", "--gears", "127,60,20,30,40"});
    EXPECT_EQ(run.out, Lines({"Simple train: driven 127, driver 60",
                              "Driver shaft 60, idler 20, leadscrew 127: driver gear 60 fouls "
                              "leadscrew gear 127 by 6.5 mm; the driver shaft takes only 30",
                              "", "It cannot be mounted on the banjo of banjo.txt."}));
    EXPECT_EQ(run.status, 1);
}

// The JSON of a row without a train that fits carries the nearest train, outside the error, and
// the better train the banjo refuses with its reasons, as the text's note names them.
TEST_F(ChartFitTest, JsonNamesTheNearestTrainAndTheBetterUnmountedOne) {
    WriteBytes("banjo.txt", std::string(kBanjo) + "driver-gears = 30\n");
    std::vector<std::string> args = Chart({"--gears", "127,60,20,30,40"});
    args.push_back("--json");
    const Outcome run = Threadcalc(args);
    const nlohmann::json row = nlohmann::json::parse(run.out)["threads"][0];
    EXPECT_TRUE(row["train"].is_null());
    EXPECT_EQ(row["nearest"]["driven"].dump(), "[40]");
    EXPECT_EQ(row["nearest"]["driver"].dump(), "[30]");
    EXPECT_EQ(row["nearest"]["error %"].dump().substr(0, 6), "37.007");
    EXPECT_EQ(row["better unmounted train"].dump(),
              R"({"error %":0.0,"train":"127 20 / 30 40","why":"the stud would sit 3.5 mm beyond )"
              R"(stud-max and stud gear 40 fouls the spindle shaft by 7 mm"})");
    EXPECT_EQ(run.status, 0);
}

// Without the fit only the driver shaft's gears can refuse a train, and a row whose trains all
// start from another gear says so rather than that they do not fit. 16 TPI on 8 TPI is 40 / 20
// and 80 / 40; the shaft takes only 56.
TEST_F(ChartFitTest, RowWhoseTrainsAllStartFromAnotherGearWithoutTheFit) {
    WriteBytes("banjo.txt", std::string(kBanjo) + "driver-gears = 56\n");
    struct Case {
        std::string gears;
        std::string row;
    };
    const Case cases[] = {
        {"40,20,56",
         "16 TPI  the one train within 1 % does not start from a gear the driver shaft takes: it "
         "takes only 56; nearest: 40 / 56, gearbox 1, cuts 5.714 TPI, error 64.28 %, drift +1800 "
         "thou, mounted 56, idler 20, 40"},
        {"40,20,80,56",
         "16 TPI  none of the 2 trains within 1 % starts from a gear the driver shaft takes: it "
         "takes only 56; nearest: 80 / 56, gearbox 1, cuts 11.42 TPI, error 28.57 %, drift +400 "
         "thou, mounted 56, idler 20, 80"},
    };
    for (const Case& c : cases) {
        const Outcome run = Threadcalc(
            {"chart", "--no-fit", "--gears", c.gears, "--ratios", "1", "--threads", "16tpi"});
        EXPECT_EQ(run.out, Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift "
                                  "per 100 mm / 1 in  Mount",
                                  c.row}))
            << c.gears;
        EXPECT_EQ(run.status, 0) << c.gears;
    }
}

// --json: each thread's train as the chart picks it, and its mountings on the banjo as fit
// --json gives them; a thread without a train says why; no banjo, no mountings.
TEST_F(ChartFitTest, JsonGivesEachThreadsTrainAndItsMountings) {
    Outcome run = Threadcalc({"chart", "--ratios", "1", "--threads", "1.5mm,3mm", "--gears",
                              "127,60,20,30,40", "--json"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    nlohmann::json json = nlohmann::json::parse(run.out);
    const nlohmann::json& threads = json.at("threads");
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads.at(0).at("train").dump(),
              R"({"compound":true,"cut":1.5,"driven":[20,127],"driver":[40,30],)"
              R"("error %":0.0,"gear ratio":1.0,"gearbox":"1","ratio slot":1})");
    const nlohmann::json& fit = threads.at(0).at("fit");
    EXPECT_TRUE(fit.at("fits").get<bool>());
    const nlohmann::json& mounted = fit.at("mountings").back();
    EXPECT_EQ(mounted.at("gears").at(0).at("teeth").get<int>(), 40);
    EXPECT_EQ(mounted.at("gears").at(0).at("shaft").get<std::string>(), "driver shaft");
    EXPECT_TRUE(threads.at(1).at("train").is_null());
    EXPECT_EQ(threads.at(1).at("note").get<std::string>(),
              "the one train within 1 % does not fit the banjo; nearest: 40 60 / 127 20, "
              "gearbox 1, cuts 3.360 mm, error 10.71 %, drift +12.007 mm, mounted 127, stud "
              "40/20, 60; exact with 127 20 / 60 40, which does not fit: the stud would sit 3.5 "
              "mm beyond stud-max");

    std::remove("banjo.txt");
    run = Threadcalc(
        {"chart", "--ratios", "1", "--threads", "1.5mm", "--gears", "127,60,20,30,40", "--json"});
    json = nlohmann::json::parse(run.out);
    EXPECT_TRUE(json.at("threads").at(0).at("fit").is_null());
    EXPECT_EQ(json.at("threads").at(0).at("train").at("driven").dump(), "[127]");
}

// A row lists its gears in the order the banjo mounts them, the driver-shaft gear first among the
// drivers and the stud's driven gear before the leadscrew's, in every form of the chart, as its
// Mount column puts them. On the sample lathe with 3 starts the 0.6 mm and 0.7 mm trains are
// found with the 30 first and mounted with the 60 and the 70 on the driver shaft, the 30 on the
// stud.
TEST_F(ChartFitTest, RowsListTheGearsAsTheyAreMounted) {
    for (const char* file : {"spurlist.txt", "quickbox.txt", "banjo.txt"})
        std::filesystem::copy_file(std::string(MORRICK_SAMPLES) + "/" + file, file,
                                   std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::string> chart = {
        "chart", "--max-error", "0.5", "--threads", "0.2mm,0.6mm,0.7mm", "--starts", "3"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), chart.begin(), chart.end());
        return Threadcalc(more);
    };
    const std::string starts =
        "Threads of 3 starts: each train is set for the lead, 3 x the pitch.";
    const std::vector<std::string> rows = {
        "0.2 mm  25 127  60 20   A        0.5    0.6 mm lead, 3 starts of 0.2 mm  0        0 mm   "
        "                  60 teeth, 20 per start       60, stud 25/20, 127",
        "0.6 mm  25 127  60 30   C        1      1.8 mm lead, 3 starts of 0.6 mm  0        0 mm   "
        "                  60 teeth, 20 per start       60, stud 25/30, 127",
        "0.7 mm  25 127  70 30   C        1      2.1 mm lead, 3 starts of 0.7 mm  0        0 mm   "
        "                  70 teeth do not divide by 3  70, stud 25/30, 127"};
    const std::string heading = "Thread  Driven  Driver  Gearbox  Ratio  Cuts                     "
                                "        Error %  Drift per 100 mm / 1 in  Index                 "
                                "       Mount";
    test::ExpectOutcome(with({}), Lines({starts, heading, rows[0], rows[1], rows[2]}), "", 0);
    // The fewest changes take the same trains here, listed the same way.
    test::ExpectOutcome(with({"--fewest-changes"}),
                        Lines({"2 gear changes", starts, heading, rows[0], rows[1], rows[2]}), "",
                        0);

    const Outcome csv = with({"--csv"});
    EXPECT_EQ(csv.out,
              Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,gear "
                    "ratio,cut,error %,note,within,drift,drift unit,driver shaft,stud driven,stud "
                    "driver,leadscrew,idler,stud distance,better unmounted train,why,starts,index,"
                    "lead",
                    "0.2,mm,compound,25,127,60,20,1,A,0.5,0.2,0,,yes,0,mm per 100 mm,60,25,20,127,,"
                    "73.5,,,3,\"60 teeth, 20 per start\",0.6",
                    "0.6,mm,compound,25,127,60,30,3,C,1,0.6,0,,yes,0,mm per 100 mm,60,25,30,127,,"
                    "78.5,,,3,\"60 teeth, 20 per start\",1.8",
                    "0.7,mm,compound,25,127,70,30,3,C,1,0.7,0,,yes,0,mm per 100 mm,70,25,30,127,,"
                    "78.5,,,3,70 teeth do not divide by 3,2.1"}));

    const nlohmann::json json = nlohmann::json::parse(with({"--json"}).out);
    std::vector<std::string> sides;
    for (const nlohmann::json& thread : json.at("threads"))
        sides.push_back(thread.at("train").at("driven").dump() + " / " +
                        thread.at("train").at("driver").dump());
    EXPECT_EQ(sides, (std::vector<std::string>{"[25,127] / [60,20]", "[25,127] / [60,30]",
                                               "[25,127] / [70,30]"}));

    // Without the banjo's geometry nothing is mounted, and the train's own order stays: the 30
    // that indexes the starts first.
    const Outcome noFit = with({"--no-fit", "--threads", "0.6mm"});
    EXPECT_EQ(noFit.out,
              Lines({starts,
                     "Thread  Driven  Driver  Gearbox  Ratio  Cuts                             "
                     "Error %  Drift per 100 mm / 1 in  Index",
                     "0.6 mm  25 127  30 60   C        1      1.8 mm lead, 3 starts of 0.6 mm  0  "
                     "      0 mm                     30 teeth, 10 per start"}));
}

// The sample machines, each a folder of its own: the mini-lathe's rows all fit its banjo, the
// 8 TPI lathe cuts metric pitches through its 127, and on the lathe with a fixed 56 every row
// with a train starts from the 56, fit or no fit.
TEST_F(ChartFitTest, SampleMachines) {
    const auto copy = [](const std::string& machine) {
        for (const char* file : {"spurlist.txt", "quickbox.txt", "banjo.txt"})
            std::filesystem::copy_file(std::string(MORRICK_SAMPLES) + "/" + machine + "/" + file,
                                       file, std::filesystem::copy_options::overwrite_existing);
    };
    // The CSV's driver-shaft column of every row with a train, found by its header.
    const auto driverShafts = [](const Outcome& run) {
        const auto cellsOf = [](const std::string& row) {
            std::vector<std::string> fields;
            std::istringstream cells(row);
            for (std::string cell; std::getline(cells, cell, ',');)
                fields.push_back(cell);
            return fields;
        };
        std::vector<std::string> teeth;
        std::istringstream rows(run.out);
        std::string row;
        std::getline(rows, row);
        const std::vector<std::string> header = cellsOf(row.substr(0, row.find('\r')));
        const std::size_t column =
            std::find(header.begin(), header.end(), "driver shaft") - header.begin();
        while (std::getline(rows, row)) {
            const std::vector<std::string> fields = cellsOf(row);
            if (fields.size() > column && !fields[2].empty())
                teeth.push_back(fields[column]);
        }
        return teeth;
    };
    copy("mini-lathe");
    Outcome run = Threadcalc({"chart", "--metric-lead", "--lead", "1.5", "--threads", "metric"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("fits the banjo"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("not fit the banjo"), std::string::npos) << run.out;

    copy("fixed-56");
    for (const bool noFit : {false, true}) {
        std::vector<std::string> args{"chart",     "--metric-lead", "--lead", "2",
                                      "--threads", "metric",        "--csv"};
        if (noFit)
            args.push_back("--no-fit");
        run = Threadcalc(args);
        const std::vector<std::string> teeth = driverShafts(run);
        EXPECT_GE(teeth.size(), 20u);
        EXPECT_EQ(std::count(teeth.begin(), teeth.end(), "56"), std::ptrdiff_t(teeth.size()))
            << run.out;
    }
    // The 8 TPI lathe cuts metric pitches exactly through its 127, simple where the 127 and the
    // driver gear clear each other, compound where they would not.
    copy("eight-tpi-127");
    run = Threadcalc({"chart", "--threads", "0.5mm,1mm,1.5mm"});
    EXPECT_EQ(run.out,
              Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts    Error %  Drift per 100 mm / "
                     "1 in  Mount                Better train",
                     "0.5 mm  127     20      1        1      0.5 mm  0        0 mm               "
                     "      20, idler 25, 127",
                     "1 mm    127     40      1        1      1 mm    0        0 mm               "
                     "      40, idler 20, 127",
                     "1.5 mm  20 127  40 30   1        1      1.5 mm  0        0 mm               "
                     "      40, stud 20/30, 127  exact with 127 / 60, which does not fit: driver "
                     "gear 60 fouls leadscrew gear 127 by 12.285 mm"}));
    EXPECT_EQ(run.status, 0);
    copy("fixed-56");

    // suggest claims the banjo's check only where it is made.
    for (const bool noFit : {false, true}) {
        std::vector<std::string> args{"suggest",   "--metric-lead", "--lead",  "2",
                                      "--threads", "metric",        "--teeth", "50..52"};
        if (noFit)
            args.push_back("--no-fit");
        run = Threadcalc(args);
        EXPECT_EQ(run.out.find("Only trains that can be mounted on the banjo count.") !=
                      std::string::npos,
                  !noFit)
            << run.out;
    }
}

TEST_F(ChartFitTest, SimpleTrainWithItsIdlerAndTrainsThatAllFoul) {
    // 100 mm centres: 127 / 60 mounts with the idler 20 (d1 = 40, d2 = 73.5).
    WriteBytes("wide.txt", "module = 1\ncentres = 100\nstud-min = 40\nstud-max = 80\n"
                           "spindle-shaft = 20\nleadscrew-shaft = 16\n");
    Outcome run = Threadcalc(Chart({"--gears", "127,60,20", "--banjo", "wide.txt", "--csv"}));
    EXPECT_EQ(
        run.out,
        Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,gear ratio,"
              "cut,error %,note,within,drift,drift unit,driver shaft,stud driven,stud driver,"
              "leadscrew,idler,stud distance,better unmounted train,why",
              "1.5,mm,simple,127,,60,,1,1,1,1.5,0,,yes,0,mm per 100 mm,60,,,127,20,73.5,,"}));

    // On 90 mm centres the 127 and the 60 touch, and so do the 127 and the 61 of 127 / 61
    // (16.66 TPI, 1.6 % off). The row names the nearest train that fits, and the better one.
    run = Threadcalc(Chart({"--gears", "127,60,20"}));
    EXPECT_EQ(run.out, Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per "
                              "100 mm / 1 in  Mount",
                              "1.5 mm  the one train within 1 % does not fit the banjo; nearest: "
                              "20 / 60, gearbox 1, cuts 9.525 mm, error 84.25 %, drift +535 mm, "
                              "mounted 60, "
                              "idler 127, 20; exact with 127 / 60, which does not fit: driver "
                              "gear 60 fouls leadscrew gear 127 by 6.5 mm"}));
    EXPECT_EQ(run.status, 0);
    run = Threadcalc(Chart({"--gears", "127,60,61,20", "--max-error", "2", "--csv"}));
    EXPECT_EQ(
        run.out,
        Rows({"thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,gear ratio,"
              "cut,error %,note,within,drift,drift unit,driver shaft,stud driven,stud driver,"
              "leadscrew,idler,stud distance,better unmounted train,why",
              "1.5,mm,compound,60,61,127,20,1,1,1,2.20341530054645,31.9238638477277,"
              "none of the 2 trains within 2 % fits the banjo,no,46.8943533697632,mm per 100 mm,"
              "127,60,20,61,,40.5,127 / 60,"
              "driver gear 60 fouls leadscrew gear 127 by 6.5 mm"}));
}

TEST_F(ChartFitTest, TrainOfTwoGearsOfOneCountTakesItsIdlerFromTheRest) {
    // 24 / 24 cuts 8 TPI on 8 TPI: with the 70 as idler d1 = d2 = 47 mm on 90 mm centres; the
    // two 24s alone leave no gear to be the idler.
    const std::vector<std::string> eight{"chart", "--ratios", "1", "--threads", "8tpi", "--gears"};
    std::vector<std::string> args = eight;
    args.push_back("24,24,70");
    test::ExpectOutcome(
        Threadcalc(args),
        Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts   Error %  Drift per 100 mm / 1 in  "
               "Mount",
               "8 TPI   24      24      1        1      8 TPI  0        0 thou                   "
               "24, idler 70, 24"}),
        "", 0);
    args.back() = "24,24";
    test::ExpectOutcome(Threadcalc(args),
                        Lines({"Thread  Driven  Driver  Gearbox  Ratio  Cuts  Error %  Drift per "
                               "100 mm / 1 in  Mount",
                               "8 TPI   the one train within 1 % does not fit the banjo; exact "
                               "with 24 / 24, which does not fit: no gear of the set is free to "
                               "be the idler"}),
                        "", 0);
}

TEST_F(ChartFitTest, SuggestCountsOnlyTrainsThatFit) {
    // 127 / 60 cuts 1.5 mm but cannot be mounted. A second 20 gives the compound 127 20 / 60 20,
    // mounted as 60 | 20/20 | 127; 42 gives 42 / 20 (16.8 TPI, 0.8 % off) with the 60 as idler;
    // 89 and 90 give 60 89 / 127 20 and 60 90 / 127 20 (0.68 % and 0.44 % off), mounted as
    // 127 | 60/20 | 89 or 90.
    const std::vector<std::string> args{"suggest", "--gears",   "127,60,20", "--ratios",
                                        "1",       "--threads", "1.5mm"};
    Outcome run = Threadcalc(args);
    EXPECT_EQ(run.out, Lines({"The gear set as it is cuts 0 of 1 threads within 1 %, 0 of them "
                              "exactly.",
                              "Only trains that can be mounted on the banjo count.",
                              "Each gear from 12 to 127 teeth tried in gear slot 4.", "",
                              "Teeth  Threads  Exact  Threads it adds (* cut exactly)",
                              "   20       +1     +1  1.5 mm*", "   42       +1      0  1.5 mm",
                              "   89       +1      0  1.5 mm", "   90       +1      0  1.5 mm"}));
    EXPECT_EQ(run.status, 0);

    std::vector<std::string> noFit = args;
    noFit.push_back("--no-fit");
    EXPECT_EQ(Threadcalc(noFit).out,
              Lines({"The gear set as it is cuts 1 of 1 threads within 1 %, 1 of them exactly.",
                     "Each gear from 12 to 127 teeth tried in gear slot 4.", "",
                     "No gear from 12 to 127 teeth adds a thread or cuts one exactly."}));
}

TEST_F(ChartFitTest, GeometryFileThatCannotBeRead) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--banjo", "none.txt"}, "threadcalc: none.txt: File not found.\n"},
        {{"--banjo="},
         "threadcalc: --banjo needs a file name\n"
         "Usage: threadcalc chart [options]\n"
         "Try 'threadcalc chart --help' for the options.\n"},
    };
    for (const auto& [more, err] : cases) {
        std::vector<std::string> args = more;
        args.insert(args.end(), {"--gears", "127,60,20"});
        const Outcome run = Threadcalc(Chart(args));
        test::ExpectOutcome(run, "", err, more[0] == "--banjo=" ? 2 : 1);
    }
    WriteBytes("banjo.txt", "module = 1\ncentre = 90\n");
    Outcome run = Threadcalc(Chart({"--gears", "127,60,20"}));
    test::ExpectOutcome(run, "", "threadcalc: banjo.txt:2: unknown name 'centre'\n", 1);
    // --no-fit reads the geometry file only for the gears the driver shaft takes, and passes
    // over one it cannot read.
    run = Threadcalc(Chart({"--gears", "127,60,20", "--no-fit"}));
    EXPECT_EQ(run.status, 0);
}

// A banjo with two studs: with --no-fit, the chart takes trains of three reductions where they
// are better. On an 8 TPI leadscrew without a 127, 0.25 mm needs a gear ratio of 12.7; the best
// two reductions, 72 80 / 20 24, miss by 5.5 %, while 50 64 80 / 20 28 36 cuts 0.25003 mm. 11 TPI
// stays a simple train, and one stud gives the chart as before, without the third pair's columns.
TEST_F(ChartFitTest, TwoStudsGiveTrainsOfThreeReductions) {
    WriteBytes("banjo.txt", std::string(kBanjo) + "studs = 2\n");
    const std::vector<std::string> args{
        "chart",    "--no-fit", "--gears",   "20,24,28,30,32,36,40,44,48,50,52,56,60,64,68,72,80",
        "--ratios", "1",        "--threads", "0.25mm,11tpi"};
    Outcome run = Threadcalc(args);
    test::ExpectOutcome(run,
                        Lines({"Thread   Driven    Driver    Gearbox  Ratio  Cuts      Error %  "
                               "Drift per 100 mm / 1 in",
                               "0.25 mm  50 64 80  20 28 36  1        1      0.250 mm  0.012    "
                               "+0.012 mm",
                               "11 TPI   44        32        1        1      11 TPI    0        "
                               "0 thou"}),
                        "", 0);

    std::vector<std::string> csv = args;
    csv.push_back("--csv");
    run = Threadcalc(csv);
    EXPECT_EQ(run.out,
              "thread,unit,kind,driven 1,driven 2,driver 1,driver 2,driven 3,driver 3,ratio slot,"
              "gearbox,gear ratio,cut,error %,note,within,drift,drift unit\r\n"
              "0.25,mm,three reductions,50,64,20,28,80,36,1,1,1,0.25003125,0.012498437695288,,yes,"
              "0.0125,mm per 100 mm\r\n"
              "11,TPI,simple,44,,32,,,,1,1,1,11,0,,yes,0,thou per 1 in\r\n");

    std::vector<std::string> json = args;
    json.push_back("--json");
    run = Threadcalc(json);
    const nlohmann::json read = nlohmann::json::parse(run.out);
    EXPECT_EQ(read["threads"][0]["train"]["driven"].dump(), "[50,64,80]");
    EXPECT_EQ(read["threads"][0]["train"]["driver"].dump(), "[20,28,36]");

    WriteBytes("banjo.txt", std::string(kBanjo) + "studs = 1\n");
    run = Threadcalc(csv);
    EXPECT_EQ(run.out.substr(0, run.out.find("\r\n")),
              "thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,gear "
              "ratio,cut,error %,note,within,drift,drift unit");
    EXPECT_EQ(run.out.substr(run.out.find("\r\n") + 2, 32), "0.25,mm,compound,72,80,20,24,1,1");
}

} // namespace
} // namespace morrick
