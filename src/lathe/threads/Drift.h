// The error of a train in a machinist's units: how far the thread it cuts runs from the wanted
// one along a length of thread, in mm for a thread in mm and in thou for one in TPI.
#pragma once

#include "Extended.h"
#include "GearSearch.h"
#include "threads/ThreadSeries.h"

#include <optional>
#include <string>
#include <string_view>

namespace morrick {

// A length of thread: mm, or inches.
struct DriftLength {
    double value = 0;
    bool inches = false;
};

// The length a thread's drift is measured over: the one given, else 100 mm for a thread cut in
// mm (a module too) and 1 inch for one cut in TPI (a diametral pitch too).
DriftLength DriftLengthFor(const ChartThread& thread, const std::optional<DriftLength>& over);

// Reads a length as typed: a number with the user's decimal separator (ParseReal), then "mm" or
// "in": "50mm", "2in", "2,5in" under a comma. None when it is not such a length, or not above 0.
std::optional<DriftLength> ParseDriftLength(std::string_view text, char separator);

// Whether a length is one a lathe can cut a thread over: from 0.01 mm to 10 m.
bool InDriftLengthRange(DriftLength length);

// The range in words, for a length outside it: "give a length from 0.01 mm to 10 m".
std::string DriftLengthRange(char separator);

// The drift of a train over the length: the cut thread's advance over the turns that make the
// length of the wanted thread, less that length; positive when the cut pitch is the longer. In
// mm for a thread in mm, in thou for one in TPI; 0 for an exact train (error 0). 0.1 % long over
// 100 mm drifts 0.1 mm; 1.5 % long over 1 inch, 15 thou. A drift beyond a 64-bit real is
// infinite, as for a train that cuts 0 TPI, so that no reader of the chart gets a number it
// cannot hold.
Extended Drift(const Train& train, const ChartThread& thread, DriftLength over);

// A drift as the chart shows it: mm to 3 decimals, thou to 2, with its sign and unit, trailing
// zeros dropped; "+0.06 mm", "-1.11 thou", "0 mm"; a drift of 1E12 or more in the general
// format, "+1.5E300 mm"; "" for a train that cuts 0 TPI or a drift beyond a 64-bit real (an
// infinite drift). The separator given.
std::string DriftText(Extended drift, bool metric, char separator);

// What a drift is given in, over which length: "mm per 100 mm", "thou per 1 in".
std::string DriftUnit(bool metric, DriftLength over, char separator);

// The drift column's heading: "Drift per 100 mm / 1 in" by default, "Drift per 50 mm" over a
// length given (the separator given).
std::string DriftHeading(const std::optional<DriftLength>& over, char separator);

} // namespace morrick
