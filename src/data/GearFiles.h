// The two data files of a lathe: the gear set "spurlist.txt" and the gearbox ratios
// "quickbox.txt", in the working directory. Field texts pass through the caller's setters and
// getters, one per slot; fields are set one at a time as their lines are read, so a load that
// stops on an error keeps the fields already set. Failures throw Failure (IoFailure for the
// file's own errors: "File not found", "File access denied", "I/O error 112" ...); a save that
// fails leaves the old file as it was.
#pragma once

#include "GearSearch.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace morrick {

inline constexpr const char* kGearSetFile = "spurlist.txt";
inline constexpr const char* kRatioFile = "quickbox.txt";

using SlotSetter = std::function<void(int slot, std::string_view text)>;
using SlotGetter = std::function<std::string(int slot)>;
using TextSetter = std::function<void(std::string_view text)>;
using TextGetter = std::function<std::string()>;

// Gear slots 1..24 from lines 1..24 of the gear set file (each cut to 10 characters).
void LoadGearFields(const SlotSetter& setGear);
// The count field from line 1 of the ratio file, ratio slots 1..40 from lines 2..41.
void LoadRatioFields(const TextSetter& setCount, const SlotSetter& setRatio);
// Writes the gear set file: 24 gear texts, a single space, two note lines.
void SaveGearFields(const SlotGetter& getGear);
// Writes the ratio file: the count text, 40 ratio texts, a single space, two note lines.
void SaveRatioFields(const TextGetter& getCount, const SlotGetter& getRatio);
// The calculation's ratios: the count from the caller's text (ParseInteger, at most 40; 0 or
// less reads nothing), the values read as numbers from the ratio file's lines after the first.
// Blank lines are passed over and missing ratios are 0. "3" on a file "9", "0.5", "", "1", "2"
// gives 0.5, 1, 2; a ratio "0,5" fails with "Invalid numeric input".
TRatioSet LoadRatioValues(std::string_view countText);

// The gearbox setting a ratio's line may name after the number ("0.5 B3": the gearbox levers set
// to B3 give the ratio 0.5), for ratio slots 1..40; slot 0 unused.
using GearboxSettings = std::array<std::string, kRatioSlots + 1>;
// Characters of a gearbox setting kept.
inline constexpr std::size_t kGearboxSettingWidth = 32;

// The gearbox setting in what follows a ratio on its line (ReadLineRest): every run of blanks and
// control bytes (codes up to 32, and 127) is one space, and none is kept at either end, so
// " B3\t" gives "B3" and "B  3" gives "B 3"; "" when nothing follows. Of a ratio longer than the
// 64 characters ReadRealToken takes, the rest is passed over. At most 32 characters are kept,
// never half of a UTF-8 character.
std::string GearboxSettingIn(std::string_view lineRest);

// The ratios as LoadRatioValues reads them, the same values and the same failures, and in settings
// the gearbox setting of each ratio read ("" where its line has none; the other slots emptied).
// A ratio read from a line further down, past a blank line, takes that line's setting.
TRatioSet LoadRatioValuesAndSettings(std::string_view countText, GearboxSettings& settings);

} // namespace morrick
