// The change-gear search: every compound train (two driven, two driver gears) and every simple
// train (one driven, one driver, idlers between) with every gearbox ratio, listed when the thread
// it cuts lies within the allowed pitch error.
#pragma once

#include "Extended.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace morrick {

inline constexpr int kGearSlots = 24;
inline constexpr int kRatioSlots = 40;

// A count of gearbox ratios as a calculation takes it: at most the 40 slots, with no lower bound
// (0 or less: no search). 45 typed is 40; 7 and -1 stay as they are.
inline std::int32_t ClampedRatioCount(std::int32_t count) {
    return std::min(count, std::int32_t{kRatioSlots});
}

// The gearbox ratios a calculation uses: output speed over input speed, so a ratio divides the
// TPI the change gears alone would give. Slots 1..count take part; count is at most 40 and has no
// lower bound (0 or less: no search).
struct TRatioSet {
    std::int32_t count = 0;
    std::array<double, kRatioSlots + 1> ratio{}; // slot 0 unused

    // The slots a search visits: 1..used(); none when count is 0 or less.
    int used() const { return ClampedRatioCount(count); }
};

// Everything one run reads, after the metric conversions (everything in turns per inch).
struct TCalcInput {
    double leadTpi = 8;
    double requiredTpi = 12;
    bool metricThread = false;
    double maxError = 1;                              // percent
    std::array<std::int32_t, kGearSlots + 1> gears{}; // teeth as typed, slot 0 unused
    TRatioSet ratios;
};

// One listed train. A simple train has one driven and one driver gear (driven2 and driver2 are
// 0). tpi is the thread the train cuts, error its pitch error in percent (0 below 0.00001).
struct Train {
    bool compound = false;
    std::int32_t driven1 = 0;
    std::int32_t driven2 = 0;
    std::int32_t driver1 = 0;
    std::int32_t driver2 = 0;
    int ratioSlot = 0;
    double ratio = 0;
    double tpi = 0;
    double error = 0;
    // The gear slots (1..24) the train was found in: driven i and j, drivers k and l; a simple
    // train has only i and l (j and k are 0).
    std::array<std::int8_t, 4> gearSlots{};
    // A train of three reductions, on a banjo with two studs, has a third pair: Driven A B E,
    // Driver C D F, compound, with the pair's gear slots. 0 in every other train, and in every
    // train the listing shows.
    std::int32_t driven3 = 0;
    std::int32_t driver3 = 0;
    std::array<std::int8_t, 2> thirdSlots{};
    // The gears the banjo needs to mount the train, its own and the idlers, where a chart that
    // checks the banjo has mounted it; 0 where nothing is mounted.
    std::int8_t mountedGears = 0;

    // 1 (simple), 2 (compound) or 3 (three reductions).
    int reductions() const { return driven3 != 0 ? 3 : compound ? 2 : 1; }
};

// Receives a run's output in order: each listed train, then the end notes.
class TrainSink {
public:
    virtual ~TrainSink() = default;
    virtual void Listed(const Train& train) = 0;
    virtual void Note(std::string_view line) = 0;
};

// Runs the search, reporting each listed train as it is found; returns the match count. A
// floating-point fault throws Failure after everything found before it has been reported.
std::int32_t FindGearTrains(const TCalcInput& input, TrainSink& sink);

// Every arrangement of the gears within the error, not only those the listing's rules let
// through: each compound train (r, i, j, k, l) with four different used slots, and each simple
// train (r, i, l) with two different used slots, once, at its first visit (j = k = 1), in visit
// order: unlike the listing's, a simple train's two gears may have the same teeth (two slots of
// 24 give 24 / 24, ratio 1, an idler between). TPI, error, the strict error test and the faults
// are the listing's, visit for visit; there are no end notes. Returns how many were reported.
std::int32_t FindEveryArrangement(const TCalcInput& input, TrainSink& sink);

// Millimetres in an inch, held at extended precision: a metric pitch p is 25.4 / p TPI.
inline constexpr Extended kInchMm = 25.4_ext;

// A metric pitch in mm as turns per inch: 25.4 / pitch at extended precision, stored as 64-bit
// (a pitch of 0 is a division by zero).
double MetricToTpi(double pitchMm);

// The value a train cuts as shown: its TPI, or for a metric thread its pitch 25.4 / TPI in mm
// (extended, never stored; a TPI of 0 is a division by zero).
Extended CutValue(const Train& train, bool metricThread);

// A gearbox ratio below 0.001 is replaced by 1E-11 before any visit with it: the division stays
// finite and every train with that ratio misses by far.
inline constexpr Extended kRatioFloorBelow = 0.001_ext;
inline constexpr double kRatioFloor = 1E-11;
inline double FlooredRatio(double ratio) {
    return ratio < kRatioFloorBelow ? kRatioFloor : ratio;
}

// An error below this (percent) is the rounding residue of an exact train and counts as 0.
inline constexpr Extended kZeroErrorBelow = 0.00001_ext;

// The margin by which the fast searches widen the windows they look in: it covers every rounding
// on the way (a few parts in 10^16) many times over, and what it lets through is worked out
// exactly.
inline constexpr Extended kWindowMargin = 1E-9_ext;

// How far from the required TPI the |TPI| of a train within maxError (percent) can lie: a train
// is listed when its error is below maxError, or when it is below 0.00001 and so counts as 0.
// Widened by the margin.
inline Extended ErrorWindow(Extended maxError, Extended requiredTpi) {
    return std::max(maxError, kZeroErrorBelow) * std::fabs(requiredTpi) / 100 * (1 + kWindowMargin);
}

// The max error that lets through only the exact trains, those of an error of 0: the test is an
// error below the max error, and every other error is at least 0.00001, so the least real above 0
// does, and the search looks in the narrowest window.
inline constexpr double kExactOnlyError = std::numeric_limits<double>::denorm_min();

// The max error brought down to let through only the exact trains (kExactOnlyError); one of 0 or
// less, which lets none through, stays as it is.
inline double ExactOnlyError(double maxError) {
    return std::min(maxError, kExactOnlyError);
}

// The fault limits: a visit whose TPIs lie strictly between these, and whose errors stay below
// the upper one, cannot divide by zero or overflow, and its TPIs are normal 64-bit values.
inline constexpr Extended kFaultFreeAbove = 0x1p-1000_ext;
inline constexpr Extended kFaultFreeBelow = DBL_MAX / 2;

// Whether no visit with this gearbox ratio (already floored) can divide by zero or overflow, for
// the input's leadscrew, thread, max error and gears: every TPI such a visit computes is a normal
// 64-bit value, and its figures are CompoundTpiOf, SimpleTpiOf and PercentErrorOf.
bool VisitsCannotFault(const TCalcInput& input, double ratio);

// A visit's figures without the fault checks, the same operations in the same order at extended
// precision, stored as 64-bit: for visits within the fault limits, where they equal the checked
// ones. The compound TPI is ((((a x lead) x b) / c) / d) / ratio; an error below 0.00001 is 0.
double CompoundTpiOf(double lead, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     double ratio);
double SimpleTpiOf(double lead, std::int32_t a, std::int32_t d, double ratio);
// A train of three reductions, driven a b e and drivers c d f, worked as a compound train with
// one more multiply and divide in the same order: ((((((a x lead) x b) x e) / c) / d) / f) / ratio.
double ThreeTpiOf(double lead, std::int32_t a, std::int32_t b, std::int32_t e, std::int32_t c,
                  std::int32_t d, std::int32_t f, double ratio);
// The TPI a train of any kind cuts with a gearbox ratio: SimpleTpiOf, CompoundTpiOf or
// ThreeTpiOf by its reductions.
double TrainTpiOf(double lead, const Train& train, double ratio);

// Whether no train of three reductions with this gearbox ratio (already floored) can cut a TPI
// outside the fault limits, for the input's leadscrew, thread, max error and gears, as
// VisitsCannotFault tells it for the listing's trains: then ThreeTpiOf and PercentErrorOf give
// its figures.
bool ThreeVisitsCannotFault(const TCalcInput& input, double ratio);
double PercentErrorOf(double required, double tpi);

// Where a search by tooth products looks for one gearbox ratio (already floored): a train within
// the max error cuts |TPI| = |lead| x driven teeth / (driver teeth x ratio) within ErrorWindow of
// the thread, so its drivers' tooth product lies between the driven product times below and times
// above, the window widened by the margin. Where the window reaches down to 0 TPI the product has
// no upper bound (bounded false, above 0). On 8 TPI for 10 TPI within 1 %, ratio 1, a driven
// product of 40 takes drivers from 31.68 to 32.32 (8 x 40 / 10.1 and 8 x 40 / 9.9). None where no
// |TPI| is within the error: a thread of the other hand than the leadscrew's, say.
struct DriverProductWindow {
    Extended below;
    Extended above;
    bool bounded;
};
std::optional<DriverProductWindow> DriverProductWindowFor(const TCalcInput& input, double ratio);

// The end notes.
inline constexpr std::string_view kNoMatchNote =
    "No matches found, run again with a bigger allowable error";
inline constexpr std::string_view kTryAgainNote = " TRY AGAIN WITH A SMALLER ALLOWABLE ERROR";

} // namespace morrick
