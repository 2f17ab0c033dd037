/*
 * Builds the words and the drawing that stand around the chart's rows, as free functions that keep
 * no state between calls. The heading on screen and the one on paper draw on the same two helpers
 * for the gears, the gearbox and the gear changes, so a change there shows in both. A null lathe
 * gives a bare title, and a null banjo a drawing of the gears merely in mesh order.
 */
#include "chart/ChartSheet.h"

#include "NumberText.h"
#include "chart/FewestChanges.h"
#include "mount/Fit.h"

#include <algorithm>

namespace morrick {

namespace {

// "Gears 20 127 30.  Gearbox 0.5 1.": the gears used (2 teeth or more) and the ratios taking part.
std::string GearsAndGearbox(const TCalcInput& lathe, char separator) {
    std::string text = "Gears";
    for (int slot = 1; slot <= kGearSlots; ++slot)
        if (lathe.gears[slot] >= 2)
            text += ' ' + std::to_string(lathe.gears[slot]);
    text += ".  Gearbox";
    for (int r = 1; r <= lathe.ratios.used(); ++r)
        text += ' ' + FormatGeneral(lathe.ratios.ratio[r], separator);
    return text + '.';
}

std::string GearChangesSentence(const std::optional<std::int32_t>& gearChanges) {
    // The two leading spaces belong to the sentence, so a caller appends it as it is and an absent
    // count leaves no trailing blanks.
    return gearChanges ? "  " + GearChangesText(*gearChanges) + '.' : std::string();
}

} // namespace

std::string ChartHeading(const CalcFields& fields, const TCalcInput* lathe, char separator,
                         const std::optional<std::int32_t>& gearChanges) {
    if (lathe == nullptr)
        return "Threading chart.";
    return "Threading chart.  Leadscrew " + fields.lead +
           (fields.metricLead ? " mm pitch" : " TPI") + ".  " + GearsAndGearbox(*lathe, separator) +
           "  Error limit " + fields.maxError + " %." + GearChangesSentence(gearChanges);
}

SheetHeading ChartSheetHeading(const CalcFields& fields, const TCalcInput* lathe,
                               std::span<const ChartThread> threads, char separator,
                               const std::optional<std::int32_t>& gearChanges) {
    if (lathe == nullptr)
        return {"Threading chart", ""};
    std::string title =
        "Threading chart: " + fields.lead + (fields.metricLead ? " mm" : " TPI") + " leadscrew, ";
    // all_of holds for an empty range, so the empty test is what keeps front() below from being
    // read without threads. Threads of 2, 2 and 3 starts leave the starts out of the title.
    const bool sameStarts =
        !threads.empty() && std::all_of(threads.begin(), threads.end(), [&](const ChartThread& t) {
            return t.starts == threads.front().starts;
        });
    if (sameStarts && threads.front().starts > 1)
        title += std::to_string(threads.front().starts) + " starts, ";
    title += "within " + fields.maxError + " %";
    return {title, GearsAndGearbox(*lathe, separator) + GearChangesSentence(gearChanges)};
}

TrainLayout TrainDrawing(const Train& train, std::span<const std::int32_t> gears,
                         const BanjoGeometry* banjo, char separator, int fitting) {
    if (banjo != nullptr)
        return OnLathe(FitTrainTo(train, gears, *banjo, fitting).last(), *banjo, separator);
    // The fitting number plays no part here, since it counts mountings on a banjo.
    return SideView(InMeshOrder(train, train.compound ? 0 : SpareIdler(train, gears)));
}

} // namespace morrick
