// The threading chart written out: aligned columns for a terminal or a printed sheet, or CSV.
#pragma once

#include "Chart.h"
#include "ResultOutput.h"

#include <span>
#include <string>
#include <string_view>

namespace morrick {

// The chart as aligned columns: thread, driven gears, driver gears, gearbox ratio slot and ratio,
// the value cut and its error as the result lines show them (cut to 5 characters), and when the
// banjo is checked how the train is mounted; "none within 1 %" (the max error as typed) where no
// train is listed, NoneFits where none of those listed fits, the fault's text where the search
// stopped. Numbers with the locale's separator.
void WriteChartText(std::span<const ChartRow> rows, std::string_view maxErrorText,
                    OutputBuffer& out);

// The chart as CSV (RFC 4180, a header row), numbers in full with ".". A row without a train
// has an empty kind and gives in its note "none within N %", NoneFits or the fault's text. When
// the banjo is checked the mounting's columns follow.
void WriteChartCsv(std::span<const ChartRow> rows, std::string_view maxErrorText,
                   OutputBuffer& out);

inline constexpr std::string_view kChartCsvHeader =
    "thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gear ratio,cut,error %,note";

// The columns the CSV adds when the banjo is checked: the teeth on each shaft (empty where none:
// a simple train has no stud gears, a compound one no idler) and the stud's distance from the
// leadscrew in mm.
inline constexpr std::string_view kChartCsvMountHeader =
    ",driver shaft,stud driven,stud driver,leadscrew,idler,stud distance";

// "none within 1 %": the text of a row without a train, the max error as typed.
std::string NoneWithin(std::string_view maxErrorText);

// The text of a row whose trains within the error all fail to fit on the banjo: "none of the 3
// trains within 1 % fits the banjo", "the one train within 1 % does not fit the banjo".
std::string NoneFits(std::int32_t within, std::string_view maxErrorText);

// A mounting in the Mount column: driver shaft, stud gears (driver's layer / leadscrew's layer)
// or the idler, leadscrew: "20, stud 50/40, 127", "60, idler 20, 127".
std::string MountText(const Mounting& mounting);

} // namespace morrick
