#include "Options.h"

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

CalcOptions ParseCalcOptions(std::span<const std::string_view> args) {
    CalcOptions o;
    std::optional<std::string> count;
    const auto text = [](std::string& field) {
        return [&field](std::string_view value) { field = value; };
    };
    const auto flag = [](bool& set) { return [&set](std::string_view) { set = true; }; };
    const OptionSpec options[] = {
        {"lead", true, text(o.fields.lead)},
        {"metric-lead", false, flag(o.fields.metricLead)},
        {"thread", true, text(o.fields.required)},
        {"metric-thread", false, flag(o.fields.metricThread)},
        {"max-error", true, text(o.fields.maxError)},
        {"gears", true,
         [&](std::string_view list) {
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
        {"count", true, [&](std::string_view value) { count = value; }},
        {"ratios", true,
         [&](std::string_view list) {
             std::vector<std::string> ratios = SplitList(list);
             if (ratios.size() > kRatioSlots)
                 throw UsageError("--ratios lists " + std::to_string(ratios.size()) +
                                  " ratios; a gearbox has at most " + std::to_string(kRatioSlots));
             o.ratios = std::move(ratios);
         }},
        {"csv", false, flag(o.csv)},
        {"help", false, [&](std::string_view) { o.action = Action::Help; }},
        {"version", false,
         [&](std::string_view) {
             if (o.action != Action::Help)
                 o.action = Action::Version;
         }},
    };
    ParseOptions(args, options);

    if (count) {
        o.fields.ratioCount = *count;
        o.countGiven = true;
    } else if (o.ratios) {
        o.fields.ratioCount = std::to_string(o.ratios->size());
    }
    return o;
}

} // namespace morrick
