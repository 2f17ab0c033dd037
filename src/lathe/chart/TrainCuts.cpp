/*
 * Works out what one train cuts at each gearbox ratio and lays the results out as table rows.
 * TrainCuts fills one TrainCut per ratio slot, and TrainCutCells turns each into text under the
 * columns of TrainCutHeadings. The figures stay numbers until then, so the separator matters only
 * to the cells.
 */
#include "chart/TrainCuts.h"

#include "Extended.h"
#include "Failure.h"
#include "NumberText.h"
#include "chart/ChartFigure.h"
#include "chart/ChartText.h"

#include <algorithm>
#include <cmath>

namespace morrick {

std::vector<TrainCut> TrainCuts(const Train& train, const TCalcInput& lathe,
                                const GearboxSettings& settings, std::int32_t starts) {
    const ChartThread inTpi{.metric = false, .starts = starts};
    const ChartThread inMm{.metric = true, .starts = starts};
    std::vector<TrainCut> cuts;
    // Slots count from 1, and the same slot indexes both the ratios and the settings, so settings
    // must reach as far as the last used ratio.
    for (int slot = 1; slot <= lathe.ratios.used(); ++slot) {
        TrainCut cut;
        cut.ratioSlot = slot;
        cut.ratio = lathe.ratios.ratio[static_cast<std::size_t>(slot)];
        cut.setting = GearboxSettingText(settings[static_cast<std::size_t>(slot)], slot);
        // The floored ratio serves the sum only; cut.ratio keeps the lathe's own figure for
        // display.
        const double ratio = FlooredRatio(cut.ratio);
        const double lead = TrainTpiOf(lathe.leadTpi, train, ratio);
        if (!std::isfinite(lead))
            ThrowFloatFault(kOverflow);
        // CutPitch reads the lead from the train's tpi, so a copy carries this slot's lead and the
        // caller's train stays as it was.
        Train cutting = train;
        cutting.tpi = lead;
        cut.tpi = StoreDouble(CutPitch(cutting, inTpi));
        cut.pitchMm = StoreDouble(CutPitch(cutting, inMm));
        cut.nearest = NearestNamedThread(cut.tpi);
        cut.error = PercentErrorOf(ThreadTpi(cut.nearest), cut.tpi);
        cuts.push_back(std::move(cut));
    }
    return cuts;
}

std::vector<std::string> TrainCutHeadings() {
    return {"Gearbox", "Ratio", "Pitch", "TPI", "Nearest thread", "Error %"};
}

std::vector<std::string> TrainCutCells(const TrainCut& cut, char separator) {
    const auto cut5 = [separator](double x) {
        return ChartFigure(FormatGeneral(x, separator), separator);
    };
    // The cells must keep the order of TrainCutHeadings.
    return {cut.setting,
            FormatGeneral(cut.ratio, separator),
            cut5(cut.pitchMm) + " mm",
            cut5(cut.tpi) + " TPI",
            ThreadText(cut.nearest, separator),
            cut5(cut.error)};
}

} // namespace morrick
