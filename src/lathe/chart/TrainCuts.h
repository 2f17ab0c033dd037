// What one change-gear train cuts at each setting of the gearbox, with the named thread nearest
// to each, so that a train already on the lathe can be read off against the thread tables.
#pragma once

#include "GearFiles.h"
#include "GearSearch.h"
#include "threads/ThreadSeries.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morrick {

// What the train cuts at one gearbox ratio.
struct TrainCut {
    int ratioSlot = 0;
    double ratio = 0;
    std::string setting; // where to set the gearbox: the ratio's lever setting, or its slot number
    // The thread's pitch: the lead the train cuts (as the listing works it out: CompoundTpiOf,
    // SimpleTpiOf, ThreeTpiOf: TrainTpiOf) shared among the starts (CutPitch), in TPI and in mm as
    // the chart shows a cut.
    double tpi = 0;
    double pitchMm = 0;
    ChartThread nearest; // the named thread nearest to the pitch (NearestNamedThread)
    double error = 0;    // the pitch's error against it, percent (PercentErrorOf)
};

// What the train (its teeth: driven1, driver1, driven2, driver2 when compound, driven3, driver3
// with three reductions) cuts at each gearbox ratio of the lathe, slots 1 to
// lathe.ratios.used() in order, each ratio floored as the search floors it (FlooredRatio). With
// several starts the train cuts the lead and the thread's pitch is lead / starts: 13.33 TPI cut
// with 2 starts is a thread of 26.66 TPI. Throws Failure when a figure overflows or divides by
// zero.
std::vector<TrainCut> TrainCuts(const Train& train, const TCalcInput& lathe,
                                const GearboxSettings& settings, std::int32_t starts = 1);

// The headings of the table of cuts: gearbox setting, ratio, pitch in mm, TPI, nearest named
// thread and the error against it.
std::vector<std::string> TrainCutHeadings();

// One row's cells, numbers with the separator given and cut to 5 characters as the chart's cuts
// are (but whole where that would drop a digit before the separator or an exponent): "A", "0.5",
// "1.270 mm", "20 TPI", "1/4-20 UNC (20 TPI)", "0".
std::vector<std::string> TrainCutCells(const TrainCut& cut, char separator);

} // namespace morrick
