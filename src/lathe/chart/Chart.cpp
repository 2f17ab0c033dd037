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

// The banjo as far as it limits the trains whatever its geometry: the same banjo, its geometry not
// checked, so that only its driver gears count; none where it names no driver gears.
std::optional<BanjoGeometry> DriverShaftOnly(const BanjoGeometry* banjo) {
    if (banjo == nullptr)
        return std::nullopt;
    BanjoGeometry driverShaft = *banjo;
    driverShaft.checked = false;
    if (LimitingBanjo(&driverShaft) == nullptr)
        return std::nullopt;
    return driverShaft;
}

// The train the chart would take were the banjo's geometry no limit, only its driver gears
// (driverShaft, from DriverShaftOnly): the best within the error, else the nearest. Such a train
// the machine can have on some banjo; one whose first driver the driver shaft refuses it never
// can. It is compared with the row's train as a train, not by the gears it is mounted with.
std::optional<Train> WithoutGeometry(BestTrainFinder& finder, const ChartThread& thread,
                                     const std::optional<BanjoGeometry>& driverShaft) {
    std::optional<Train> train =
        driverShaft ? finder.BestFitting(thread, *driverShaft).best : finder.Best(thread);
    if (!train)
        train = finder.Nearest(thread, driverShaft ? &*driverShaft : nullptr);
    if (train)
        train->mountedGears = 0;
    return train;
}

// The finders a chart searches with: one for the banjo, and one for the banjo as far as its
// driver gears limit the trains (its own, so that neither's fit cache starts afresh each row;
// where the driver gears are no limit, the first searches without a banjo instead).
struct ChartFinders {
    BestTrainFinder onBanjo;
    BestTrainFinder withoutGeometry;
    std::optional<BanjoGeometry> driverShaft;
};

// Fills in what a row without a train within the error shows instead, and with a banjo the better
// train that does not fit. A fault in these wider searches leaves the row as it is.
void AddNearMisses(ChartRow& row, ChartFinders& finders, const TCalcInput& input,
                   const BanjoGeometry* banjo) {
    try {
        if (!row.best)
            row.nearest = Shown(finders.onBanjo.Nearest(row.thread, banjo), row.thread);
        if (banjo == nullptr)
            return;
        if (row.nearest)
            row.mounting = FitTrain(*row.nearest, input.gears, *banjo).last();
        BestTrainFinder& wide = finders.driverShaft ? finders.withoutGeometry : finders.onBanjo;
        const std::optional<Train> unchecked =
            WithoutGeometry(wide, row.thread, finders.driverShaft);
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
    ChartFinders finders{BestTrainFinder(input, studs), BestTrainFinder(input, studs),
                         DriverShaftOnly(banjo)};
    BestTrainFinder& finder = finders.onBanjo;
    for (const ChartThread& thread : threads) {
        if (progress)
            progress(static_cast<int>(rows.size()), static_cast<int>(threads.size()));
        ChartRow& row = rows.emplace_back();
        row.thread = thread;
        row.fitChecked = banjo != nullptr;
        row.studs = studs;
        if (banjo != nullptr && !banjo->checked)
            row.driverShaftTakes = DriverGearsSetText(banjo->driverGears);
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
            AddNearMisses(row, finders, input, banjo);
    }
    for (ChartRow& row : rows)
        if (row.train())
            row.gearboxSetting =
                lathe.gearboxSettings[static_cast<std::size_t>(row.train()->ratioSlot)];
    return rows;
}

} // namespace morrick
