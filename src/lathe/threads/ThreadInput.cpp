/*
 * Converts a chart thread to search inputs, and a train's cut value back to a lead or pitch.
 */
#include "threads/ThreadInput.h"

namespace morrick {

TCalcInput ThreadInput(TCalcInput input, const ChartThread& thread) {
    input.metricThread = thread.metric;
    input.requiredTpi = ThreadTpi(thread);
    return input;
}

Extended CutLead(const Train& train, const ChartThread& thread) {
    return CutValue(train, thread.metric);
}

Extended CutPitch(const Train& train, const ChartThread& thread) {
    const Extended lead = CutLead(train, thread);
    if (thread.starts <= 1)
        return lead;
    // Three starts at a 4.5 mm lead have a 1.5 mm pitch; two starts at a 4 TPI lead have an 8 TPI
    // pitch.
    return thread.metric ? lead / thread.starts : lead * thread.starts;
}

} // namespace morrick
