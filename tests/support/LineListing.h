// The search's result lines one call a line: the form the tests compare line by line, and the
// fuzzer sets against the blocks the programs take.
#pragma once

#include "GearSearch.h"

#include <cstdint>
#include <string_view>

namespace morrick::test {

// Receives result lines, in order, as the results area would hold them.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void AppendLine(std::string_view line) = 0;
};

// Runs the search (FindGearTrains with a TrainSink) written as result lines with the separator
// given: two per listed train, then the end notes.
std::int32_t ListTrainLines(const TCalcInput& input, char separator, LineSink& sink);

} // namespace morrick::test
