// The threading chart of a lathe: for each thread of a list, the one train worth mounting, chosen
// among every train of the lathe (FindEveryTrain), so that one sheet beside the lathe says which
// change gears and which gearbox position cut each standard thread.
#pragma once

#include "GearFiles.h"
#include "GearSearch.h"
#include "LatheFiles.h"
#include "mount/Fit.h"
#include "search/BestTrain.h"
#include "threads/Drift.h"
#include "threads/Indexing.h"
#include "threads/ThreadSeries.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// One row of a chart: the best train within the error, none, or the fault that stopped the
// thread's search (its error box text). When the banjo is checked, the best is the best train
// that fits, mounted as FitTrain mounts it; without one, within counts the trains within the
// error, none of which fits (it stays 0 with a best train, and without the banjo). A row without a
// train within the error (and without a fault) shows the nearest train instead, outside the error,
// so that it never says only "none" while the lathe has a train. For a thread of several starts the
// row's train has a driver-shaft gear that indexes them first among its drivers when it has one
// (IndexingDriverFirst).
struct ChartRow {
    ChartThread thread;
    std::optional<Train> best;
    std::optional<Train> nearest; // without a best train: the nearest one that can be mounted
    std::string fault;
    bool fitChecked = false;
    int studs = 1;                    // 2: trains of three reductions counted too
    std::optional<Mounting> mounting; // how the row's train (best or nearest) is mounted
    // Which of the train's mountings that fit it is, in FitTrainTo's numbering: 0, FitTrain's
    // own, unless the fewest changes chose another.
    int fitting = 0;
    std::int32_t within = 0;
    // With a banjo whose fit is not checked: the gears its driver shaft takes (DriverGearsText),
    // all that can refuse a train; else "".
    std::string driverShaftTakes;
    std::string gearboxSetting; // the setting named for the row's train's ratio slot, or ""
    // With the banjo: the train the chart would take without it, when that one is better than the
    // row's train (and so cannot be mounted), with every mounting tried for it.
    std::optional<Train> unmounted;
    std::optional<TrainFit> unmountedFit;
    DriftLength driftOver; // the length the row's drift is measured over (DriftLengthFor)

    // The train the row shows: the best within the error, else the nearest outside it.
    const std::optional<Train>& train() const { return best ? best : nearest; }
    // The row's train's gears as the row lists them: in the order the mounting puts them on
    // (MountedOrder), else the train's own; none without a train.
    TrainSides sides() const {
        return train() ? MountedOrder(*train(), mounting ? &*mounting : nullptr) : TrainSides{};
    }
    // For a thread of several starts, the driver-shaft gear the row's train indexes them with
    // (IndexGear: the mounting's, else the first driver); 0 without a train.
    std::int32_t indexGear() const {
        return train() ? IndexGear(*train(), mounting ? &*mounting : nullptr) : 0;
    }
};

// Searches every train of the lathe for each thread in turn; with a banjo of two studs, trains
// of three reductions too (a banjo that is not checked and names no driver gears then limits
// nothing). A floating-point fault stops only that thread's search: its row carries the fault
// and the other threads are still searched. With a banjo, each row's train is the best of those
// that fit on it, and a better train that does not fit is named. The lathe's max error is taken
// as ChartMaxError takes it. Each row names the gearbox setting of its train's ratio slot (the
// lathe's gearboxSettings, "" where the ratio file names none). Progress, when given, is told
// before each thread's search how many of them are done (a window shows it, and may stop the
// chart by throwing out of it).
using ChartProgress = std::function<void(int done, int total)>;
std::vector<ChartRow> MakeChart(const Lathe& lathe, std::span<const ChartThread> threads,
                                const std::optional<DriftLength>& driftOver = {},
                                const ChartProgress& progress = {});

} // namespace morrick
