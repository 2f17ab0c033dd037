/*
 * Turns typed field texts into one search input, stopping at the first failure by exception, so a
 * caller gets a complete input or none.
 */
#include "Calculation.h"

#include "NumberText.h"

namespace morrick {

TCalcInput CollectCalcInput(const CalcFields& fields, const std::function<void()>& clearResults,
                            const RatioLoader& loadRatios) {
    TCalcInput input;
    input.leadTpi = ParseReal(fields.lead, fields.separator);
    if (fields.metricLead)
        input.leadTpi = MetricToTpi(input.leadTpi);
    // From here on, a failing field throws with the old results already gone.
    clearResults();
    for (int slot = 1; slot <= kGearSlots; ++slot) {
        try {
            input.gears[slot] = ParseInteger(fields.gears[slot]);
        } catch (const Failure& failure) {
            throw GearFieldFailure(failure, slot);
        }
    }
    input.requiredTpi = ParseReal(fields.required, fields.separator);
    input.ratios = loadRatios(fields.ratioCount);
    input.metricThread = fields.metricThread;
    // Converted only once the ratios are loaded, so a ratio failure is thrown first.
    if (fields.metricThread)
        input.requiredTpi = MetricToTpi(input.requiredTpi);
    input.maxError = ParseReal(fields.maxError, fields.separator);
    return input;
}

} // namespace morrick
