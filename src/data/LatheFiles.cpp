#include "LatheFiles.h"

#include "DataFile.h"
#include "NumberText.h"

#include <algorithm>

namespace morrick {

RatioLoader RatioListLoader(std::vector<std::string> ratioTexts) {
    return [texts = std::move(ratioTexts)](std::string_view countText) {
        TRatioSet set;
        set.count = ClampedRatioCount(ParseInteger(countText));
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

// The gear texts of the source, or of the gear set file.
CalcFields WithGearTexts(const LatheSource& source) {
    CalcFields fields = source.fields;
    if (!source.gearsGiven)
        FromFile(kGearSetFile, [&] {
            LoadGearFields([&](int slot, std::string_view text) { fields.gears[slot] = text; });
        });
    return fields;
}

// The gear set alone, each gear as a gear field is read.
std::array<std::int32_t, kGearSlots + 1> GearSet(const LatheSource& source) {
    const CalcFields fields = WithGearTexts(source);
    std::array<std::int32_t, kGearSlots + 1> gears{};
    for (int slot = 1; slot <= kGearSlots; ++slot) {
        if (source.gearsGiven)
            gears[slot] = ParseInteger(fields.gears[slot]);
        else
            gears[slot] = FromFile(kGearSetFile, [&] { return ParseInteger(fields.gears[slot]); });
    }
    return gears;
}

// Everything the search reads, the ratio file's gearbox settings with the ratios.
TCalcInput SearchInput(const LatheSource& source, GearboxSettings& settings) {
    CalcFields fields = WithGearTexts(source);
    const bool countFromFile = !source.countGiven && !source.ratios;
    if (countFromFile)
        FromFile(kRatioFile, [&] {
            LoadRatioFields([&](std::string_view text) { fields.ratioCount = text; },
                            [](int, std::string_view) {});
        });

    const RatioLoader fileRatios = [countFromFile, &settings](std::string_view count) {
        // The count is converted before the file is opened; a count that is no number is the
        // count's own failure, not the file's.
        if (!countFromFile)
            static_cast<void>(ParseInteger(count));
        return FromFile(kRatioFile, [&] { return LoadRatioValuesAndSettings(count, settings); });
    };
    try {
        // Nothing has been shown from this lathe yet, so there are no results to clear.
        return CollectCalcInput(
            fields, [] {}, source.ratios ? RatioListLoader(*source.ratios) : fileRatios);
    } catch (const GearFieldFailure& failure) {
        if (source.gearsGiven)
            throw;
        throw DataFileFailure(failure, kGearSetFile);
    }
}

// A banjo file read only for what the machine is: one that cannot be read states nothing.
std::optional<BanjoGeometry> QuietBanjo(const std::string& file) {
    try {
        return ReadBanjoFileIfPresent(file);
    } catch (const Failure&) {
        return std::nullopt; // no fit asked for: a file that cannot be read limits nothing
    }
}

// The banjo file as the source's need reads it; the leadscrew it states whatever the need.
std::optional<BanjoGeometry> ReadBanjo(const LatheSource& source, Lathe& lathe) {
    std::optional<BanjoGeometry> banjo;
    switch (source.banjo) {
    case BanjoNeed::Shown: {
        BanjoReading reading = ReadBanjoReading(source.banjoFile);
        lathe.banjoStamp = reading.stamp;
        lathe.banjoFailure = std::move(reading.failure);
        banjo = std::move(reading.geometry);
        break;
    }
    case BanjoNeed::Required:
        banjo = ReadBanjoFile(source.banjoFile);
        break;
    case BanjoNeed::IfPresent:
        banjo = ReadBanjoFileIfPresent(source.banjoFile);
        break;
    case BanjoNeed::MachineOnly:
    case BanjoNeed::None:
        banjo = QuietBanjo(source.banjoFile);
        break;
    }
    lathe.machineLead = banjo ? banjo->leadscrew : std::nullopt;
    if (source.banjo == BanjoNeed::None)
        return std::nullopt;
    if (source.banjo == BanjoNeed::MachineOnly) {
        if (!banjo || (banjo->driverGears.empty() && banjo->studs == 1))
            return std::nullopt;
        banjo->checked = false;
    }
    return banjo;
}

// The leadscrew the search works with: the machine's where the source gives none and the banjo
// file states one, else the fields' (which the search input has read).
void TakeLeadscrew(const LatheSource& source, Lathe& lathe) {
    lathe.givenLead = {ParseReal(source.fields.lead, source.fields.separator),
                       source.fields.metricLead};
    lathe.lead = !source.leadGiven && lathe.machineLead ? *lathe.machineLead : lathe.givenLead;
    lathe.input.leadTpi = LeadscrewTpi(lathe.lead);
}

} // namespace

LatheSource TypedLathe(CalcFields fields) {
    LatheSource source;
    source.fields = std::move(fields);
    source.gearsGiven = true;
    source.countGiven = true;
    source.banjo = BanjoNeed::IfPresent;
    return source;
}

Lathe ReadLathe(const LatheSource& source) {
    Lathe lathe;
    if (source.banjo == BanjoNeed::Required)
        lathe.banjo = ReadBanjo(source, lathe);
    switch (source.parts) {
    case LatheParts::Search:
        lathe.input = SearchInput(source, lathe.gearboxSettings);
        break;
    case LatheParts::GearSet:
        lathe.input.gears = GearSet(source);
        break;
    case LatheParts::None:
        break;
    }
    if (source.banjo != BanjoNeed::Required)
        lathe.banjo = ReadBanjo(source, lathe);
    if (source.parts == LatheParts::Search)
        TakeLeadscrew(source, lathe);
    return lathe;
}

std::string LeadscrewNote(const Lathe& lathe, std::string_view whose, std::string_view banjoFile,
                          char separator) {
    if (!lathe.machineLead || LeadscrewTpi(*lathe.machineLead) == LeadscrewTpi(lathe.givenLead))
        return {};
    const std::string given = LeadscrewText(lathe.givenLead, separator);
    const std::string machine = LeadscrewText(*lathe.machineLead, separator);
    const std::string file = " (" + std::string(banjoFile) + ")";
    if (lathe.lead == *lathe.machineLead) // taken over the one given
        return "this machine's " + machine + " leadscrew" + file + "; " + std::string(whose) +
               " is " + given;
    return std::string(whose) + " " + given + " leadscrew; this machine's is " + machine + file;
}

} // namespace morrick
