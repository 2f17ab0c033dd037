/*
 * Builds lists of threads from constant tables or from a user's text, turns a thread into the TPI
 * of its lead, and writes it back as text. ParseThreadList first tries the keywords of
 * NamedThreadSeries, whose rows hold the functions that build the lists; otherwise it gathers
 * comma pieces until UnitLength finds a unit, then hands the entry to ReadEntry. The metric and
 * worm flags set there decide which formula PitchTpi uses and which unit ThreadText and
 * ThreadEntry write. Nothing is kept between calls.
 */
#include "ThreadSeries.h"

#include "CommaText.h"
#include "Extended.h"
#include "Failure.h"
#include "GearSearch.h"
#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <span>

namespace morrick {

namespace {

// ISO 261 coarse pitches and ISO 262 fine pitches up to 6 mm, in one list.
constexpr double kMetricPitches[] = {0.2, 0.25, 0.3, 0.35, 0.4,  0.45, 0.5,  0.6,
                                     0.7, 0.75, 0.8, 1,    1.25, 1.5,  1.75, 2,
                                     2.5, 3,    3.5, 4,    4.5,  5,    5.5,  6};

// The TPIs of each series within 4..80; most of them recur across series.
constexpr double kUnc[] = {4,  4.5, 5,  6,  7,  8,  9,  10, 11, 12, 13,
                           14, 16,  18, 20, 24, 32, 40, 48, 56, 64};
constexpr double kUnf[] = {12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 44, 48, 56, 64, 72, 80};
constexpr double kUnef[] = {18, 20, 24, 28, 32};
constexpr double kConstantPitchUn[] = {4, 6, 8, 12, 16, 20, 28, 32};
constexpr double kBsw[] = {4, 4.5, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 32, 40, 48, 60};
constexpr double kBsf[] = {4.5, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 26, 28, 32};
constexpr double kBsp[] = {11, 14, 19, 28};
constexpr double kNpt[] = {8, 11.5, 14, 18, 27};

// ISO 54 modules, first choice, from 0.5 to 4; the usual diametral pitches from 8 to 64.
constexpr double kModules[] = {0.5, 0.6, 0.8, 1, 1.25, 1.5, 2, 2.5, 3, 4};
constexpr double kDiametralPitches[] = {8, 10, 12, 14, 16, 18, 20, 24, 32, 40, 48, 64};

// The L suffix keeps the literal from being rounded to double before it reaches Extended.
constexpr Extended kPi = 3.14159265358979323846264338327950288L;

// The unit must be given in lower case, since only the entry's characters are lowered before
// comparing.
bool EndsWithUnit(std::string_view entry, std::string_view unit) {
    if (entry.size() < unit.size())
        return false;
    const std::string_view end = entry.substr(entry.size() - unit.size());
    return std::equal(end.begin(), end.end(), unit.begin(), [](char a, char b) {
        // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte in
        // the entry can be.
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string_view TrimTrailingSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The unit's length when the entry ends with "mm", "tpi", "mod" or "dp" (spaces after it
// allowed), else 0.
std::size_t UnitLength(std::string_view entry, bool& metric, bool& worm) {
    entry = TrimTrailingSpaces(entry);
    struct Unit {
        std::string_view name;
        bool metric;
        bool worm;
    };
    // No unit here is the ending of another, so the order of the four does not matter. Without a
    // match, metric and worm keep the caller's values.
    for (const Unit& unit : {Unit{"mm", true, false}, Unit{"tpi", false, false},
                             Unit{"mod", true, true}, Unit{"dp", false, true}})
        if (EndsWithUnit(entry, unit.name)) {
            metric = unit.metric;
            worm = unit.worm;
            return unit.name.size();
        }
    return 0;
}

ChartThread ReadEntry(std::string_view entry) {
    bool metric = false;
    bool worm = false;
    const std::size_t unit = UnitLength(entry, metric, worm);
    if (unit == 0)
        throw ThreadListError("entry '" + std::string(entry) +
                              "' needs its unit: mm, tpi, mod or dp, as in 1.25mm, 11tpi, 1.5mod "
                              "or 20dp");
    // UnitLength does not count trailing spaces, so they are trimmed again before the unit is cut
    // off: "1.25mm " becomes 6 characters, less 2 leaves "1.25".
    const std::string_view number =
        TrimTrailingSpaces(entry).substr(0, TrimTrailingSpaces(entry).size() - unit);
    double size = 0;
    try {
        size = ParseReal(number);
    } catch (const Failure& failure) {
        throw ThreadListError("entry '" + std::string(entry) + "': " + failure.what());
    }
    // Put as a negation so that a NaN would be refused too.
    if (!(size > 0))
        throw ThreadListError("entry '" + std::string(entry) +
                              "': a thread's pitch or TPI must be above 0");
    return {size, metric, worm};
}

} // namespace

std::vector<ChartThread> MetricThreads() {
    std::vector<ChartThread> threads;
    for (double pitch : kMetricPitches)
        threads.push_back({pitch, true});
    return threads;
}

std::vector<ChartThread> InchThreads() {
    std::vector<double> tpis;
    for (const auto& series :
         {std::span<const double>(kUnc), std::span<const double>(kUnf),
          std::span<const double>(kUnef), std::span<const double>(kConstantPitchUn),
          std::span<const double>(kBsw), std::span<const double>(kBsf),
          std::span<const double>(kBsp), std::span<const double>(kNpt)})
        tpis.insert(tpis.end(), series.begin(), series.end());
    // unique drops only neighbouring repeats, so the sort must come first; it also gives the
    // coarsest-first order. The 11 found in UNC, BSW, BSF and BSP is left once. Exact comparison
    // is enough, as whole numbers and halves are exact in a double.
    std::sort(tpis.begin(), tpis.end());
    tpis.erase(std::unique(tpis.begin(), tpis.end()), tpis.end());

    std::vector<ChartThread> threads;
    for (double tpi : tpis)
        threads.push_back({tpi, false});
    return threads;
}

std::vector<ChartThread> AllThreads() {
    std::vector<ChartThread> threads = MetricThreads();
    const std::vector<ChartThread> inch = InchThreads();
    threads.insert(threads.end(), inch.begin(), inch.end());
    return threads;
}

std::vector<ChartThread> WormThreads() {
    std::vector<ChartThread> threads;
    for (double module : kModules)
        threads.push_back({module, true, true});
    for (double dp : kDiametralPitches)
        threads.push_back({dp, false, true});
    return threads;
}

std::span<const NamedSeries> NamedThreadSeries() {
    // Static storage keeps the returned span valid after the call. ParseThreadList walks this same
    // table, so a row added here becomes a keyword there as well.
    static constexpr NamedSeries kSeries[] = {{"all", "Metric and inch", AllThreads},
                                              {"metric", "Metric", MetricThreads},
                                              {"inch", "Inch", InchThreads},
                                              {"worm", "Worm", WormThreads}};
    return kSeries;
}

namespace {

// The turns per inch of one start's pitch.
double PitchTpi(const ChartThread& thread) {
    if (!thread.worm)
        return thread.metric ? MetricToTpi(thread.size) : thread.size;
    // Module 1 is a pitch of 3.1416 mm, so 25.4 / 3.1416 gives about 8.085 TPI.
    if (thread.metric)
        return StoreDouble(CheckedDivide(kInchMm, CheckedMultiply(kPi, thread.size)));
    return StoreDouble(CheckedDivide(thread.size, kPi));
}

} // namespace

double ThreadTpi(const ChartThread& thread) {
    const double pitch = PitchTpi(thread);
    // A count of 0 or less is treated as a single start, which also keeps the division below from
    // a zero divisor.
    if (thread.starts <= 1)
        return pitch;
    return StoreDouble(CheckedDivide(Extended(pitch), Extended(thread.starts)));
}

// Works on its own copy of the list and replaces an earlier starts count rather than multiplying
// it.
std::vector<ChartThread> WithStarts(std::vector<ChartThread> threads, std::int32_t starts) {
    for (ChartThread& thread : threads)
        thread.starts = starts;
    return threads;
}

std::vector<ChartThread> ParseThreadList(std::string_view list) {
    // The keyword must match exactly, case and spaces included; other text is read as entries.
    for (const NamedSeries& series : NamedThreadSeries())
        if (list == series.keyword)
            return series.threads();

    std::vector<ChartThread> threads;
    std::string entry;
    bool open = false; // entry holds the start of an entry still waiting for its unit
    // With "1,25mm,11tpi" the piece "1" has no unit and leaves the entry open, "25mm" completes it
    // as "1,25mm", and "11tpi" starts afresh.
    for (const std::string_view piece : SplitAtCommas(list)) {
        if (open)
            entry += ',';
        else
            entry.clear();
        // An entry of nothing is no thread: said, rather than joined to the next entry.
        if (!open && piece.find_first_not_of(' ') == piece.npos)
            throw ThreadListError(kEmptyThreadEntry);
        // An empty piece inside an open entry is joined as well, so "1,,5mm" reaches ReadEntry
        // whole and ParseReal judges the number.
        entry += piece;
        bool metric = false;
        bool worm = false;
        open = UnitLength(entry, metric, worm) == 0;
        if (!open)
            threads.push_back(ReadEntry(entry));
    }
    // The error names the joined text: "11tpi,1,25" reports '1,25'.
    if (open)
        ReadEntry(entry); // throws: no unit
    return threads;
}

std::string ThreadText(const ChartThread& thread, char separator) {
    const char* unit =
        thread.worm ? (thread.metric ? " mod" : " DP") : (thread.metric ? " mm" : " TPI");
    return FormatGeneral(thread.size, separator) + unit;
}

// The units are spelled as UnitLength looks for them, so ParseThreadList can find where the entry
// ends. The starts are not written.
std::string ThreadEntry(const ChartThread& thread) {
    const char* unit =
        thread.worm ? (thread.metric ? "mod" : "dp") : (thread.metric ? "mm" : "tpi");
    return FormatGeneral(thread.size, '.') + unit;
}

} // namespace morrick
