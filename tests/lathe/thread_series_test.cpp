// The thread list: entries with their units, the worm series and the TPI a thread asks for.
#include "Failure.h"
#include "NumberText.h"
#include "TestSupport.h"
#include "ThreadSeries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morrick {
namespace {

TEST(ParseThreadList, EntriesWithTheirUnits) {
    const std::vector<ChartThread> threads = ParseThreadList("1.25mm,11TPI,1.5mod,20dp, 3 Mod ");
    const std::vector<ChartThread> expected = {{1.25, true, false},
                                               {11, false, false},
                                               {1.5, true, true},
                                               {20, false, true},
                                               {3, true, true}};
    EXPECT_EQ(threads, expected);
    std::vector<std::string> texts;
    for (const ChartThread& t : threads)
        texts.push_back(ThreadText(t, ',') + "|" + ThreadEntry(t));
    EXPECT_EQ(texts, (std::vector<std::string>{"1,25 mm|1.25mm", "11 TPI|11tpi", "1,5 mod|1.5mod",
                                               "20 DP|20dp", "3 mod|3mod"}));
    try {
        ParseThreadList("2,5");
        ADD_FAILURE() << "no error";
    } catch (const ThreadListError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "entry '2,5' needs its unit: mm, tpi, mod or dp, as in 1.25mm, 11tpi, 1.5mod or "
                  "20dp");
    }
}

// An empty entry is said, never joined to its neighbour (under a decimal comma ",11tpi" would
// read as 0.11 TPI, a thread nobody typed).
TEST(ParseThreadList, AnEmptyEntryIsSaid) {
    for (const char* list : {"1.25mm,,11tpi", ",11tpi", "1.25mm,", "1.25mm, ,11tpi", "", " "}) {
        try {
            ParseThreadList(list);
            ADD_FAILURE() << "no error for '" << list << "'";
        } catch (const ThreadListError& error) {
            EXPECT_EQ(std::string(error.what()), kEmptyThreadEntry) << list;
        }
    }
}

TEST(WormThreads, ModulesThenDiametralPitches) {
    std::string list;
    for (const ChartThread& t : ParseThreadList("worm"))
        list += ThreadEntry(t) + " ";
    EXPECT_EQ(list, "0.5mod 0.6mod 0.8mod 1mod 1.25mod 1.5mod 2mod 2.5mod 3mod 4mod 8dp 10dp 12dp "
                    "14dp 16dp 18dp 20dp 24dp 32dp 40dp 48dp 64dp ");
}

TEST(ThreadTpi, PiAtExtendedPrecision) {
    struct Case {
        ChartThread thread;
        const char* tpi; // FormatGeneral of the stored TPI
    };
    const Case cases[] = {
        {{1.5, true, false}, "16.9333333333333"}, // 25.4 / 1.5
        {{11, false, false}, "11"},
        {{1, true, true}, "8.08507110906828"},   // 25.4 / pi
        {{20, false, true}, "6.36619772367581"}, // 20 / pi
        {{2.5, true, true}, "3.23402844362731"}, // 25.4 / (2.5 pi)
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneral(ThreadTpi(c.thread), '.'), c.tpi) << ThreadEntry(c.thread);
    EXPECT_FAILURE(ThreadTpi({1e-320, true, true}), kOverflow);
}

TEST(ThreadTpi, TheLeadOfAThreadOfSeveralStarts) {
    struct Case {
        ChartThread thread;
        const char* tpi; // FormatGeneral of the stored TPI of the lead
    };
    const Case cases[] = {
        {{1.5, true, false, 3}, "5.64444444444444"},  // a lead of 4.5 mm
        {{16, false, false, 2}, "8"},                 // a lead of 1/8 in
        {{11, false, false, 1}, "11"},                // one start: the pitch is the lead
        {{0.35, true, false, 3}, "24.1904761904762"}, // 25.4 / 1.05
        {{1.5, true, true, 2}, "2.69502370302276"},   // 25.4 / (3 pi)
        {{20, false, true, 4}, "1.59154943091895"},   // 5 / pi
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneral(ThreadTpi(c.thread), '.'), c.tpi)
            << ThreadEntry(c.thread) << " x" << c.thread.starts;
}

} // namespace
} // namespace morrick
