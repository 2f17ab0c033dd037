// The number texts and lines of a listing written straight into a caller's buffer: the same
// bytes as FormatGeneral, CutTo, TrainLine and RatioLine, fast enough for listings of millions of
// trains. Values in the range of ordinary pitches and errors are rounded with integer arithmetic;
// anything else (huge, tiny, infinite, not a number) goes through FormatGeneral itself.
#pragma once

#include "Extended.h"
#include "GearSearch.h"

#include <cstddef>
#include <cstdint>

namespace morrick {

// Room a number text needs: FormatGeneral of any extended value is shorter.
inline constexpr std::size_t kNumberTextRoom = 32;
// Room a train line needs before it is cut to 75 characters.
inline constexpr std::size_t kTrainLineRoom = 192;
inline constexpr std::size_t kResultLineLength = 75;

// FormatGeneral(x, separator) into out (kNumberTextRoom chars); returns its length.
std::size_t WriteGeneral(Extended x, char separator, char* out);
std::size_t WriteGeneral(double x, char separator, char* out);

// CutTo(FormatGeneral(x, separator), 5) into out (kNumberTextRoom chars); returns its length.
// 13.3333333333333 gives "13.33", 1234.5 gives "1234." (the cut keeps the separator).
std::size_t WriteGeneralCut5(Extended x, char separator, char* out);
std::size_t WriteGeneralCut5(double x, char separator, char* out);

// A whole number as FormatGeneral writes it: "40", "-3".
std::size_t WriteWholeNumber(std::int64_t value, char* out);

// TrainLine(train, metricThread) with the given separator into out (kTrainLineRoom chars);
// returns its length, at most 75. The metric pitch of a train cutting 0 TPI fails before
// anything is written, as TrainLine does.
std::size_t WriteTrainLine(const Train& train, bool metricThread, char separator, char* out);

// RatioLine of a train with this ratio into out (kNumberTextRoom + 11 chars); returns its length.
std::size_t WriteRatioLine(double ratio, char separator, char* out);

} // namespace morrick
