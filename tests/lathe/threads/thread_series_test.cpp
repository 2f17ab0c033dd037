// The thread list: entries with their units, the worm series and the TPI a thread asks for.
#include "Failure.h"
#include "GearSearch.h"
#include "NumberText.h"
#include "TestSupport.h"
#include "chart/TrainCuts.h"
#include "threads/ThreadSeries.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace morrick {
namespace {

TEST(ParseThreadList, EntriesWithTheirUnits) {
    const std::vector<ChartThread> threads =
        ParseThreadList("1.25mm,11TPI,1.5mod,20dp, 3 Mod ", '.');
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
        ParseThreadList("2,5", '.');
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
            ParseThreadList(list, '.');
            ADD_FAILURE() << "no error for '" << list << "'";
        } catch (const ThreadListError& error) {
            EXPECT_EQ(std::string(error.what()), kEmptyThreadEntry) << list;
        }
    }
}

// Well-known threads against their standards' tables, each under the spellings machinists use.
TEST(FindNamedThread, WellKnownThreads) {
    struct Case {
        const char* typed;
        const char* text; // ThreadText of the thread found, "" for none
    };
    const Case cases[] = {
        {"M6", "M6 (1 mm)"},
        {"M12", "M12 (1.75 mm)"},
        {"M10", "M10 (1.5 mm)"},
        {"m10x1.5", "M10 (1.5 mm)"},
        {"M10x1.25", "M10x1.25 (1.25 mm)"},
        {"M 10 \u00d7 1", "M10x1 (1 mm)"},
        {"M1.6", "M1.6 (0.35 mm)"},
        {"1/4-20 UNC", "1/4-20 UNC (20 TPI)"},
        {"1/4 unc", "1/4-20 UNC (20 TPI)"},
        {"1/4-28UNF", "1/4-28 UNF (28 TPI)"},
        {"#10-32 UNF", "#10-32 UNF (32 TPI)"},
        {"10-24 UNC", "#10-24 UNC (24 TPI)"},
        {"1/2-28 UNEF", "1/2-28 UNEF (28 TPI)"},
        {"1 1/8-7 UNC", "1 1/8-7 UNC (7 TPI)"},
        {"1-1/8 UNF", "1 1/8-12 UNF (12 TPI)"},
        {"1/2 BSW", "1/2 BSW (12 TPI)"},
        {"1/2-12 bsw", "1/2 BSW (12 TPI)"},
        {"1/4 BSF", "1/4 BSF (26 TPI)"},
        {"2BA", "2BA (0.81 mm)"},
        {"0 BA", "0BA (1 mm)"},
        {"3/4 BSP", "3/4 BSP (14 TPI)"},
        {"G1/4", "1/4 BSP (19 TPI)"},
        {"1/2 NPT", "1/2 NPT (14 TPI)"},
        {"1 NPT", "1 NPT (11.5 TPI)"},
        {"M7x3", ""},
        {"1/4-20 UNF", ""},
        {"1/4", ""},
        {"17BA", ""},
        {"M", ""},
    };
    for (const Case& c : cases) {
        const std::optional<ChartThread> found = FindNamedThread(c.typed);
        EXPECT_EQ(found ? ThreadText(*found, '.') : "", c.text) << c.typed;
    }
}

// ISO 261's fine pitches beyond ISO 262's selection, its third choice sizes, its diameters up to
// 300 mm, and BSW and NPT to the ends of their tables; and combinations no table lists.
TEST(FindNamedThread, TheFullTablesOfIso261Bs84AndB1201) {
    struct Case {
        const char* typed;
        const char* text; // ThreadText of the thread found, "" for none
    };
    const Case cases[] = {
        {"M8x0.75", "M8x0.75 (0.75 mm)"},
        {"M10x0.75", "M10x0.75 (0.75 mm)"},
        {"M12x1", "M12x1 (1 mm)"},
        {"M14x1.25", "M14x1.25 (1.25 mm)"},
        {"M16x1", "M16x1 (1 mm)"},
        {"M20x1", "M20x1 (1 mm)"},
        {"M20x2", "M20x2 (2 mm)"},
        {"M24x1.5", "M24x1.5 (1.5 mm)"},
        {"M1.1x0.2", "M1.1x0.2 (0.2 mm)"},
        {"M5.5x0.5", "M5.5x0.5 (0.5 mm)"},
        {"M9", "M9 (1.25 mm)"},
        {"M11x1.5", "M11 (1.5 mm)"},
        {"M35x1.5", "M35x1.5 (1.5 mm)"},
        {"M72x6", "M72x6 (6 mm)"},
        {"M78x2", "M78x2 (2 mm)"},
        {"M150x2", "M150x2 (2 mm)"},
        {"M300x4", "M300x4 (4 mm)"},
        {"3 1/4 BSW", "3 1/4 BSW (3.25 TPI)"},
        {"4 1/2-2.875 BSW", "4 1/2 BSW (2.875 TPI)"},
        {"6 BSW", "6 BSW (2.5 TPI)"},
        {"8 NPT", "8 NPT (8 TPI)"},
        {"24 NPT", "24 NPT (8 TPI)"},
        {"M20x1.25", ""}, // no diameter of 20 mm has that pitch
        {"M30x3", ""},    // bracketed in the table: to be avoided
        {"M70", ""},      // no coarse pitch above 68 mm
        {"M78x1.5", ""},
        {"M155x2", ""},
        {"M305x4", ""},
        {"7 BSW", ""},
        {"4 1/2 NPT", ""},
        {"22 NPT", ""},
    };
    for (const Case& c : cases) {
        const std::optional<ChartThread> found = FindNamedThread(c.typed);
        EXPECT_EQ(found ? ThreadText(*found, '.') : "", c.text) << c.typed;
    }
    try {
        ParseThreadList("M8x0.75,M20x1.25", '.');
        ADD_FAILURE() << "no error";
    } catch (const ThreadListError& error) {
        EXPECT_EQ(std::string(error.what()), "entry 'M20x1.25': unknown thread");
    }
}

// The size a name starts with, in mm or inches, or a BA number: "M10x1.25" 10, "1 1/8-7 UNC"
// 1.125, "#10-32 UNF" 0.19 (ASME B1.1: 0.060 + 0.013 in a number), "1/2 NPT" 0.5, "2BA" 2.
double SizeOfName(const std::string& name) {
    std::size_t at = name.starts_with('M') || name.starts_with('#') ? 1 : 0;
    const auto number = [&] {
        std::size_t end = at;
        while (end < name.size() &&
               (std::isdigit(static_cast<unsigned char>(name[end])) != 0 || name[end] == '.'))
            ++end;
        const double x = std::stod(name.substr(at, end - at));
        at = end;
        return x;
    };
    double size = number();
    if (name.starts_with('#'))
        return 0.060 + 0.013 * size;
    if (at < name.size() && name[at] == ' ' && at + 1 < name.size() &&
        std::isdigit(static_cast<unsigned char>(name[at + 1])) != 0) {
        ++at; // "1 1/8": the whole inches, then the fraction
        const double top = number();
        ++at;
        return size + top / number();
    }
    if (at < name.size() && name[at] == '/') {
        ++at;
        size /= number();
    }
    return size;
}

// Each family's series goes from its smallest size up (BA from 0BA), a size's pitches coarsest
// first: the order a list of choices shows and the nearest thread's ties rely on.
TEST(NamedThreadSeries, EachFamilySmallestSizeFirst) {
    for (const NamedSeries& series : NamedThreadSeries()) {
        const std::vector<ChartThread> threads = series.threads();
        if (threads.empty() || threads.front().name.empty())
            continue; // a series of plain pitches
        for (std::size_t n = 1; n < threads.size(); ++n) {
            const ChartThread& a = threads[n - 1];
            const ChartThread& b = threads[n];
            const double sizeA = SizeOfName(a.name);
            const double sizeB = SizeOfName(b.name);
            const bool inOrder = sizeA != sizeB ? (sizeA < sizeB)
                                 : a.metric     ? a.size > b.size
                                                : a.size < b.size;
            EXPECT_TRUE(inOrder) << series.keyword << ": " << a.name << ", " << b.name;
        }
    }
}

// Every named thread is found again by its own name and by its --threads entry, and no two
// threads share a name.
TEST(FindNamedThread, EveryNameFindsItsThread) {
    std::set<std::string> names;
    std::size_t count = 0;
    for (const NamedSeries& series : NamedThreadSeries())
        for (const ChartThread& thread : series.threads()) {
            if (thread.name.empty())
                continue; // a plain pitch of all, metric, inch or worm
            ++count;
            names.insert(thread.name);
            EXPECT_EQ(FindNamedThread(thread.name), thread) << thread.name;
            EXPECT_EQ(ParseThreadList(ThreadEntry(thread), '.'), std::vector<ChartThread>{thread})
                << thread.name;
        }
    EXPECT_EQ(names.size(), count);
}

// Names, plain pitches and TPIs mix in one list; a name ends at the next comma, and an entry meant
// as a name that names no thread is said as such.
TEST(ParseThreadList, NamesMixWithPitches) {
    struct Case {
        const char* list;
        const char* threads; // ThreadText of each, "|" between; or the error
    };
    const Case cases[] = {
        {"M10,1.25mm,1/4-20 UNC,11tpi", "M10 (1.5 mm)|1.25 mm|1/4-20 UNC (20 TPI)|11 TPI"},
        {" m10 x 1.25 , 2 ba ,1/2 NPT", "M10x1.25 (1.25 mm)|2BA (0.81 mm)|1/2 NPT (14 TPI)"},
        {"#10-32 UNF,1.5mod", "#10-32 UNF (32 TPI)|1.5 mod"},
        // A series' keyword among the entries gives its threads.
        {"1mm, ba ,M3", "1 mm|0BA (1 mm)|1BA (0.9 mm)|2BA (0.81 mm)|3BA (0.73 mm)|4BA (0.66 mm)|"
                        "5BA (0.59 mm)|6BA (0.53 mm)|7BA (0.48 mm)|8BA (0.43 mm)|9BA (0.39 mm)|"
                        "10BA (0.35 mm)|11BA (0.31 mm)|12BA (0.28 mm)|13BA (0.25 mm)|"
                        "14BA (0.23 mm)|15BA (0.21 mm)|16BA (0.19 mm)|M3 (0.5 mm)"},
        {"M7x3", "entry 'M7x3': unknown thread"},
        {"1.25mm,1/4-20 UNF", "entry '1/4-20 UNF': unknown thread"},
        {"1/2 BSX", "entry '1/2 BSX': unknown thread"},
        {"M1.7", "entry 'M1.7': unknown thread"},
        {"17BA", "entry '17BA': unknown thread"},
        // A word that is no name nor keyword still asks for its unit.
        {"Metric", "entry 'Metric' needs its unit: mm, tpi, mod or dp, as in 1.25mm, 11tpi, "
                   "1.5mod or 20dp"},
        {"M10,,2BA", kEmptyThreadEntry},
        {"M10,", kEmptyThreadEntry},
        {"20", "entry '20' needs its unit: mm, tpi, mod or dp, as in 1.25mm, 11tpi, 1.5mod or "
               "20dp"},
    };
    for (const Case& c : cases) {
        std::string got;
        try {
            for (const ChartThread& t : ParseThreadList(c.list, '.'))
                got += (got.empty() ? "" : "|") + ThreadText(t, '.');
        } catch (const ThreadListError& error) {
            got = error.what();
        }
        EXPECT_EQ(got, c.threads) << c.list;
    }
}

// Each family is a series of its own by its keyword; the plain series stay plain pitches and
// TPIs, those of the families together.
TEST(NamedThreadSeries, EachFamilyByItsKeyword) {
    std::string keywords;
    for (const NamedSeries& series : NamedThreadSeries())
        keywords += std::string(series.keyword) + " ";
    EXPECT_EQ(keywords, "all metric inch worm metric-coarse metric-fine unc unf unef bsw bsf ba "
                        "bsp npt ");
    std::string ba;
    for (const ChartThread& t : ParseThreadList("ba", '.'))
        ba += ThreadEntry(t) + " ";
    EXPECT_EQ(ba, "0BA 1BA 2BA 3BA 4BA 5BA 6BA 7BA 8BA 9BA 10BA 11BA 12BA 13BA 14BA 15BA 16BA ");
    std::string npt;
    for (const ChartThread& t : ParseThreadList("npt", '.'))
        npt += ThreadText(t, '.') + ", ";
    EXPECT_EQ(npt,
              "1/16 NPT (27 TPI), 1/8 NPT (27 TPI), 1/4 NPT (18 TPI), 3/8 NPT (18 TPI), "
              "1/2 NPT (14 TPI), 3/4 NPT (14 TPI), 1 NPT (11.5 TPI), 1 1/4 NPT (11.5 TPI), "
              "1 1/2 NPT (11.5 TPI), 2 NPT (11.5 TPI), 2 1/2 NPT (8 TPI), 3 NPT (8 TPI), "
              "3 1/2 NPT (8 TPI), 4 NPT (8 TPI), 5 NPT (8 TPI), 6 NPT (8 TPI), 8 NPT (8 TPI), "
              "10 NPT (8 TPI), 12 NPT (8 TPI), 14 NPT (8 TPI), 16 NPT (8 TPI), 18 NPT (8 TPI), "
              "20 NPT (8 TPI), 24 NPT (8 TPI), ");
    std::string metric;
    for (const ChartThread& t : ParseThreadList("metric", '.'))
        metric += ThreadEntry(t) + " ";
    EXPECT_EQ(metric, "0.2mm 0.25mm 0.3mm 0.35mm 0.4mm 0.45mm 0.5mm 0.6mm 0.7mm 0.75mm 0.8mm 1mm "
                      "1.25mm 1.5mm 1.75mm 2mm 2.5mm 3mm 3.5mm 4mm 4.5mm 5mm 5.5mm 6mm ");
    std::string inch;
    for (const ChartThread& t : ParseThreadList("inch", '.'))
        inch += ThreadEntry(t) + " ";
    EXPECT_EQ(inch, "4tpi 4.5tpi 5tpi 6tpi 7tpi 8tpi 9tpi 10tpi 11tpi 11.5tpi 12tpi 13tpi 14tpi "
                    "16tpi 18tpi 19tpi 20tpi 22tpi 24tpi 26tpi 27tpi 28tpi 32tpi 36tpi 40tpi "
                    "44tpi 48tpi 56tpi 60tpi 64tpi 72tpi 80tpi ");
}

// The nearest named thread to what a train cuts, by the chart's pitch error; among threads of one
// pitch the first family's (the ISO coarse before the fine, UNC before BSW).
TEST(NearestNamedThread, ByPitchErrorFirstFamilyOnTies) {
    struct Case {
        double tpi;
        const char* name;
    };
    const Case cases[] = {
        {MetricToTpi(1.5), "M10"},
        {MetricToTpi(1.25), "M8"},
        {MetricToTpi(0.81), "2BA"},
        {MetricToTpi(0.2), "M1x0.2"},
        {20, "1/4-20 UNC"},
        {12, "9/16-12 UNC"},
        {19, "1/4 BSP"},
        {11.5, "1 NPT"},
        {26.1, "1/4 BSF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestNamedThread(c.tpi).name, c.name) << c.tpi;
}

TEST(WormThreads, ModulesThenDiametralPitches) {
    std::string list;
    for (const ChartThread& t : ParseThreadList("worm", '.'))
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

// What a train cuts is its own figure whatever its kind: a train of three reductions once read
// as its first two pairs (50 64 / 20 28 cuts 45.7 TPI, not the 0.25 mm of 50 64 80 / 20 28 36).
TEST(TrainCuts, EveryKindOfTrainCutsWhatTheChartSays) {
    TCalcInput lathe;
    lathe.leadTpi = 8;
    lathe.ratios.count = 1;
    lathe.ratios.ratio[1] = 1;
    Train simple{false, 40, 0, 20, 0};
    Train compound{true, 40, 50, 20, 60};
    Train three{true, 50, 64, 20, 28};
    three.driven3 = 80;
    three.driver3 = 36;
    struct Case {
        Train train;
        std::string pitch;
    };
    for (const Case& c :
         std::vector<Case>{{simple, "1.5875"}, {compound, "1.905"}, {three, "0.25003125"}}) {
        const std::vector<TrainCut> cuts = TrainCuts(c.train, lathe, GearboxSettings{});
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_EQ(FormatGeneral(cuts[0].pitchMm, '.'), c.pitch) << c.train.driven1;
    }
}

} // namespace
} // namespace morrick
