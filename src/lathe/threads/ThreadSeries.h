// The threads a threading chart lists: the standard metric and inch series, or the user's own
// list.
#pragma once

#include <cstdint>
#include <optional>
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
    // The thread's name in its standard ("M10", "1/4-20 UNC", "1/2 BSW", "2BA") when it was asked
    // for by name or from a named family's series; "" for a plain pitch or TPI.
    std::string name{};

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

// The named series, in the order a list of choices offers them: all, metric, inch, worm, then
// each family of named threads by its keyword, its threads smallest size first, each with its
// name: ISO metric coarse and fine (metric-coarse, metric-fine), unified coarse, fine and extra
// fine (unc, unf, unef), Whitworth (bsw) and British Standard Fine (bsf), British Association
// (ba), British pipe (bsp) and American taper pipe (npt).
std::span<const NamedSeries> NamedThreadSeries();

// The named thread a text names, its name as the standard writes it: "M10" (1.5 mm),
// "m10x1.25", "1/4-20 UNC", "1/4 unc" (the size's UNC pitch), "#10-32 UNF", "1 1/8-7 UNC" (or
// "1-1/8-7 UNC"), "1/2 BSW", "1/2-12 BSW", "2BA", "3/4 BSP" (or "G3/4"), "1/2 NPT". Letters in
// either case, blanks anywhere but within a number, "." in a number whatever the locale, "x" or
// "×" between a metric size and its pitch. None for any other text.
std::optional<ChartThread> FindNamedThread(std::string_view text);

// Whether an entry of a thread list is meant as a thread's name rather than a number and its
// unit: it starts with "M" or "G" and a digit, or with "#", holds a "/", or ends with a
// family's letters (2BA, 1/2 BSW). A name that FindNamedThread does not know is an error, not a
// number.
bool LooksLikeThreadName(std::string_view entry);

// Of every named thread, the one whose TPI (ThreadTpi) a cut TPI is nearest to, by the pitch
// error the chart works out (PercentErrorOf); the first in the families' order when several are
// as near. Throws Failure as ThreadTpi.
const ChartThread& NearestNamedThread(double tpi);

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
// entries, each a series' keyword (its threads in their order), a thread's name
// (FindNamedThread) or a number read by the field rules
// (ParseReal, with the user's separator) followed by its unit, "mm", "tpi", "mod" (a module) or
// "dp" (a diametral pitch) in either case: "1.25mm,11tpi,1.5mod,M10,1/4-20 UNC". An entry ends with
// its unit, so a comma that does not follow a unit belongs to the number: under a locale writing
// decimal commas "1,25mm,11tpi" is 1.25 mm and 11 TPI; a name ends at the next comma. Throws
// ThreadListError for an entry without a unit, a number that cannot be read, a size of 0 or
// less, an entry meant as a name (LooksLikeThreadName) that names no thread ("entry 'M7x3':
// unknown thread"), and an empty entry (kEmptyThreadEntry: "1.25mm,,11tpi", a comma first or
// last, an empty list).
inline constexpr const char* kEmptyThreadEntry =
    "an empty entry in the thread list: nothing between two commas, or before the first or "
    "after the last";
std::vector<ChartThread> ParseThreadList(std::string_view list, char separator);

// The thread as a chart shows it, numbers with the given separator: "1.25 mm", "11 TPI",
// "1.5 mod", "20 DP"; a named thread's name before its pitch: "M10x1.25 (1.25 mm)",
// "1/4-20 UNC (20 TPI)".
std::string ThreadText(const ChartThread& thread, char separator);

// The thread as a --threads entry, always with ".": "1.25mm", "11tpi", "1.5mod", "20dp"; a
// named thread's name: "1/4-20 UNC".
std::string ThreadEntry(const ChartThread& thread);

} // namespace morrick
