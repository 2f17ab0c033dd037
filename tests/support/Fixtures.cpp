/*
 * Turns the gearbox's ratio texts into numbers once, on the first call, and builds a new lathe
 * input from them and the workshop gears on each request. Callers may change their lathe freely,
 * as it is returned by value.
 */
#include "Fixtures.h"

#include "Portable.h"

namespace morrick::test {

namespace {

std::array<double, kRatioSlots> Numbers(const std::array<std::string_view, kRatioSlots>& texts) {
    std::array<double, kRatioSlots> values{};
    for (std::size_t r = 0; r < texts.size(); ++r)
        values[r] = ReadCDouble(texts[r]);
    return values;
}

} // namespace

const std::array<double, kRatioSlots>& BoxfordRatios() {
    static const std::array<double, kRatioSlots> ratios = Numbers(kBoxfordRatioTexts);
    return ratios;
}

TCalcInput BoxfordLathe() {
    TCalcInput in;
    in.leadTpi = 8;
    in.requiredTpi = 12;
    in.maxError = 1;
    // The input's gears and ratios are numbered from 1, the tables from 0, hence the shift.
    for (int s = 1; s <= kGearSlots; ++s)
        in.gears[s] = kWorkshopGears[static_cast<std::size_t>(s - 1)];
    in.ratios.count = kRatioSlots;
    for (int r = 1; r <= kRatioSlots; ++r)
        in.ratios.ratio[r] = BoxfordRatios()[static_cast<std::size_t>(r - 1)];
    return in;
}

} // namespace morrick::test
