#include "GearFiles.h"

#include "DataFile.h"
#include "NumberText.h"

#include <algorithm>

namespace morrick {

namespace {

// The last three lines are for a person opening the file; they are never read back.
constexpr std::string_view kSpacerLine = " ";
constexpr std::string_view kGearNote1 = "Saved gearset for TandrelU program,";
constexpr std::string_view kGearNote2 = "First line is gear 1, last line is gear 24";
constexpr std::string_view kRatioNote1 =
    "Saved quick change gearbox ratio set for Tandrel program,";
constexpr std::string_view kRatioNote2 = "First line is no. of ratios1, last line is ratio 40";

} // namespace

void LoadGearFields(const SlotSetter& setGear) {
    DataFile file = OpenForReading(kGearSetFile);
    for (int slot = 1; slot <= kGearSlots; ++slot)
        setGear(slot, ReadFieldLine(file));
    Close(file);
}

void LoadRatioFields(const TextSetter& setCount, const SlotSetter& setRatio) {
    DataFile file = OpenForReading(kRatioFile);
    setCount(ReadFieldLine(file));
    for (int slot = 1; slot <= kRatioSlots; ++slot)
        setRatio(slot, ReadFieldLine(file));
    Close(file);
}

void SaveGearFields(const SlotGetter& getGear) {
    DataFile file = OpenForRewriting(kGearSetFile);
    for (int slot = 1; slot <= kGearSlots; ++slot)
        WriteLine(file, getGear(slot));
    WriteLine(file, kSpacerLine);
    WriteLine(file, kGearNote1);
    WriteLine(file, kGearNote2);
    Close(file);
}

void SaveRatioFields(const TextGetter& getCount, const SlotGetter& getRatio) {
    DataFile file = OpenForRewriting(kRatioFile);
    WriteLine(file, getCount());
    for (int slot = 1; slot <= kRatioSlots; ++slot)
        WriteLine(file, getRatio(slot));
    WriteLine(file, kSpacerLine);
    WriteLine(file, kRatioNote1);
    WriteLine(file, kRatioNote2);
    Close(file);
}

namespace {

bool IsBlank(unsigned char c) {
    return c <= ' ' || c == 127;
}

bool IsUtf8Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The ratios, and the gearbox settings when asked for: one reading for both, so the settings
// always belong to the values read.
TRatioSet ReadRatioFile(std::string_view countText, GearboxSettings* settings) {
    TRatioSet set;
    // The count is the one on screen, converted before the file is opened; the count saved in
    // the file's first line is not used.
    set.count = ClampedRatioCount(ParseInteger(countText));
    DataFile file = OpenForReading(kRatioFile);
    SkipLine(file);
    // Blank lines are passed over, so after an empty ratio line every later ratio comes from one
    // line further down; ratios missing at the end of the file are 0.
    for (int slot = 1; slot <= set.count; ++slot) {
        set.ratio[slot] = ReadRealToken(file);
        if (settings != nullptr)
            (*settings)[slot] = GearboxSettingIn(ReadLineRest(file));
        SkipLine(file);
    }
    Close(file);
    return set;
}

} // namespace

TRatioSet LoadRatioValues(std::string_view countText) {
    return ReadRatioFile(countText, nullptr);
}

TRatioSet LoadRatioValuesAndSettings(std::string_view countText, GearboxSettings& settings) {
    settings = {};
    return ReadRatioFile(countText, &settings);
}

std::string GearboxSettingIn(std::string_view lineRest) {
    std::size_t p = 0;
    while (p < lineRest.size() && !IsBlank(lineRest[p]))
        ++p; // the end of an overlong ratio
    std::string word;
    for (; p < lineRest.size() && word.size() < kGearboxSettingWidth; ++p) {
        if (!IsBlank(lineRest[p]))
            word += lineRest[p];
        else if (!word.empty() && word.back() != ' ')
            word += ' ';
    }
    if (p < lineRest.size() && IsUtf8Continuation(lineRest[p])) {
        // Cut in the middle of a UTF-8 character: what is left of it goes too.
        while (!word.empty() && IsUtf8Continuation(word.back()))
            word.pop_back();
        if (!word.empty() && static_cast<unsigned char>(word.back()) >= 0xC0)
            word.pop_back();
    }
    if (!word.empty() && word.back() == ' ')
        word.pop_back();
    return word;
}

} // namespace morrick
