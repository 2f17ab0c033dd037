#include "chart/ChartSheet.h"

#include "NumberText.h"
#include "chart/FewestChanges.h"
#include "mount/Fit.h"

namespace morrick {

std::string ChartHeading(const CalcFields& fields, const TCalcInput* lathe, char separator,
                         const std::optional<std::int32_t>& gearChanges) {
    if (lathe == nullptr)
        return "Threading chart.";
    std::string text = "Threading chart.  Leadscrew " + fields.lead +
                       (fields.metricLead ? " mm pitch" : " TPI") + ".  Gears";
    for (int slot = 1; slot <= kGearSlots; ++slot)
        if (lathe->gears[slot] >= 2)
            text += ' ' + std::to_string(lathe->gears[slot]);
    text += ".  Gearbox";
    for (int r = 1; r <= lathe->ratios.used(); ++r)
        text += ' ' + FormatGeneral(lathe->ratios.ratio[r], separator);
    text += ".  Error limit " + fields.maxError + " %.";
    if (gearChanges)
        text += "  " + GearChangesText(*gearChanges) + '.';
    return text;
}

TrainLayout TrainDrawing(const Train& train, std::span<const std::int32_t> gears,
                         const BanjoGeometry* banjo, char separator, int fitting) {
    if (banjo != nullptr)
        return OnLathe(FitTrainTo(train, gears, *banjo, fitting).last(), *banjo, separator);
    return SideView(InMeshOrder(train, train.compound ? 0 : SpareIdler(train, gears)));
}

} // namespace morrick
