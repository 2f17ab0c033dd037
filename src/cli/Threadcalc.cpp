/*
 * Picks the command from the first argument and returns the exit status of the function that runs
 * it. Named commands get the arguments after their name; the calculation gets them all.
 */
#include "Threadcalc.h"

#include "CalcCommand.h"
#include "ChartCommands.h"
#include "CutsCommand.h"
#include "ExitStatus.h"
#include "FitCommand.h"
#include "Options.h"
#include "ShownText.h"

#include <algorithm>
#include <string>

namespace morrick {

namespace {

// The commands after the program's name.
constexpr std::string_view kCommands[] = {"chart", "suggest", "fit", "cuts"};

} // namespace

int RunThreadcalc(std::span<const std::string_view> args, int outFd, int errFd, char separator) {
    if (!args.empty() && args[0] == "cuts")
        return RunCutsCommand(args.subspan(1), outFd, errFd, separator);
    if (!args.empty() && args[0] == "fit")
        return RunFitCommand(args.subspan(1), outFd, errFd, separator);
    // "cuts" and "fit" have returned above, so only "chart" and "suggest" match here; the name is
    // passed on to tell them apart.
    if (!args.empty() &&
        std::find(std::begin(kCommands), std::end(kCommands), args[0]) != std::end(kCommands))
        return RunChartCommand(args[0], args.subspan(1), outFd, errFd, separator);
    // A first argument that is not an option names a command.
    if (!args.empty() && !args[0].starts_with('-')) {
        // "chrt" is one letter short of "chart", so that is offered; with nothing near, the
        // message ends after the quoted word.
        const std::string_view nearest = NearestName(args[0], kCommands);
        return UsageFailure(
            errFd,
            "unknown command " + QuotedText(args[0]) +
                (nearest.empty() ? "" : "; did you mean " + std::string(nearest) + "?"),
            kCalcUsage);
    }
    // Reached with no arguments or with a leading option.
    return RunCalcCommand(args, outFd, errFd, separator);
}

} // namespace morrick
