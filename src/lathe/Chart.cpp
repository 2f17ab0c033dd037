/*
 * Builds one chart row per thread by running a full train search and keeping the best train
 * reported. MakeChart puts the thread into a copy of the lathe's input, and FindEveryTrain feeds a
 * fresh BestTrainSink from it. A Failure stays in its own row, so later threads are still
 * searched.
 */
#include "Chart.h"

#include "EveryTrain.h"
#include "Failure.h"

#include <cmath>

namespace morrick {

TCalcInput ThreadInput(TCalcInput input, const ChartThread& thread) {
    input.metricThread = thread.metric;
    input.requiredTpi = ThreadTpi(thread);
    return input;
}

bool BetterTrain(const Train& candidate, const Train& best) {
    // Errors are compared exactly, so a compound train ahead by the last bit still beats a simple
    // one.
    if (candidate.error != best.error)
        return candidate.error < best.error;
    return !candidate.compound && best.compound;
}

void BestTrainSink::Listed(const Train& train) {
    // Only a TPI of 0 or one so tiny that its pitch overflows can fault.
    if (metricThread_ && !(std::fabs(train.tpi) > 1E-300))
        CutValue(train, true);
    ++within_;
    // Whether a train fits is asked only of one that would be the best so far.
    if ((!best_ || BetterTrain(train, *best_)) &&
        (banjo_ == nullptr || TrainFits(train, gears_, *banjo_)))
        best_ = train;
}

std::vector<ChartRow> MakeChart(const TCalcInput& input, std::span<const ChartThread> threads,
                                const BanjoGeometry* banjo, const LeverWords* levers) {
    std::vector<ChartRow> rows;
    for (const ChartThread& thread : threads) {
        // This reference holds only until the next emplace_back, which may move the rows.
        ChartRow& row = rows.emplace_back();
        row.thread = thread;
        row.fitChecked = banjo != nullptr;
        try {
            BestTrainSink sink(thread.metric, banjo, input.gears);
            FindEveryTrain(ThreadInput(input, thread), sink);
            row.best = sink.best();
            row.within = sink.within();
            if (banjo != nullptr && row.best)
                row.mounting = FitTrain(*row.best, input.gears, *banjo).last();
        } catch (const Failure& failure) {
            // After a fault in the search, best stays empty even if trains were already listed,
            // since it is copied only once the search returns.
            row.fault = ErrorBoxText(failure.message());
        }
    }
    if (levers != nullptr)
        for (ChartRow& row : rows)
            if (row.best)
                row.lever = (*levers)[static_cast<std::size_t>(row.best->ratioSlot)];
    return rows;
}

} // namespace morrick
