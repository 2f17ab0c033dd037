#include "Options.h"

#include "Failure.h"
#include "NumberText.h"

#include <algorithm>

namespace morrick {

void ParseOptions(std::span<const std::string_view> args, std::span<const OptionSpec> options) {
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string_view arg = args[at];
        if (!arg.starts_with("--") || arg.size() == 2)
            throw UsageError("unexpected argument '" + std::string(arg) + "'");
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(2, equals == arg.npos ? arg.npos : equals - 2);
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const OptionSpec& o) { return o.name == name; });
        if (option == options.end())
            throw UsageError("unknown option '--" + std::string(name) + "'");
        if (!option->takesValue) {
            if (equals != arg.npos)
                throw UsageError("option '--" + std::string(name) + "' takes no value");
            option->apply({});
        } else if (equals != arg.npos) {
            option->apply(arg.substr(equals + 1));
        } else if (at + 1 < args.size()) {
            option->apply(args[++at]);
        } else {
            throw UsageError("option '--" + std::string(name) + "' needs a value");
        }
    }
}

std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> texts;
    for (;;) {
        const std::size_t comma = list.find(',');
        texts.emplace_back(list.substr(0, comma));
        if (comma == list.npos)
            return texts;
        list.remove_prefix(comma + 1);
    }
}

namespace {

// The options that say what the lathe is and how close a thread must be, shared by the
// calculation and the charts. A --count is kept aside until all options are read, since
// --ratios sets the count only when no --count is given.
std::vector<OptionSpec> InputOptions(CalcOptions& o, std::optional<std::string>& count) {
    const auto text = [](std::string& field) {
        return [&field](std::string_view value) { field = value; };
    };
    const auto flag = [](bool& set) { return [&set](std::string_view) { set = true; }; };
    return {
        {"lead", true, text(o.fields.lead)},
        {"metric-lead", false, flag(o.fields.metricLead)},
        {"max-error", true, text(o.fields.maxError)},
        {"gears", true,
         [&o](std::string_view list) {
             const std::vector<std::string> gears = SplitList(list);
             if (gears.size() > kGearSlots)
                 throw UsageError("--gears lists " + std::to_string(gears.size()) +
                                  " gears; a lathe's gear set has at most " +
                                  std::to_string(kGearSlots));
             for (int slot = 1; slot <= kGearSlots; ++slot)
                 o.fields.gears[slot] =
                     static_cast<std::size_t>(slot) <= gears.size() ? gears[slot - 1] : "0";
             o.gearsGiven = true;
         }},
        {"count", true, [&count](std::string_view value) { count = value; }},
        {"ratios", true,
         [&o](std::string_view list) {
             std::vector<std::string> ratios = SplitList(list);
             if (ratios.size() > kRatioSlots)
                 throw UsageError("--ratios lists " + std::to_string(ratios.size()) +
                                  " ratios; a gearbox has at most " + std::to_string(kRatioSlots));
             o.ratios = std::move(ratios);
         }},
        {"csv", false, flag(o.csv)},
        {"help", false, [&o](std::string_view) { o.action = Action::Help; }},
    };
}

void SetRatioCount(CalcOptions& o, const std::optional<std::string>& count) {
    if (count) {
        o.fields.ratioCount = *count;
        o.countGiven = true;
    } else if (o.ratios) {
        o.fields.ratioCount = std::to_string(o.ratios->size());
    }
}

// "FROM..TO", each read as a gear field is.
void ReadTeethRange(std::string_view range, std::int32_t& fewest, std::int32_t& most) {
    const std::string bad = "--teeth '" + std::string(range) + "': ";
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

} // namespace

CalcOptions ParseCalcOptions(std::span<const std::string_view> args) {
    CalcOptions o;
    std::optional<std::string> count;
    std::vector<OptionSpec> options = InputOptions(o, count);
    options.push_back({"thread", true, [&](std::string_view value) { o.fields.required = value; }});
    options.push_back(
        {"metric-thread", false, [&](std::string_view) { o.fields.metricThread = true; }});
    options.push_back({"version", false, [&](std::string_view) {
                           if (o.action != Action::Help)
                               o.action = Action::Version;
                       }});
    ParseOptions(args, options);
    SetRatioCount(o, count);
    return o;
}

ChartOptions ParseChartOptions(std::span<const std::string_view> args, bool teeth) {
    ChartOptions o;
    std::optional<std::string> count;
    std::vector<OptionSpec> options = InputOptions(o.inputs, count);
    options.push_back({"threads", true, [&](std::string_view list) {
                           try {
                               o.threads = ParseThreadList(list);
                           } catch (const ThreadListError& error) {
                               throw UsageError("--threads " + std::string(error.what()));
                           }
                       }});
    if (teeth)
        options.push_back({"teeth", true, [&](std::string_view range) {
                               ReadTeethRange(range, o.fewestTeeth, o.mostTeeth);
                           }});
    ParseOptions(args, options);
    SetRatioCount(o.inputs, count);
    return o;
}

} // namespace morrick
