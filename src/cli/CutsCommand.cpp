/*
 * Turns the command's arguments into a train and a lathe, lets TrainCuts work out one entry per
 * gearbox setting, and writes these as an aligned table. RunCutsCommand parses before it sets up
 * the results, and reads and calculates before it writes a row, so a failure in any of those steps
 * puts nothing on outFd. Results pass through the buffer WithResults owns; messages go straight to
 * errFd.
 */
#include "CutsCommand.h"

#include "ChartOutput.h"
#include "ExitStatus.h"
#include "LatheFiles.h"
#include "NumberText.h"
#include "Options.h"
#include "TypedTrain.h"
#include "threads/Indexing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morrick {

namespace {

constexpr std::string_view kCutsHelp =
    "Usage: threadcalc cuts --driven LIST --driver LIST [options]\n"
    "What a change-gear train cuts at each setting of the gearbox: the pitch in mm\n"
    "and in TPI, worked out as the calculation works out a train, and the named\n"
    "thread nearest to it (ISO metric, unified, Whitworth, BSF, BA and pipe\n"
    "threads) with the pitch error against it. The gearbox setting is the word\n"
    "after the ratio on its line of quickbox.txt, else the ratio slot's number.\n"
    "\n";

// The gearbox's lines of the lathe's options: --count and --ratios.
constexpr std::string_view kGearboxOptionsHelp =
    kLatheOptionsHelp.substr(kLatheOptionsHelp.find("  --count"));

constexpr std::string_view kCutsHelpTail =
    "  --starts N         a thread of N starts (1 to 100): the train cuts the lead,\n"
    "                     so the pitch is lead / N; also say how the first driver,\n"
    "                     on the driver shaft, indexes them, N dividing its teeth\n"
    "  -h, --help         show this help\n"
    "\n"
    "Example: threadcalc cuts --driven 40,50 --driver 20,60\n"
    "\n"
    "Exit status: 0 done; 1 an input could not be read (error on standard error);\n"
    "2 the command line was not understood.\n";

constexpr std::string_view kCutsUsage =
    "Usage: threadcalc cuts --driven LIST --driver LIST [options]\n"
    "Try 'threadcalc cuts --help' for the options.\n";

} // namespace

void WriteTrainCuts(const Train& train, std::span<const TrainCut> cuts, std::int32_t starts,
                    char separator, OutputBuffer& out) {
    // All the rows are gathered before any is written, because WriteAligned needs the widest cell
    // of each column first. The index line follows for 2 starts or more; a single start has
    // nothing to index.
    out.WriteLine(TrainTitle(train));
    std::vector<std::vector<std::string>> rows;
    for (const TrainCut& cut : cuts)
        rows.push_back(TrainCutCells(cut, separator));
    WriteAligned(TrainCutHeadings(), rows, out);
    // Without a banjo the first driver given is the one on the driver shaft.
    if (starts > 1)
        out.WriteLine(IndexLine(IndexGear(train, nullptr), starts));
}

int RunCutsCommand(std::span<const std::string_view> args, int outFd, int errFd, char separator) {
    CutsOptions options;
    try {
        options = ParseCutsOptions(args, separator);
    } catch (const UsageError& error) {
        return UsageFailure(errFd, error.what(), kCutsUsage);
    }

    return WithResults(outFd, errFd, [&](OutputBuffer& out) {
        // Help must be answered before TrainOf: ParseCutsOptions returns early for it, without
        // CheckTrainGears, so driven and driver may be empty here.
        if (options.action == Action::Help) {
            out.Write(kCutsHelp);
            out.Write(kTrainOptionsHelp);
            out.Write(kLeadOptionsHelp);
            // This piece runs from "--count" to the end of kLatheOptionsHelp, so an option added
            // there after --count shows up in this help too.
            out.Write(kGearboxOptionsHelp);
            out.Write(kCutsHelpTail);
            return kExitDone;
        }
        const Train train = TrainOf(options.driven, options.driver);
        std::vector<TrainCut> cuts;
        // TrainCuts stands inside the try as well, so a figure that fails to work out ends like an
        // unreadable file, with status 1.
        try {
            const Lathe lathe = ReadLathe(options.lathe);
            NoteLeadscrew(errFd, options.lathe, lathe);
            cuts = TrainCuts(train, lathe.input, lathe.gearboxSettings, options.starts);
        } catch (const Failure& failure) {
            WriteMessage(errFd, FailureMessage(failure) + "\n");
            return kExitFailure;
        }
        WriteTrainCuts(train, cuts, options.starts, options.lathe.fields.separator, out);
        return kExitDone;
    });
}

} // namespace morrick
