// The progress line of a long suggest run on a terminal, and the gear to buy on a banjo of two
// studs.
#include "CliTestSupport.h"
#include "SuggestOutput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace morrick {
namespace {

// A clock the test moves by hand.
struct HandClock {
    std::chrono::steady_clock::time_point now{};
    void Advance(int ms) { now += std::chrono::milliseconds(ms); }
};

using test::Contents;

TEST(ProgressLine, ShowsAfterASecondAtMostTenTimesASecondAndWipesItself) {
    std::FILE* err = std::tmpfile();
    HandClock clock;
    {
        ProgressLine progress(fileno(err), true, [&] { return clock.now; });
        clock.Advance(900);
        progress.Update(1, 10); // under a second: nothing
        clock.Advance(100);
        progress.Update(2, 10);
        clock.Advance(50);
        progress.Update(3, 10); // 50 ms after the last: nothing
        clock.Advance(60);
        progress.Update(4, 10);
        clock.Advance(1);
        progress.Update(10, 10); // the last always shows
    }
    const std::string line2 = "threadcalc suggest: 2 of 10 gears tried";
    const std::string line4 = "threadcalc suggest: 4 of 10 gears tried";
    const std::string line10 = "threadcalc suggest: 10 of 10 gears tried";
    EXPECT_EQ(Contents(err), "\r" + line2 + "\r" + line4 + "\r" + line10 + "\r" +
                                 std::string(line10.size(), ' ') + "\r");
    std::fclose(err);
}

TEST(ProgressLine, ShowsNothingWhenNotShownOrQuick) {
    std::FILE* err = std::tmpfile();
    HandClock clock;
    {
        ProgressLine hidden(fileno(err), false, [&] { return clock.now; });
        clock.Advance(5000);
        hidden.Update(1, 2);
    }
    {
        ProgressLine quick(fileno(err), true, [&] { return clock.now; });
        clock.Advance(999);
        quick.Update(2, 2);
        quick.Finish();
    }
    EXPECT_EQ(Contents(err), "");
    std::fclose(err);
}

// On an 8 TPI leadscrew, 0.25 mm needs a gear ratio of 12.7. With 20, 28, 36, 50 and 80 no two
// reductions come near (80 50 / 20 28 gives 7.14); a 64 gives the three reductions 50 80 64 / 20
// 28 36, 0.012 % off, mounted 20, stud 1 50/28, stud 2 80/36, 64. So on two studs the 64 is worth
// buying, with the fit checked and under --no-fit alike, while on one stud only the 89 is (80 89
// / 20 28, 0.112 % off).
TEST(SuggestOnTwoStuds, CountsTrainsOfThreeReductions) {
    test::TempWorkDir folder;
    const std::string banjo = "module = 1\ncentres = 90\nstud-min = 40\nstud-max = 80\n"
                              "spindle-shaft = 20\nleadscrew-shaft = 16\n";
    const std::vector<std::string> args{"suggest",   "--gears", "20,28,36,50,80", "--ratios", "1",
                                        "--threads", "0.25mm",  "--teeth",        "60..90"};
    std::vector<std::string> noFit = args;
    noFit.push_back("--no-fit");
    const std::string asItIs = "The gear set as it is cuts 0 of 1 threads within 1 %, 0 of them "
                               "exactly.";
    const std::string tried = "Each gear from 60 to 90 teeth tried in gear slot 6.";
    const std::string heading = "Teeth  Threads  Exact  Threads it adds (* cut exactly)";

    test::WriteBytes("banjo.txt", banjo + "studs = 2\n");
    test::Outcome run = test::Threadcalc(args);
    test::ExpectOutcome(
        run,
        test::Lines({asItIs, "Only trains that can be mounted on the banjo count.", tried, "",
                     heading, "   64       +1      0  0.25 mm", "   89       +1      0  0.25 mm"}),
        "", 0);
    EXPECT_EQ(test::Threadcalc(noFit).out,
              test::Lines({asItIs, tried, "", heading, "   64       +1      0  0.25 mm",
                           "   89       +1      0  0.25 mm"}));

    test::WriteBytes("banjo.txt", banjo + "studs = 1\n");
    EXPECT_EQ(test::Threadcalc(noFit).out,
              test::Lines({asItIs, tried, "", heading, "   89       +1      0  0.25 mm"}));

    // With the 64 in the set, the three reductions already cut 0.25 mm: nothing left to gain.
    test::WriteBytes("banjo.txt", banjo + "studs = 2\n");
    std::vector<std::string> with64 = noFit;
    with64[2] = "20,28,36,50,64,80";
    EXPECT_EQ(test::Threadcalc(with64).out,
              test::Lines({"The gear set as it is cuts 1 of 1 threads within 1 %, 0 of them "
                           "exactly.",
                           "Each gear from 60 to 90 teeth tried in gear slot 7.", "",
                           "No gear from 60 to 90 teeth adds a thread or cuts one exactly."}));
}

} // namespace
} // namespace morrick
