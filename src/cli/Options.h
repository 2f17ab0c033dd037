// The command line of threadcalc: options are read into a plain struct through a table per
// command, which the C library's getopt_long parses by the GNU rules.
#pragma once

#include "LatheFiles.h"
#include "threads/Drift.h"
#include "threads/ThreadSeries.h"

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// A command line the program cannot act on (unknown option, missing value, too many gears...).
// Reported with the short usage and exit status 2; nothing has been read or calculated then.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// One option of a command: a flag ("--csv") or an option with a value ("--lead 8" or
// "--lead=8"). The value of "--name VALUE" is the next argument whatever it holds, so
// "--gears -1,40" gives the gear texts "-1" and "40". A flag may also have a one-letter form
// ("-h").
struct OptionSpec {
    std::string_view name; // without the leading "--"
    bool takesValue = false;
    std::function<void(std::string_view value)> apply; // value is empty for a flag
    char letter = 0;                                   // the "-x" form of a flag, or 0
};

// Applies the arguments to their options in order; a later option overrides an earlier one. By
// the GNU rules: "--" ends the options, a long option may be shortened to any unambiguous start
// ("--max" for "--max-error"), one-letter flags may be grouped ("-hV"). Throws UsageError for an
// unknown or ambiguous option (naming the nearest known one when there is one), a missing value,
// a value given to a flag and any argument that is not an option (the command takes none).
void ParseOptions(std::span<const std::string_view> args, std::span<const OptionSpec> options);

// Of the names, the one nearest to the text when it is near enough to be what was meant: at most
// one letter in three added, dropped, changed or two swapped ("versoin" for "version"); the first
// of equally near names; "" when none is.
std::string_view NearestName(std::string_view text, std::span<const std::string_view> names);

// The help lines of the options every command reads the lathe with: the leadscrew, then (after
// the main command's thread options) the error accepted, the change gears and the gearbox.
inline constexpr std::string_view kLeadOptionsHelp =
    "  --lead TEXT        leadscrew, turns per inch (default: the leadscrew\n"
    "                     banjo.txt states, else 8)\n"
    "  --metric-lead      the leadscrew is given as its pitch in mm\n";
inline constexpr std::string_view kLatheOptionsHelp =
    "  --max-error TEXT   largest pitch error accepted, in percent (default 1)\n"
    "  --gears LIST       teeth of the change gears, comma separated, up to 24;\n"
    "                     0 for none (default: the gear set in spurlist.txt)\n"
    "  --count TEXT       how many gearbox ratios to use (default: the first line\n"
    "                     of quickbox.txt, or how many --ratios lists)\n"
    "  --ratios LIST      gearbox ratios, comma separated, up to 40, always with\n"
    "                     \".\" (default: the ratios in quickbox.txt; with this no\n"
    "                     file is read)\n";

// The help lines of the train a command is given (fit, cuts).
inline constexpr std::string_view kTrainOptionsHelp =
    "  --driven LIST      the driven gears' teeth, one to three, comma separated\n"
    "  --driver LIST      the driver gears' teeth, as many as driven\n";

enum class Action { Calculate, Help, Version };

// What the calculation of threadcalc reads: the window's field texts, and where the gears, the
// ratio count and the ratios come from.
struct CalcOptions {
    Action action = Action::Calculate;
    LatheSource lathe; // gears, ratioCount and ratios hold option texts only when given
    bool csv = false;
};

// Reads the options of the calculation (the arguments after the program name). Each command's
// options carry the user's decimal separator in lathe.fields.separator: the option texts are read
// with it (ParseReal) and the results written with it.
CalcOptions ParseCalcOptions(std::span<const std::string_view> args, char separator);

// What "threadcalc chart" and "threadcalc suggest" read: the calculation's inputs except the
// thread, which comes from the thread list, one search per thread.
struct ChartOptions {
    CalcOptions inputs; // the thread fields are not used; action is Calculate or Help
    std::vector<ChartThread> threads = AllThreads();
    // suggest: the tooth counts tried, each in turn added to the gear set
    std::int32_t fewestTeeth = 12;
    std::int32_t mostTeeth = 127;
    bool json = false; // chart: the rows as JSON (ChartJson)
    // chart: the length each row's drift is measured over; none: each thread's own
    std::optional<DriftLength> driftOver;
    std::int32_t starts = 1; // --starts: set on every thread of the list
    // chart: of the trains within the error, those that walk down the chart with the fewest gear
    // changes (ChooseFewestChanges)
    bool fewestChanges = false;
};

// The largest gear suggest tries: a range up to it takes a few minutes, not days.
inline constexpr std::int32_t kMostTeethTried = 1000;

// Reads the options of "threadcalc chart", or with teeth of "threadcalc suggest" (the arguments
// after the subcommand). --teeth FROM..TO: two numbers read as gear fields, 2 <= FROM <= TO <=
// 1000. The banjo trains must fit: --banjo FILE, else banjo.txt when there is one; none with
// --no-fit, wherever it stands. Without teeth (the chart), --over LENGTH (ParseDriftLength),
// --json and --fewest-changes. --starts N (ReadStarts) gives every thread of the list N starts,
// wherever it stands.
ChartOptions ParseChartOptions(std::span<const std::string_view> args, bool teeth, char separator);

// What "threadcalc fit" reads: one train, the banjo's geometry file, and the gear set a simple
// train takes its idler from.
struct FitOptions {
    Action action = Action::Calculate; // Calculate or Help
    std::vector<std::int32_t> driven;  // one gear for a simple train, two or three else
    std::vector<std::int32_t> driver;  // as many as driven
    LatheSource lathe;       // the banjo file (required), and the gear set of a simple train
    bool json = false;       // the mountings as JSON (MountingJson) instead of text
    std::int32_t starts = 0; // --starts: how the train indexes them; 0 when not asked
};

// Reads the options of "threadcalc fit": --driven LIST and --driver LIST (teeth as gear fields,
// 2 or more), --banjo FILE, --gears LIST, --json, --starts N.
FitOptions ParseFitOptions(std::span<const std::string_view> args, char separator);

// The value of --starts: a whole number read as a gear field, from 1 to kMostStarts. Throws
// UsageError naming the value: "--starts '0': a thread has at least 1 start".
std::int32_t ReadStarts(std::string_view text);

// What "threadcalc cuts" reads: one train, and the leadscrew and gearbox it is worked out on.
struct CutsOptions {
    Action action = Action::Calculate; // Calculate or Help
    std::vector<std::int32_t> driven;  // one gear for a simple train, two or three else
    std::vector<std::int32_t> driver;  // as many as driven
    LatheSource lathe;                 // the leadscrew, the gearbox's ratios; no gear set read
    std::int32_t starts = 1;           // --starts: the lead cut is shared among them
};

// Reads the options of "threadcalc cuts": --driven LIST and --driver LIST as for fit, --lead,
// --metric-lead, --count and --ratios as for the calculation, --starts N (ReadStarts).
CutsOptions ParseCutsOptions(std::span<const std::string_view> args, char separator);

} // namespace morrick
