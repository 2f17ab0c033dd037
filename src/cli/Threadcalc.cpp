#include "Threadcalc.h"

#include "ChartCommands.h"
#include "DataFile.h"
#include "Failure.h"
#include "FitCommand.h"
#include "GearFiles.h"
#include "NumberText.h"
#include "ResultText.h"

#include <algorithm>
#include <clocale>
#include <cstring>

namespace morrick {

namespace {

constexpr std::string_view kUsage = "Usage: threadcalc [options]\n"
                                    "Try 'threadcalc --help' for the options.\n";

// The commands after the program's name; without one, threadcalc lists the trains for a thread.
constexpr std::string_view kCommands[] = {"chart", "suggest", "fit"};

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
    "                                 and how; each has its own --help\n"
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

} // namespace

RatioLoader RatioListLoader(std::vector<std::string> ratioTexts) {
    return [texts = std::move(ratioTexts)](std::string_view countText) {
        TRatioSet set;
        set.count = std::min(ParseInteger(countText), kRatioSlots);
        for (int slot = 1; slot <= set.count; ++slot)
            set.ratio[slot] = static_cast<std::size_t>(slot) <= texts.size()
                                  ? ConvertRatioToken(texts[slot - 1])
                                  : 0.0;
        return set;
    };
}

namespace {

// Runs a step that reads a data file, or converts a text that came from one; its failure is
// then the file's.
template <class Step> auto FromFile(const char* file, Step step) {
    try {
        return step();
    } catch (const Failure& failure) {
        throw DataFileFailure(failure, file);
    }
}

} // namespace

TCalcInput ReadCalcInput(const CalcOptions& options, LeverWords* levers) {
    CalcFields fields = options.fields;
    if (!options.gearsGiven)
        FromFile(kGearSetFile, [&] {
            LoadGearFields([&](int slot, std::string_view text) { fields.gears[slot] = text; });
        });
    const bool countFromFile = !options.countGiven && !options.ratios;
    if (countFromFile)
        FromFile(kRatioFile, [&] {
            LoadRatioFields([&](std::string_view text) { fields.ratioCount = text; },
                            [](int, std::string_view) {});
        });

    const RatioLoader fileRatios = [countFromFile, levers](std::string_view count) {
        // The count is converted before the file is opened; a --count that is no number is the
        // option's failure, not the file's.
        if (!countFromFile)
            static_cast<void>(ParseInteger(count));
        return FromFile(kRatioFile, [&] {
            return levers != nullptr ? LoadRatioValuesAndLevers(count, *levers)
                                     : LoadRatioValues(count);
        });
    };
    try {
        // Nothing is on the output yet, so the results area's clearing has nothing to do.
        return CollectCalcInput(
            fields, [] {}, options.ratios ? RatioListLoader(*options.ratios) : fileRatios);
    } catch (const GearFieldFailure& failure) {
        if (options.gearsGiven)
            throw;
        throw DataFileFailure(failure, kGearSetFile);
    }
}

void RunCalculation(const CalcOptions& options, OutputBuffer& out) {
    const TCalcInput input = ReadCalcInput(options);
    if (options.csv) {
        CsvTrainWriter rows(out, input.metricThread);
        rows.WriteHeader();
        FindGearTrains(input, rows);
    } else {
        ResultTextWriter text(out);
        FindGearTrains(input, text, "\n");
    }
}

std::string FailureMessage(const Failure& failure) {
    const auto* fromFile = dynamic_cast<const DataFileFailure*>(&failure);
    return fromFile != nullptr
               ? ErrorMessage(fromFile->file() + ": " + ErrorBoxText(failure.message()))
               : ErrorMessage(ErrorBoxText(failure.message()));
}

std::string ErrorMessage(std::string_view boxText) {
    return "threadcalc: " + std::string(boxText);
}

int RunThreadcalc(std::span<const std::string_view> args, int outFd, int errFd) {
    if (!args.empty() && args[0] == "fit")
        return RunFitCommand(args.subspan(1), outFd, errFd);
    if (!args.empty() && std::ranges::find(kCommands, args[0]) != std::end(kCommands))
        return RunChartCommand(args[0], args.subspan(1), outFd, errFd);

    CalcOptions options;
    try {
        // A first argument that is not an option names a command.
        if (!args.empty() && !args[0].starts_with('-')) {
            const std::string_view nearest = NearestName(args[0], kCommands);
            throw UsageError(
                "unknown command '" + std::string(args[0]) + "'" +
                (nearest.empty() ? "" : "; did you mean " + std::string(nearest) + "?"));
        }
        options = ParseCalcOptions(args);
    } catch (const UsageError& error) {
        WriteMessage(errFd,
                     "threadcalc: " + std::string(error.what()) + "\n" + std::string(kUsage));
        return kExitUsage;
    }

    OutputBuffer out(outFd);
    try {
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
                RunCalculation(options, out);
            } catch (const Failure& failure) {
                out.Flush();
                WriteMessage(errFd, FailureMessage(failure) + "\n");
                return kExitFailure;
            }
            break;
        }
        out.Flush();
    } catch (const OutputError& error) {
        WriteMessage(errFd,
                     "threadcalc: cannot write the results: " + std::string(error.what()) + "\n");
        return kExitFailure;
    }
    return kExitDone;
}

char UserDecimalSeparator() {
    char separator = '.';
    if (std::setlocale(LC_ALL, "") != nullptr) {
        const char* point = std::localeconv()->decimal_point;
        if (point != nullptr && point[0] != '\0' && point[1] == '\0')
            separator = point[0];
    }
    std::setlocale(LC_ALL, "C");
    return separator;
}

} // namespace morrick
