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

std::optional<BanjoGeometry> ReadBanjo(const LatheSource& source, Lathe& lathe) {
    switch (source.banjo) {
    case BanjoNeed::Shown: {
        BanjoReading reading = ReadBanjoReading(source.banjoFile);
        lathe.banjoStamp = reading.stamp;
        lathe.banjoFailure = std::move(reading.failure);
        return std::move(reading.geometry);
    }
    case BanjoNeed::Required:
        return ReadBanjoFile(source.banjoFile);
    case BanjoNeed::IfPresent:
        return ReadBanjoFileIfPresent(source.banjoFile);
    case BanjoNeed::MachineOnly:
        try {
            std::optional<BanjoGeometry> banjo = ReadBanjoFileIfPresent(source.banjoFile);
            if (!banjo || (banjo->driverGears.empty() && banjo->studs == 1))
                return std::nullopt;
            banjo->checked = false;
            return banjo;
        } catch (const Failure&) {
            return std::nullopt; // no fit asked for: a file that cannot be read limits nothing
        }
    case BanjoNeed::None:
        break;
    }
    return std::nullopt;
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
    return lathe;
}

} // namespace morrick
