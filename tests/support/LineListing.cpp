/*
 * Runs the gear search with a sink that turns a reported train into two text lines, first the
 * gears and then the ratio, and passes notes on unchanged.
 */
#include "LineListing.h"

#include "ResultText.h"

namespace morrick::test {

namespace {

// The result lines of each listed train, one call per line.
class LineWriter final : public TrainSink {
public:
    LineWriter(LineSink& lines, bool metric, char separator)
        : lines_(lines), metric_(metric), separator_(separator) {}
    void Listed(const Train& train) override {
        char line[kTrainLineRoom];
        // Both lines are written into the same buffer, so this one must be appended before the
        // next overwrites it.
        lines_.AppendLine({line, WriteTrainLine(train, metric_, separator_, line)});
        lines_.AppendLine({line, WriteRatioLine(train.ratio, separator_, line)});
    }
    void Note(std::string_view line) override { lines_.AppendLine(line); }

private:
    LineSink& lines_;
    bool metric_;
    char separator_;
};

} // namespace

std::int32_t ListTrainLines(const TCalcInput& input, char separator, LineSink& sink) {
    LineWriter writer(sink, input.metricThread, separator);
    return FindGearTrains(input, writer);
}

} // namespace morrick::test
