/*
 * Runs the chart and suggest subcommands, which share their option parser, lathe reading, most of
 * their help and their error reporting. RunChartCommand parses the options first, then works
 * inside WithResults: it prints help, or reads the lathe and passes it to RunChart or RunSuggest.
 * Faults arrive in two ways, as a message returned by RunChart or as a thrown Failure, and both
 * end in one string that decides the exit status. Results go to the output buffer, while progress
 * and messages go to the error descriptor.
 */
#include "ChartCommands.h"

#include "ChartJson.h"
#include "ChartOutput.h"
#include "ExitStatus.h"
#include "LatheFiles.h"
#include "NumberText.h"
#include "Options.h"
#include "Portable.h"
#include "ResultOutput.h"
#include "SuggestOutput.h"
#include "chart/FewestChanges.h"

#include <string>
#include <unistd.h>

namespace morrick {

namespace {

// This piece and the two after it are printed for both subcommands, so their wording has to hold
// for chart as well as for suggest.
constexpr std::string_view kThreadsOptionHelp =
    "  --threads LIST     metric: the ISO pitches from 0.2 to 6 mm; inch: the\n"
    "                     unified, Whitworth and pipe TPIs from 4 to 80; all: both\n"
    "                     (the default); worm: the modules from 0.5 to 4 and the\n"
    "                     diametral pitches from 8 to 64; a family of named\n"
    "                     threads: metric-coarse, metric-fine, unc, unf, unef, bsw,\n"
    "                     bsf, ba, bsp, npt; or entries such as\n"
    "                     1.25mm,11tpi,1.5mod,20dp (an entry ends with its unit, so\n"
    "                     under a locale with decimal commas 1,25mm,11tpi is 1.25 mm\n"
    "                     and 11 TPI) and thread names such as M10,M10x1.25,\n"
    "                     1/4-20 UNC,#10-32 UNF,1/2 BSW,2BA,3/4 BSP,1/2 NPT\n";

constexpr std::string_view kStartsOptionHelp =
    "  --starts N         threads of N starts (1 to 100): each train cuts the lead,\n"
    "                     N x pitch; of trains of equal error, one whose driver\n"
    "                     shaft gear's teeth divide by N comes first, so that the\n"
    "                     starts can be indexed with it (Index column)\n";

constexpr std::string_view kFitOptionsHelp =
    "  --banjo FILE       only trains that can be mounted on the banjo of FILE count\n"
    "                     (default: banjo.txt, when there is one)\n"
    "  --no-fit           every train counts, whatever banjo.txt says\n";

constexpr std::string_view kChartHelp =
    "Usage: threadcalc chart [options]\n"
    "For each thread of the list, the best of every train the gears and gearbox can\n"
    "make (not only those \"Press to calculate\" lists): the smallest error, then a\n"
    "simple train before a compound one, then the first in the calculation's order.\n"
    "One row per thread: driven and driver gears, the gearbox setting and ratio, the\n"
    "value cut and its error (cut to 5 characters, as the result lines show them),\n"
    "or \"none within N %\" and the nearest train outside the error. A max error of\n"
    "0 gives the exact trains. The gearbox setting is the word after the ratio on\n"
    "its line of quickbox.txt (\"0.5 B3\" gives B3), else the ratio slot's number.\n"
    "With a banjo, a better train that cannot be mounted is named, with the reason.\n"
    "Numbers are typed as in the windows' fields, with the locale's decimal\n"
    "separator.\n"
    "\n";

constexpr std::string_view kChartOptionsTail =
    "  --json             each thread's train and its mountings on the banjo as JSON\n"
    "                     (as threadcalc fit --json gives them)\n"
    "  --over LENGTH      the drift of each row's train (how far the cut thread runs\n"
    "                     from the wanted one) over LENGTH: 50mm, 2in (default: 100\n"
    "                     mm for a thread in mm, 1 in for one in TPI); in mm for a\n"
    "                     thread in mm, in thou for one in TPI\n"
    "  --fewest-changes   of the trains within the error (that fit), the ones that\n"
    "                     walk down the chart with the fewest gear changes (gearbox\n"
    "                     lever moves are free; ties go to the smaller total error);\n"
    "                     the count comes first (\"23 gear changes\")\n"
    "  --csv              CSV rows instead of the text chart, numbers in full with\n"
    "                     \".\"\n"
    "  -h, --help         show this help\n"
    "\n"
    "Example: threadcalc chart --threads metric > chart.txt\n"
    "\n"
    "Exit status: 0 done; 1 an input could not be read (error on standard error),\n"
    "or a thread's search stopped on an arithmetic fault: its row shows the fault,\n"
    "the other rows are still worked out; 2 the command line was not understood.\n";

constexpr std::string_view kSuggestHelp =
    "Usage: threadcalc suggest [options]\n"
    "Which one extra change gear would cut the most threads of the chart that the\n"
    "gear set cannot cut within the error. Each tooth count is tried in turn in the\n"
    "first unused gear slot; the ten best are shown, ranked by threads gained, then\n"
    "by threads gained that are cut exactly, then by fewer teeth, each with the\n"
    "threads it adds (* those cut exactly).\n"
    "\n";

constexpr std::string_view kSuggestOptionsTail =
    "  --teeth FROM..TO   the tooth counts tried (default 12..127)\n"
    "  --csv              CSV rows instead of the text, thread lists as --threads\n"
    "                     entries\n"
    "  -h, --help         show this help\n"
    "\n"
    "Example: threadcalc suggest --threads metric --teeth 20..130\n"
    "\n"
    "Exit status: 0 done; 1 an input could not be read, every gear slot holds a gear\n"
    "or a search stopped on an arithmetic fault (error on standard error); 2 the\n"
    "command line was not understood.\n";

// Built at run time because the command's name appears twice: "suggest" gives "Usage: threadcalc
// suggest [options]" and, on the next line, "Try 'threadcalc suggest --help' for the options."
std::string Usage(std::string_view command) {
    return "Usage: threadcalc " + std::string(command) + " [options]\nTry 'threadcalc " +
           std::string(command) + " --help' for the options.\n";
}

// The chart's rows on out; returns the first fault's message, or "".
std::string RunChart(const ChartOptions& options, const Lathe& lathe, OutputBuffer& out) {
    // All rows are worked out before the first is written. The text chart needs this, since its
    // column widths are measured over the whole set, and so does the count of gear changes, which
    // is taken down the chart.
    const std::vector<ChartRow> rows =
        WorkOutChart(lathe, {options.threads, options.driftOver, options.fewestChanges});
    // Stays empty unless the fewest changes were asked for, which is different from a count of 0:
    // an empty value leaves the count out of the JSON and the text altogether, while 0 would still
    // be shown.
    std::optional<std::int32_t> changes;
    if (options.fewestChanges)
        changes = GearChanges(rows);
    const std::string& maxError = options.inputs.lathe.fields.maxError;
    // JSON is tested first, so it takes precedence over CSV when both are set. Neither of these
    // forms is passed the locale's separator; the text chart below is, because people read it in
    // the locale's own form.
    if (options.json) {
        out.WriteLine(ChartJson(rows, lathe, maxError, changes));
    } else if (options.inputs.csv) {
        WriteChartCsv(rows, maxError, out);
    } else {
        if (changes)
            out.WriteLine(GearChangesText(*changes));
        WriteChartText(rows, maxError, options.inputs.lathe.fields.separator, out,
                       options.driftOver);
    }
    // Looked at after the writing, so a faulty row never keeps the others from being shown. If the
    // third and the seventh row hold faults, the third one's message is returned and the seventh's
    // appears in its row alone. A thread that merely has no train within the error does not count
    // unless its fault text is set.
    for (const ChartRow& row : rows)
        if (!row.fault.empty())
            return ErrorMessage(row.fault);
    return {};
}

void RunSuggest(const ChartOptions& options, const Lathe& lathe, OutputBuffer& out, int errFd) {
    // Progress is drawn on the error descriptor, so results sent to a file or a pipe do not
    // contain it. The writer is also told whether that descriptor is a terminal.
    ProgressLine progress(errFd, IsTerminal(errFd));
    const Suggestion suggestion =
        SuggestGear(lathe, options.threads, options.fewestTeeth, options.mostTeeth,
                    [&](int tried, int total) { progress.Update(tried, total); });
    // The progress line is finished before the first result is written, as both may appear on the
    // same terminal.
    progress.Finish();
    if (options.inputs.csv)
        WriteSuggestionCsv(suggestion, options.threads, out);
    else
        WriteSuggestionText(suggestion, options.threads, options.inputs.lathe.fields.maxError,
                            options.fewestTeeth, options.mostTeeth,
                            options.inputs.lathe.fields.separator, out);
}

} // namespace

int RunChartCommand(std::string_view command, std::span<const std::string_view> args, int outFd,
                    int errFd, char separator) {
    // Any word other than "suggest" runs as the chart, so the caller has to pass one of the two
    // names. The word itself is used again in the usage text.
    const bool suggest = command == "suggest";
    ChartOptions options;
    try {
        options = ParseChartOptions(args, suggest, separator);
    } catch (const UsageError& error) {
        return UsageFailure(errFd, error.what(), Usage(command));
    }

    return WithResults(outFd, errFd, [&](OutputBuffer& out) {
        // Help returns before the lathe is read, so it can be shown even when an input file is
        // missing or cannot be parsed.
        if (options.inputs.action == Action::Help) {
            out.Write(suggest ? kSuggestHelp : kChartHelp);
            out.Write(kLeadOptionsHelp);
            out.Write(kLatheOptionsHelp);
            out.Write(kThreadsOptionHelp);
            out.Write(kStartsOptionHelp);
            out.Write(kFitOptionsHelp);
            out.Write(suggest ? kSuggestOptionsTail : kChartOptionsTail);
            return kExitDone;
        }
        // Empty means success. RunChart fills it by returning a message after its rows are
        // written; a Failure from reading the lathe or from either subcommand fills it in the
        // handler. RunSuggest writes nothing until its search has ended, so a fault during that
        // search leaves no partial ranking.
        std::string fault;
        try {
            const Lathe lathe = ReadLathe(options.inputs.lathe);
            NoteLeadscrew(errFd, options.inputs.lathe, lathe);
            if (suggest)
                RunSuggest(options, lathe, out, errFd);
            else
                fault = RunChart(options, lathe, out);
        } catch (const Failure& failure) {
            fault = FailureMessage(failure);
        }
        if (fault.empty())
            return kExitDone;
        // For a chart with a faulty row the buffer may still hold finished rows, and flushing
        // first puts them ahead of the message. The status is then 1 although the other rows are
        // complete, so a script has to read the rows to tell which thread failed.
        out.Flush();
        WriteMessage(errFd, fault + "\n");
        return kExitFailure;
    });
}

} // namespace morrick
