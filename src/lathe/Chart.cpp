#include "Chart.h"

#include "EveryTrain.h"
#include "Failure.h"

namespace morrick {

TCalcInput ThreadInput(TCalcInput input, const ChartThread& thread) {
    input.metricThread = thread.metric;
    input.requiredTpi = thread.metric ? MetricToTpi(thread.size) : thread.size;
    return input;
}

bool BetterTrain(const Train& candidate, const Train& best) {
    if (candidate.error != best.error)
        return candidate.error < best.error;
    return !candidate.compound && best.compound;
}

void BestTrainSink::Listed(const Train& train) {
    if (metricThread_)
        CutValue(train, true);
    if (!best_ || BetterTrain(train, *best_))
        best_ = train;
}

std::vector<ChartRow> MakeChart(const TCalcInput& input, std::span<const ChartThread> threads) {
    std::vector<ChartRow> rows;
    for (const ChartThread& thread : threads) {
        ChartRow& row = rows.emplace_back(ChartRow{thread, std::nullopt, {}});
        try {
            BestTrainSink sink(thread.metric);
            FindEveryTrain(ThreadInput(input, thread), sink);
            row.best = sink.best();
        } catch (const Failure& failure) {
            row.fault = ErrorBoxText(failure.what());
        }
    }
    return rows;
}

} // namespace morrick
