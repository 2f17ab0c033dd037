// A figure as the chart shows it: what the chart's cells, the near misses and the train's cuts
// share, kept apart from the chart's text so that each can show a figure the same way.
#pragma once

#include <string>
#include <string_view>

namespace morrick {

// A figure as the chart shows it, from its text in full (FormatGeneral): cut to 5 characters as
// the listing cuts, but never losing a digit before the separator nor its exponent, so that an
// error of 6.7368E-5 % reads "6.736E-5", not "6.736", and 123456 TPI stays whole.
std::string ChartFigure(std::string_view text, char separator);

} // namespace morrick
