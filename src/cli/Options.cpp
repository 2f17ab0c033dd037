#include "Options.h"

#include "CommaText.h"
#include "Failure.h"
#include "NumberText.h"
#include "ShownText.h"
#include "threads/ThreadSeries.h"

#include <algorithm>
#include <getopt.h>

namespace morrick {

namespace {

// Values of getopt_long for the long options: the option's place in its table after this, above
// every one-letter option and getopt_long's own ':' and '?'.
constexpr int kFirstLongOption = 256;

// The edits that turn one text into the other: letters added, dropped or changed, and two
// neighbouring letters swapped, each counting one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[b.size()];
}

// ", did you mean --NAME?" for the nearest option name, or "".
std::string OptionHint(std::string_view name, std::span<const OptionSpec> options) {
    std::vector<std::string_view> names;
    for (const OptionSpec& option : options)
        names.push_back(option.name);
    const std::string_view nearest = NearestName(name, names);
    return nearest.empty() ? "" : "; did you mean --" + std::string(nearest) + "?";
}

// The usage error for an argument getopt_long did not take as a long option: "--name" or
// "--name=value" that is no option's name, or the start of several.
UsageError LongOptionError(std::string_view arg, std::span<const OptionSpec> options) {
    const std::string_view name = arg.substr(2, arg.find('=') - 2);
    std::string starting;
    for (const OptionSpec& option : options)
        if (!name.empty() && option.name.starts_with(name))
            starting += (starting.empty() ? " --" : ", --") + std::string(option.name);
    if (!starting.empty())
        return UsageError("option " + QuotedText("--" + std::string(name)) +
                          " is ambiguous:" + starting);
    return UsageError("unknown option " + QuotedText("--" + std::string(name)) +
                      OptionHint(name, options));
}

// getopt_long's tables for the options: each long option's name (the copies kept here) with
// kFirstLongOption plus its place as its value, and the one-letter options.
struct GetoptTables {
    std::vector<std::string> names;
    std::vector<option> longOptions;
    // "+": stop at the first argument that is not an option; ":": a missing value returns ':'.
    std::string letters = "+:";

    explicit GetoptTables(std::span<const OptionSpec> options) {
        names.reserve(options.size());
        for (std::size_t at = 0; at < options.size(); ++at) {
            names.emplace_back(options[at].name);
            longOptions.push_back({names.back().c_str(),
                                   options[at].takesValue ? required_argument : no_argument,
                                   nullptr, kFirstLongOption + static_cast<int>(at)});
            if (options[at].letter != 0)
                letters += options[at].letter;
        }
        longOptions.push_back({nullptr, 0, nullptr, 0});
    }
    // The long options point into names.
    GetoptTables(const GetoptTables&) = delete;
    GetoptTables& operator=(const GetoptTables&) = delete;
};

} // namespace

void ParseOptions(std::span<const std::string_view> args, std::span<const OptionSpec> options) {
    // getopt_long reads C strings after a program name; it keeps pointers into them while it
    // runs, so the copies live until the end.
    std::vector<std::string> texts{"threadcalc"};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(texts.size());

    const GetoptTables tables(options);
    // optind 0 starts getopt_long afresh: each command line is a new one. Its own messages are
    // off; the usage errors below say what went wrong.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int got = getopt_long(argc, argv.data(), tables.letters.c_str(),
                                    tables.longOptions.data(), nullptr);
        if (got == -1)
            break;
        if (got >= kFirstLongOption) {
            const OptionSpec& option = options[static_cast<std::size_t>(got - kFirstLongOption)];
            option.apply(option.takesValue ? std::string_view(optarg) : std::string_view());
        } else if (got == ':') {
            throw UsageError(
                "option '--" +
                std::string(options[static_cast<std::size_t>(optopt - kFirstLongOption)].name) +
                "' needs a value");
        } else if (got == '?' && optopt >= kFirstLongOption) {
            throw UsageError(
                "option '--" +
                std::string(options[static_cast<std::size_t>(optopt - kFirstLongOption)].name) +
                "' takes no value");
        } else if (got == '?' && optopt != 0) {
            throw UsageError("unknown option " +
                             QuotedText("-" + std::string(1, static_cast<char>(optopt))));
        } else if (got == '?') {
            // A long option's argument that is not one; getopt_long has gone past it.
            throw LongOptionError(argv[optind - 1], options);
        } else {
            const auto option = std::find_if(options.begin(), options.end(),
                                             [&](const OptionSpec& o) { return o.letter == got; });
            option->apply({});
        }
    }
    if (optind < argc)
        throw UsageError("unexpected argument " +
                         QuotedText(texts[static_cast<std::size_t>(optind)]));
}

std::string_view NearestName(std::string_view text, std::span<const std::string_view> names) {
    std::string_view nearest;
    std::size_t nearestDistance = 0;
    for (const std::string_view name : names) {
        const std::size_t longer = std::max(text.size(), name.size());
        // Texts of very different lengths are far apart, whatever they hold.
        const std::size_t lengthGap = longer - std::min(text.size(), name.size());
        if (lengthGap * 3 > longer)
            continue;
        const std::size_t distance = EditDistance(text, name);
        if (distance * 3 <= longer && (nearest.empty() || distance < nearestDistance)) {
            nearest = name;
            nearestDistance = distance;
        }
    }
    return nearest;
}

namespace {

// --gears LIST: the gear set in place of the gear set file.
OptionSpec GearsOption(LatheSource& o) {
    return {"gears", true, [&o](std::string_view list) {
                const std::vector<std::string_view> gears = SplitAtCommas(list);
                if (gears.size() > kGearSlots)
                    throw UsageError("--gears lists " + std::to_string(gears.size()) +
                                     " gears; a lathe's gear set has at most " +
                                     std::to_string(kGearSlots));
                for (int slot = 1; slot <= kGearSlots; ++slot)
                    o.fields.gears[slot] =
                        static_cast<std::size_t>(slot) <= gears.size() ? gears[slot - 1] : "0";
                o.gearsGiven = true;
            }};
}

// The options that say what the lathe is and how close a thread must be, shared by the
// calculation and the charts. A --count is kept aside until all options are read, since
// --ratios sets the count only when no --count is given.
std::vector<OptionSpec> InputOptions(CalcOptions& o, std::optional<std::string>& count) {
    const auto text = [](std::string& field) {
        return [&field](std::string_view value) { field = value; };
    };
    const auto flag = [](bool& set) { return [&set](std::string_view) { set = true; }; };
    return {
        {"lead", true,
         [&o](std::string_view value) {
             o.lathe.fields.lead = value;
             o.lathe.leadGiven = true;
         }},
        {"metric-lead", false,
         [&o](std::string_view) {
             o.lathe.fields.metricLead = true;
             o.lathe.leadGiven = true;
         }},
        {"max-error", true, text(o.lathe.fields.maxError)},
        GearsOption(o.lathe),
        {"count", true, [&count](std::string_view value) { count = value; }},
        {"ratios", true,
         [&o](std::string_view list) {
             const std::vector<std::string_view> ratios = SplitAtCommas(list);
             if (ratios.size() > kRatioSlots)
                 throw UsageError("--ratios lists " + std::to_string(ratios.size()) +
                                  " ratios; a gearbox has at most " + std::to_string(kRatioSlots));
             o.lathe.ratios.emplace(ratios.begin(), ratios.end());
         }},
        {"csv", false, flag(o.csv)},
        {"help", false, [&o](std::string_view) { o.action = Action::Help; }, 'h'},
    };
}

void SetRatioCount(LatheSource& o, const std::optional<std::string>& count) {
    if (count) {
        o.fields.ratioCount = *count;
        o.countGiven = true;
    } else if (o.ratios) {
        o.fields.ratioCount = std::to_string(o.ratios->size());
    }
}

// "FROM..TO", each read as a gear field is.
void ReadTeethRange(std::string_view range, std::int32_t& fewest, std::int32_t& most) {
    const std::string bad = "--teeth " + QuotedText(range) + ": ";
    const std::size_t dots = range.find("..");
    if (dots == range.npos)
        throw UsageError(bad + "give the range as FROM..TO, as in 12..127");
    try {
        fewest = ParseInteger(range.substr(0, dots));
        most = ParseInteger(range.substr(dots + 2));
    } catch (const Failure& failure) {
        throw UsageError(bad + failure.what());
    }
    if (fewest < 2)
        throw UsageError(bad + "a gear has at least 2 teeth");
    if (fewest > most)
        throw UsageError(bad + "FROM is above TO");
    if (most > kMostTeethTried)
        throw UsageError(bad + "gears of more than " + std::to_string(kMostTeethTried) +
                         " teeth are not tried");
}

// The teeth of a train's gears: "40,50", each read as a gear field, 2 teeth or more.
std::vector<std::int32_t> ReadTrainGears(std::string_view option, std::string_view list) {
    std::vector<std::int32_t> teeth;
    for (const std::string_view text : SplitAtCommas(list)) {
        const std::string bad = "--" + std::string(option) + " " + QuotedText(text) + ": ";
        try {
            teeth.push_back(ParseInteger(text));
        } catch (const Failure& failure) {
            throw UsageError(bad + failure.what());
        }
        if (teeth.back() < 2)
            throw UsageError(bad + "a gear has at least 2 teeth");
    }
    return teeth;
}

// --driven LIST and --driver LIST: the train fit and cuts are given (ReadTrainGears).
std::vector<OptionSpec> TrainOptions(std::vector<std::int32_t>& driven,
                                     std::vector<std::int32_t>& driver) {
    return {
        {"driven", true,
         [&driven](std::string_view list) { driven = ReadTrainGears("driven", list); }},
        {"driver", true,
         [&driver](std::string_view list) { driver = ReadTrainGears("driver", list); }},
    };
}

// Whether the gears make a train: as many driven as driver gears, one of each for a simple
// train, two for a compound one, three for one of three reductions.
void CheckTrainGears(const std::vector<std::int32_t>& driven,
                     const std::vector<std::int32_t>& driver) {
    if (driven.empty() || driver.empty())
        throw UsageError("give the train with --driven and --driver");
    if (driven.size() != driver.size() || driven.size() > 3)
        throw UsageError("give one driven and one driver gear for a simple train, two or three of "
                         "each for a compound one");
}

// --over LENGTH: a length of thread a lathe can cut (ParseDriftLength, within DriftLengthRange).
DriftLength ReadDriftLength(std::string_view text, char separator) {
    const std::optional<DriftLength> length = ParseDriftLength(text, separator);
    if (!length)
        throw UsageError("--over " + QuotedText(text) + " is not a length such as 50mm or 2in");
    if (!InDriftLengthRange(*length))
        throw UsageError("--over " + QuotedText(text) + ": " + DriftLengthRange(separator));
    return *length;
}

// The charts' --max-error: an error limit below 0 admits no train, so it is refused, where the
// calculation keeps its own reading of the field.
void RefuseNegativeMaxError(std::vector<OptionSpec>& options, CalcFields& fields) {
    for (OptionSpec& option : options)
        if (option.name == "max-error")
            option.apply = [&fields](std::string_view value) {
                fields.maxError = value;
                double limit = 0;
                try {
                    limit = ParseReal(value, fields.separator);
                } catch (const Failure&) {
                    return; // not a number: the chart says so as the calculation does
                }
                if (limit < 0)
                    throw UsageError("--max-error " + QuotedText(value) +
                                     ": the error limit cannot be below 0 %");
            };
}

} // namespace

std::int32_t ReadStarts(std::string_view text) {
    const std::string bad = "--starts " + QuotedText(text) + ": ";
    std::int32_t starts = 0;
    try {
        starts = ParseInteger(text);
    } catch (const Failure& failure) {
        throw UsageError(bad + failure.what());
    }
    // Decimal only, as the Starts box reads them: "0x10" and "$10" are not 16 starts.
    if (text.find_first_of("$xX") != std::string_view::npos)
        throw UsageError(bad + "give the starts as a whole number, such as 2");
    if (starts < 1)
        throw UsageError(bad + "a thread has at least 1 start");
    if (starts > kMostStarts)
        throw UsageError(bad + "a thread has at most " + std::to_string(kMostStarts) + " starts");
    return starts;
}

CalcOptions ParseCalcOptions(std::span<const std::string_view> args, char separator) {
    CalcOptions o;
    o.lathe.fields.separator = separator;
    std::optional<std::string> count;
    std::vector<OptionSpec> options = InputOptions(o, count);
    options.push_back(
        {"thread", true, [&](std::string_view value) { o.lathe.fields.required = value; }});
    options.push_back(
        {"metric-thread", false, [&](std::string_view) { o.lathe.fields.metricThread = true; }});
    options.push_back({"version", false,
                       [&](std::string_view) {
                           if (o.action != Action::Help)
                               o.action = Action::Version;
                       },
                       'V'});
    ParseOptions(args, options);
    SetRatioCount(o.lathe, count);
    return o;
}

ChartOptions ParseChartOptions(std::span<const std::string_view> args, bool teeth, char separator) {
    ChartOptions o;
    o.inputs.lathe.fields.separator = separator;
    std::optional<std::string> count;
    std::optional<std::string> banjo;
    bool noFit = false;
    std::vector<OptionSpec> options = InputOptions(o.inputs, count);
    options.push_back({"threads", true, [&](std::string_view list) {
                           try {
                               o.threads = ParseThreadList(list, separator);
                           } catch (const ThreadListError& error) {
                               throw UsageError("--threads " + std::string(error.what()));
                           }
                       }});
    options.push_back({"banjo", true, [&](std::string_view file) {
                           if (file.empty())
                               throw UsageError("--banjo needs a file name");
                           banjo = file;
                       }});
    options.push_back({"no-fit", false, [&](std::string_view) { noFit = true; }});
    options.push_back(
        {"starts", true, [&](std::string_view value) { o.starts = ReadStarts(value); }});
    if (teeth)
        options.push_back({"teeth", true, [&](std::string_view range) {
                               ReadTeethRange(range, o.fewestTeeth, o.mostTeeth);
                           }});
    else {
        options.push_back({"json", false, [&](std::string_view) { o.json = true; }});
        options.push_back(
            {"fewest-changes", false, [&](std::string_view) { o.fewestChanges = true; }});
        options.push_back({"over", true, [&](std::string_view length) {
                               o.driftOver = ReadDriftLength(length, separator);
                           }});
    }
    RefuseNegativeMaxError(options, o.inputs.lathe.fields);
    ParseOptions(args, options);
    if (o.starts != 1)
        o.threads = WithStarts(std::move(o.threads), o.starts);
    LatheSource& lathe = o.inputs.lathe;
    SetRatioCount(lathe, count);
    lathe.banjo = noFit   ? BanjoNeed::MachineOnly
                  : banjo ? BanjoNeed::Required
                          : BanjoNeed::IfPresent;
    lathe.banjoFile = banjo.value_or(kBanjoFile);
    return o;
}

FitOptions ParseFitOptions(std::span<const std::string_view> args, char separator) {
    FitOptions o;
    o.lathe.fields.separator = separator;
    std::vector<OptionSpec> options = TrainOptions(o.driven, o.driver);
    options.push_back({"banjo", true, [&](std::string_view file) { o.lathe.banjoFile = file; }});
    options.push_back(GearsOption(o.lathe));
    options.push_back({"json", false, [&](std::string_view) { o.json = true; }});
    options.push_back(
        {"starts", true, [&](std::string_view value) { o.starts = ReadStarts(value); }});
    options.push_back({"help", false, [&](std::string_view) { o.action = Action::Help; }, 'h'});
    ParseOptions(args, options);
    if (o.action == Action::Help)
        return o;
    CheckTrainGears(o.driven, o.driver);
    if (o.lathe.banjoFile.empty())
        throw UsageError("--banjo needs a file name");
    // The banjo is what fit is about; a compound train needs no gear set, a simple one takes its
    // idler from it.
    o.lathe.banjo = BanjoNeed::Required;
    o.lathe.parts = o.driven.size() >= 2 ? LatheParts::None : LatheParts::GearSet;
    return o;
}

CutsOptions ParseCutsOptions(std::span<const std::string_view> args, char separator) {
    CutsOptions o;
    CalcOptions inputs;
    inputs.lathe.fields.separator = separator;
    std::optional<std::string> count;
    // Of the calculation's options, those that say what the leadscrew and the gearbox are.
    std::vector<OptionSpec> options;
    for (OptionSpec& option : InputOptions(inputs, count))
        if (option.name == "lead" || option.name == "metric-lead" || option.name == "count" ||
            option.name == "ratios")
            options.push_back(std::move(option));
    for (OptionSpec& option : TrainOptions(o.driven, o.driver))
        options.push_back(std::move(option));
    options.push_back(
        {"starts", true, [&](std::string_view value) { o.starts = ReadStarts(value); }});
    options.push_back({"help", false, [&](std::string_view) { o.action = Action::Help; }, 'h'});
    ParseOptions(args, options);
    if (o.action == Action::Help)
        return o;
    CheckTrainGears(o.driven, o.driver);
    o.lathe = std::move(inputs.lathe);
    SetRatioCount(o.lathe, count);
    // The train is given: no gear set file is read, and the search's gear fields stay empty.
    o.lathe.gearsGiven = true;
    for (int slot = 1; slot <= kGearSlots; ++slot)
        o.lathe.fields.gears[slot] = "0";
    return o;
}

} // namespace morrick
