// The threads a threading chart lists: the standard metric and inch series, or the user's own
// list.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// One thread of a chart: a metric pitch in mm, or turns per inch; or a worm thread, given by its
// module (metric: a pitch of pi x module mm, cut in mm) or its diametral pitch (a pitch of
// pi / DP inch, cut in TPI). A thread of several starts has that many grooves side by side: its
// lead, what the lathe cuts in one turn, is starts x pitch, and it is still named by its pitch.
struct ChartThread {
    double size = 0; // pitch in mm when metric, else TPI; for a worm the module or the DP
    bool metric = false;
    bool worm = false;
    std::int32_t starts = 1;

    friend bool operator==(const ChartThread&, const ChartThread&) = default;
};

// The ISO metric coarse and fine pitches from 0.2 to 6 mm (ISO 261 and 262), finest first.
std::vector<ChartThread> MetricThreads();

// The TPIs from 4 to 80 of the unified series (UNC, UNF, UNEF and the constant-pitch UN
// series), of Whitworth (BSW, BSF) and of the pipe threads (BSP, NPT), each TPI once, coarsest
// first.
std::vector<ChartThread> InchThreads();

// The metric series, then the inch series.
std::vector<ChartThread> AllThreads();

// The worm threads: the ISO module series from 0.5 to 4 (ISO 54, first choice), then the
// diametral pitches from 8 to 64.
std::vector<ChartThread> WormThreads();

// A series a chart can be asked for by name: the keyword of a thread list (ParseThreadList) and
// the title a list of choices shows.
struct NamedSeries {
    std::string_view keyword; // "all"
    std::string_view title;   // "Metric and inch"
    std::vector<ChartThread> (*threads)();
};

// The named series, in the order a list of choices offers them: all, metric, inch, worm.
std::span<const NamedSeries> NamedThreadSeries();

// The most starts a thread can be given: more grooves than that do not fit on a thread a lathe
// cuts with change gears.
inline constexpr std::int32_t kMostStarts = 100;

// The turns per inch of the thread's lead, which the lathe must cut, pi held at extended
// precision and the result stored as 64-bit: 25.4 / pitch for a metric pitch, 25.4 / (pi x
// module) for a module, DP / pi for a diametral pitch, each divided by the starts (a lead of
// starts x pitch): 1.5 mm with 3 starts is a lead of 4.5 mm, 25.4 / 4.5 TPI; 16 TPI with 2 starts
// a lead of 8 TPI. Throws Failure (a pitch so small that its TPI overflows).
double ThreadTpi(const ChartThread& thread);

// The threads with the given starts each.
std::vector<ChartThread> WithStarts(std::vector<ChartThread> threads, std::int32_t starts);

// A thread list that cannot be read; the message names the entry: "entry '1.25' needs its unit:
// mm or tpi, as in 1.25mm or 11tpi".
class ThreadListError : public std::runtime_error {
public:
    explicit ThreadListError(const std::string& message) : std::runtime_error(message) {}
};

// Reads the thread list of a chart: a series' keyword (NamedThreadSeries), or comma-separated
// entries, each a number read by the field rules (ParseReal, the locale's separator) followed by
// its unit, "mm", "tpi", "mod" (a module) or "dp" (a diametral pitch) in either case:
// "1.25mm,11tpi,1.5mod". An entry ends with its unit, so a comma that does not follow a unit
// belongs to the number: under a locale writing decimal commas "1,25mm,11tpi" is 1.25 mm and 11
// TPI. Throws ThreadListError for an entry without a unit, a number that cannot be read, a size of
// 0 or less, and an empty entry (kEmptyThreadEntry: "1.25mm,,11tpi", a comma first or last, an
// empty list).
inline constexpr const char* kEmptyThreadEntry =
    "an empty entry in the thread list: nothing between two commas, or before the first or "
    "after the last";
std::vector<ChartThread> ParseThreadList(std::string_view list);

// The thread as a chart shows it, numbers with the given separator: "1.25 mm", "11 TPI",
// "1.5 mod", "20 DP".
std::string ThreadText(const ChartThread& thread, char separator);

// The thread as a --threads entry, always with ".": "1.25mm", "11tpi", "1.5mod", "20dp".
std::string ThreadEntry(const ChartThread& thread);

} // namespace morrick
