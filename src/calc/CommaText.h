// Comma-separated text: the split of the command line's and the chart window's lists, and the
// quoting of a CSV field, for every CSV the programs write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// The texts between the commas of a list, empty ones kept: "40,,50" gives "40", "" and "50"; the
// empty list gives one empty text.
std::vector<std::string_view> SplitAtCommas(std::string_view list);

// Appends one CSV field (RFC 4180), in double quotes (doubled inside) when it holds a comma, a
// double quote, a CR or an LF.
void AppendCsvField(std::string& row, std::string_view field);

} // namespace morrick
