#include "Threadcalc.h"

#include "ChartCommands.h"
#include "DataFile.h"
#include "Failure.h"
#include "GearFiles.h"
#include "NumberText.h"

#include <algorithm>
#include <clocale>
#include <cstring>

namespace morrick {

namespace {

constexpr std::string_view kUsage = "Usage: threadcalc [options]\n"
                                    "Try 'threadcalc --help' for the options.\n";

constexpr std::string_view kHelpHead =
    "Usage: threadcalc [options]\n"
    "Lists every compound and simple change-gear train, with every gearbox ratio, that cuts\n"
    "the thread wanted within the pitch error allowed: the lines \"Press to calculate\" gives.\n"
    "Numbers are typed as in the windows' fields, with the locale's decimal separator.\n"
    "\n";

constexpr std::string_view kThreadOptionsHelp =
    "  --thread TEXT      thread wanted, turns per inch (default 12)\n"
    "  --metric-thread    the thread is given as its pitch in mm\n";

constexpr std::string_view kHelpTail =
    "  --csv              one CSV row per train instead of the result lines\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "Example: threadcalc --lead 8 --thread 13.33 --gears 40,50,20,60 --ratios 1\n"
    "\n"
    "  threadcalc chart [options]     the best train for each standard thread, one per row\n"
    "  threadcalc suggest [options]   the one extra change gear that cuts the most threads\n"
    "                                 more; each has its own --help\n"
    "\n"
    "Exit status: 0 done; 1 the calculation stopped on an error, shown on standard error\n"
    "after the lines found so far; 2 the command line was not understood.\n";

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

TCalcInput ReadCalcInput(const CalcOptions& options) {
    CalcFields fields = options.fields;
    if (!options.gearsGiven)
        LoadGearFields([&](int slot, std::string_view text) { fields.gears[slot] = text; });
    if (!options.countGiven && !options.ratios)
        LoadRatioFields([&](std::string_view text) { fields.ratioCount = text; },
                        [](int, std::string_view) {});

    // Nothing is on the output yet, so the results area's clearing has nothing to do.
    return options.ratios ? CollectCalcInput(
                                fields, [] {}, RatioListLoader(*options.ratios))
                          : CollectCalcInput(fields, [] {});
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

int RunThreadcalc(std::span<const std::string_view> args, int outFd, int errFd) {
    if (!args.empty() && (args[0] == "chart" || args[0] == "suggest"))
        return RunChartCommand(args[0], args.subspan(1), outFd, errFd);

    CalcOptions options;
    try {
        options = ParseCalcOptions(args);
    } catch (const UsageError& error) {
        WriteAll(errFd, "threadcalc: " + std::string(error.what()) + "\n" + std::string(kUsage));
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
                WriteAll(errFd, ErrorBoxText(failure.what()) + "\n");
                return kExitFailure;
            }
            break;
        }
        out.Flush();
    } catch (const OutputError& error) {
        WriteAll(errFd,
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
