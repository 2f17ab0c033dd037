// The progress line of a long suggest run on a terminal.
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

} // namespace
} // namespace morrick
