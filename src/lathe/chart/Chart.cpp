#include "chart/Chart.h"

#include "Failure.h"
#include "threads/Indexing.h"

namespace morrick {

namespace {

// The train as the row shows it: with a driver that indexes the thread's starts first.
std::optional<Train> Shown(const std::optional<Train>& train, const ChartThread& thread) {
    if (!train)
        return train;
    return IndexingDriverFirst(*train, thread.starts);
}

// Fills in what a row without a train within the error shows instead, and with a banjo the better
// train that does not fit. A fault in these wider searches leaves the row as it is.
void AddNearMisses(ChartRow& row, BestTrainFinder& finder, const TCalcInput& input,
                   const BanjoGeometry* banjo) {
    try {
        if (!row.best)
            row.nearest = Shown(finder.Nearest(row.thread, banjo), row.thread);
        if (banjo == nullptr)
            return;
        if (row.nearest)
            row.mounting = FitTrain(*row.nearest, input.gears, *banjo).last();
        std::optional<Train> unchecked = finder.Best(row.thread);
        if (!unchecked)
            unchecked = finder.Nearest(row.thread);
        const std::optional<Train>& shown = row.train();
        if (unchecked && (!shown || BetterTrain(*unchecked, *shown, row.thread.starts))) {
            row.unmounted = Shown(unchecked, row.thread);
            row.unmountedFit = FitTrain(*unchecked, input.gears, *banjo);
        }
    } catch (const Failure&) {
    }
}

} // namespace

std::vector<ChartRow> MakeChart(const Lathe& lathe, std::span<const ChartThread> threads,
                                const std::optional<DriftLength>& driftOver,
                                const ChartProgress& progress) {
    TCalcInput input = lathe.input;
    input.maxError = ChartMaxError(lathe.input.maxError);
    std::vector<ChartRow> rows;
    const int studs = lathe.banjo ? lathe.banjo->studs : 1;
    const BanjoGeometry* banjo = LimitingBanjo(lathe.banjo ? &*lathe.banjo : nullptr);
    BestTrainFinder finder(input, studs);
    for (const ChartThread& thread : threads) {
        if (progress)
            progress(static_cast<int>(rows.size()), static_cast<int>(threads.size()));
        ChartRow& row = rows.emplace_back();
        row.thread = thread;
        row.fitChecked = banjo != nullptr;
        row.studs = studs;
        if (banjo != nullptr && !banjo->checked)
            row.driverShaftTakes = DriverGearsText(banjo->driverGears);
        row.driftOver = DriftLengthFor(thread, driftOver);
        try {
            if (banjo == nullptr) {
                row.best = Shown(finder.Best(thread), thread);
            } else {
                const BestTrainFinder::Fitting fitting = finder.BestFitting(thread, *banjo);
                row.best = Shown(fitting.best, thread);
                row.within = fitting.within;
                if (row.best)
                    row.mounting = FitTrain(*row.best, input.gears, *banjo).last();
            }
        } catch (const Failure& failure) {
            row.fault = ErrorBoxText(failure.message());
        }
        if (row.fault.empty())
            AddNearMisses(row, finder, input, banjo);
    }
    for (ChartRow& row : rows)
        if (row.train())
            row.gearboxSetting =
                lathe.gearboxSettings[static_cast<std::size_t>(row.train()->ratioSlot)];
    return rows;
}

} // namespace morrick
