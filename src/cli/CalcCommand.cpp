/*
 * Parses the calculation's options, then either prints the help or version text or runs the gear
 * train search, with results and messages on separate descriptors. A command line that cannot be
 * parsed ends the command before any output buffer exists. Everything else happens in the lambda
 * given to WithResults, whose buffer the help texts and the result writers share. RunCalculation
 * reports trouble by throwing Failure, which the lambda turns into a message and an exit status.
 */
#include "CalcCommand.h"

#include "ExitStatus.h"
#include "LatheFiles.h"
#include "Options.h"
#include "ResultOutput.h"

#include <string>

namespace morrick {

namespace {

// The help is written in pieces: this head, the lead options, the thread options below, the lathe
// options and the tail. The lead and lathe pieces are shared with chart and suggest, which take a
// list of threads in place of the single one.
constexpr std::string_view kHelpHead =
    "Usage: threadcalc [options]\n"
    "Lists every compound and simple change-gear train, with every gearbox ratio,\n"
    "that cuts the thread wanted within the pitch error allowed: the lines\n"
    "\"Press to calculate\" gives. Numbers are typed as in the windows' fields, with\n"
    "the locale's decimal separator.\n"
    "\n";

constexpr std::string_view kThreadOptionsHelp =
    "  --thread TEXT      thread wanted, turns per inch (default 12)\n"
    "  --metric-thread    the thread is given as its pitch in mm\n";

constexpr std::string_view kHelpTail =
    "  --csv              one CSV row per train instead of the result lines\n"
    "  -h, --help         show this help\n"
    "  -V, --version      show the version\n"
    "\n"
    "Example: threadcalc --lead 8 --thread 13.33 --gears 40,50,20,60 --ratios 1\n"
    "\n"
    "  threadcalc chart [options]     the best train for each standard thread,\n"
    "                                 one per row\n"
    "  threadcalc suggest [options]   the one extra change gear that cuts the most\n"
    "                                 threads more\n"
    "  threadcalc fit [options]       whether a train can be mounted on the banjo,\n"
    "                                 and how\n"
    "  threadcalc cuts [options]      what a train cuts at each gearbox setting;\n"
    "                                 each has its own --help\n"
    "\n"
    "Exit status: 0 done; 1 the calculation stopped on an error, shown on standard\n"
    "error after the lines found so far; 2 the command line was not understood.\n";

// The GNU form: the program and its package, then the licence.
constexpr std::string_view kVersionText =
    "threadcalc (MorrickP) " MORRICK_VERSION "\n"
    "Copyright (C) 2026 The MorrickP authors\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The calculation of the options, in the windows' order: the gear set file and the ratio file's
// count line are read first, as the main window loads them at start-up, then the fields are
// converted and the search writes to out. Throws Failure.
void RunCalculation(const CalcOptions& options, OutputBuffer& out, int errFd) {
    // The lathe is read before anything is written, so input that fails here leaves no CSV header
    // behind. The input below is a reference into this object, which must therefore outlive the
    // search.
    const Lathe lathe = ReadLathe(options.lathe);
    NoteLeadscrew(errFd, options.lathe, lathe);
    const TCalcInput& input = lathe.input;
    if (options.csv) {
        CsvTrainWriter rows(out, input.metricThread);
        rows.WriteHeader();
        FindGearTrains(input, rows);
    } else {
        ResultTextWriter text(out);
        // On a fault this search hands over the lines it has before it throws, so they are already
        // with the writer when the caller reports the failure.
        FindGearTrains(input, options.lathe.fields.separator, text, "\n");
    }
}

} // namespace

int RunCalcCommand(std::span<const std::string_view> args, int outFd, int errFd, char separator) {
    CalcOptions options;
    try {
        options = ParseCalcOptions(args, separator);
    } catch (const UsageError& error) {
        return UsageFailure(errFd, error.what(), kCalcUsage);
    }

    return WithResults(outFd, errFd, [&](OutputBuffer& out) {
        switch (options.action) {
        case Action::Help:
            out.Write(kHelpHead);
            out.Write(kLeadOptionsHelp);
            out.Write(kThreadOptionsHelp);
            out.Write(kLatheOptionsHelp);
            out.Write(kHelpTail);
            break;
        case Action::Version:
            out.Write(kVersionText);
            break;
        case Action::Calculate:
            try {
                RunCalculation(options, out, errFd);
            } catch (const Failure& failure) {
                // The results go out before the message, so that where both streams share a
                // terminal the error follows the lines found so far.
                out.Flush();
                WriteMessage(errFd, FailureMessage(failure) + "\n");
                return kExitFailure;
            }
            break;
        }
        return kExitDone;
    });
}

} // namespace morrick
