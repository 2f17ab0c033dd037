// The threading chart written out: aligned columns for a terminal or a printed sheet, or CSV.
#pragma once

#include "ResultOutput.h"
#include "chart/Chart.h"
#include "threads/Drift.h"

#include <optional>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// The chart as aligned columns: thread, driven gears, driver gears, gearbox setting and ratio,
// the value cut and its error as the result lines show them (cut to 5 characters), its drift
// over driftOver (or each thread's own length), and when the banjo is checked how the train is
// mounted; "none within 1 %" (the max error as typed) where no
// train is listed, NoneFits where none of those listed fits, the fault's text where the search
// stopped. Numbers with the separator given. Threads of several starts are said above the
// headings (StartsHeading).
void WriteChartText(std::span<const ChartRow> rows, std::string_view maxErrorText, char separator,
                    OutputBuffer& out, const std::optional<DriftLength>& driftOver = {});

// The chart as CSV (RFC 4180, a header row), numbers in full with ".". A row without a train
// has an empty kind and gives in its note "none within N %", NoneFits or the fault's text. When
// the banjo is checked the mounting's columns follow.
void WriteChartCsv(std::span<const ChartRow> rows, std::string_view maxErrorText,
                   OutputBuffer& out);

// Rows of cells under their headings, left-aligned in columns as wide as their widest cell (by
// the columns a terminal gives each character), two spaces apart, no trailing spaces.
void WriteAligned(const std::vector<std::string>& headings,
                  const std::vector<std::vector<std::string>>& rows, OutputBuffer& out);

} // namespace morrick
