// A chart thread as the search takes it, and a train's lead back as the thread's pitch.
#pragma once

#include "GearSearch.h"
#include "threads/ThreadSeries.h"

namespace morrick {

// The search's inputs for one thread of a chart, as the calculation converts the thread field:
// a metric pitch becomes 25.4 / pitch TPI and selects metric output (ThreadTpi; a module cuts in
// mm, a diametral pitch in TPI). Throws Failure (a pitch so small that its TPI overflows).
TCalcInput ThreadInput(TCalcInput input, const ChartThread& thread);

// The lead a train cuts for the thread, what one turn of the spindle moves the tool, in the
// thread's unit (mm, else TPI): the value cut (CutValue). Throws Failure as CutValue does.
Extended CutLead(const Train& train, const ChartThread& thread);

// The pitch a train cuts for the thread, in the thread's unit (mm, else TPI): the lead it cuts
// (CutLead) shared among the thread's starts. With one start, the value cut itself. Throws
// Failure as CutValue does.
Extended CutPitch(const Train& train, const ChartThread& thread);

} // namespace morrick
