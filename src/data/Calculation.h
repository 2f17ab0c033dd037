// A calculation run as "Press to calculate" makes it: the field texts are converted in the
// window's order, the results area is cleared after the leadscrew has been read, and the ratios
// come from the ratio file.
#pragma once

#include "Failure.h"
#include "GearFiles.h"
#include "GearSearch.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace morrick {

// The field texts a calculation reads, as typed.
struct CalcFields {
    std::string lead = "8"; // leadscrew TPI, or pitch in mm when metricLead
    bool metricLead = false;
    std::string required = "12"; // thread TPI, or pitch in mm when metricThread
    bool metricThread = false;
    std::string maxError = "1";                      // percent
    std::array<std::string, kGearSlots + 1> gears{}; // slots 1..24; slot 0 unused
    std::string ratioCount = "1";                    // the ratio window's count field
    char separator = '.'; // the decimal separator the real fields are typed with, the user's
};

// A gear field whose text is not a whole number: the conversion's failure, with the gear slot,
// so that a caller can say where the text came from.
class GearFieldFailure : public Failure {
public:
    GearFieldFailure(const Failure& failure, int slot) : Failure(failure), slot_(slot) {}
    int slot() const noexcept { return slot_; }

private:
    int slot_;
};

using RatioLoader = std::function<TRatioSet(std::string_view countText)>;

// Converts the fields into the search's inputs, in this order: the leadscrew (and its metric
// conversion), then clearResults(), the 24 gears, the required thread, the ratios through
// loadRatios(count text), the metric conversion of the thread, the max error, each real read with
// the fields' separator (ParseReal). The first failing step throws (a gear's as
// GearFieldFailure); a failure in the leadscrew leaves the results uncleared.
TCalcInput CollectCalcInput(const CalcFields& fields, const std::function<void()>& clearResults,
                            const RatioLoader& loadRatios = LoadRatioValues);

} // namespace morrick
