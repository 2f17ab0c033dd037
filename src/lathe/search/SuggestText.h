// The gear to buy as text: the lines of the ranking, the same for threadcalc and for the chart
// window.
#pragma once

#include "search/Suggest.h"
#include "threads/ThreadSeries.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// The ranking as lines: the set as it is, then the best ten gears: teeth, threads and exact
// threads gained, and the threads each one adds ("*" after those it cuts exactly) and those it
// makes exact, wrapped to 78 characters; numbers with the separator given.
std::vector<std::string> SuggestionLines(const Suggestion& suggestion,
                                         std::span<const ChartThread> threads,
                                         std::string_view maxErrorText, std::int32_t fewest,
                                         std::int32_t most, char separator);

} // namespace morrick
