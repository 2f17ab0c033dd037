// What the chart window shows around the chart's rows: the heading that names the lathe, and the
// drawing of a chosen train, on screen and on paper alike.
#pragma once

#include "BanjoFile.h"
#include "Calculation.h"
#include "GearSearch.h"
#include "mount/TrainLayout.h"
#include "threads/ThreadSeries.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace morrick {

// "Threading chart.  Leadscrew 8 TPI.  Gears 20 25 127.  Gearbox 0.5 1.  Error limit 1 %.": the
// leadscrew and the error limit as typed, the gears used (2 teeth or more) and the ratios taken
// part in, with the separator given; "Threading chart." before a lathe has been read. With the
// gear changes of a chart chosen for the fewest, "  23 gear changes." after the error limit.
std::string ChartHeading(const CalcFields& fields, const TCalcInput* lathe, char separator,
                         const std::optional<std::int32_t>& gearChanges = {});

// The heading of the chart on paper, in two parts. The title, what a machinist looks for first:
// "Threading chart: 8 TPI leadscrew, within 0.5 %", "Threading chart: 2 mm leadscrew, 3 starts,
// within 0.05 %" (the leadscrew and the error limit as typed, the starts when every thread
// charted has more than one and the same); the lathe below it: "Gears 20 25 127.  Gearbox 0.5
// 1." as ChartHeading has them, with "  23 gear changes." for the fewest. Before a lathe has
// been read, "Threading chart" and nothing below.
struct SheetHeading {
    std::string title;
    std::string lathe;
};
SheetHeading ChartSheetHeading(const CalcFields& fields, const TCalcInput* lathe,
                               std::span<const ChartThread> threads, char separator,
                               const std::optional<std::int32_t>& gearChanges = {});

// The drawing of a train: mounted on the banjo as the fit check mounts it (in the mounting of
// that number among those that fit, FitTrainTo's, as a chart row's fitting names it), lengths
// with the separator given; without a banjo, the gears in mesh order, a simple train's idler the
// one the gear set can spare.
TrainLayout TrainDrawing(const Train& train, std::span<const std::int32_t> gears,
                         const BanjoGeometry* banjo, char separator, int fitting = 0);

} // namespace morrick
