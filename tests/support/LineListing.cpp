#include "LineListing.h"

#include "NumberText.h"
#include "ResultText.h"

namespace morrick::test {

namespace {

// The result lines of each listed train, one call per line.
class LineWriter final : public TrainSink {
public:
    LineWriter(LineSink& lines, bool metric)
        : lines_(lines), metric_(metric), separator_(DecimalSeparator()) {}
    void Listed(const Train& train) override {
        char line[kTrainLineRoom];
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

std::int32_t ListTrainLines(const TCalcInput& input, LineSink& sink) {
    LineWriter writer(sink, input.metricThread);
    return FindGearTrains(input, writer);
}

} // namespace morrick::test
