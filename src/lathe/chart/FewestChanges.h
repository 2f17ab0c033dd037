// The chart that a machinist walks down with the fewest gear changes: of the trains within the
// error (and, with the banjo, those that fit), one per thread, so that going from each row's
// train to the next one's swaps as few gears as can be. Gearbox lever moves cost nothing.
#pragma once

#include "GearSearch.h"
#include "chart/Chart.h"
#include "mount/Fit.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morrick {

// The gear on each place of the train as mounted, 0 where a place is empty: the driver shaft,
// the stud's gear in the driver's layer (a simple train's idler), the stud's gear in the
// leadscrew's layer, the leadscrew; a train of three reductions, and any train mounted on two
// studs, adds the second stud's gears behind and in front (a stud's idler stands in its layer's
// place). With a mounting (the chart checked against a banjo) the gears stand where it puts them.
// Without one, where nothing says how the train goes on, a train stands as the fit check's first
// arrangement would put it: "Driven A B, Driver C D" as C on the driver shaft, A | D on the stud
// and B on the leadscrew; a simple train "Driven A, Driver C" as C and A with no idler (the chart
// without a banjo does not choose one); a third pair E / F goes on the second stud as E | F
// after the first stud.
std::vector<std::int32_t> GearPositions(const Train& train, const Mounting* mounting);

// How many places differ between two trains' GearPositions; a missing place counts as empty.
std::int32_t GearsChanged(std::span<const std::int32_t> from, std::span<const std::int32_t> to);

// A train's gears by place, as GearPositions gives them, without a vector of their own: a chart
// of two studs weighs hundreds of thousands of them.
class GearPlaces {
public:
    static constexpr std::size_t kMost = 6; // places a train has at most
    GearPlaces() = default;
    GearPlaces(std::initializer_list<std::int32_t> gears);
    void push_back(std::int32_t teeth);
    std::size_t size() const { return count_; }
    const std::int32_t* begin() const { return gears_.data(); }
    const std::int32_t* end() const { return gears_.data() + count_; }
    std::int32_t operator[](std::size_t place) const { return gears_[place]; }
    operator std::span<const std::int32_t>() const { return {begin(), end()}; }
    bool operator==(const GearPlaces&) const = default;

private:
    std::array<std::int32_t, kMost> gears_{};
    std::uint8_t count_ = 0;
};

// One choice a row may take, for choosing the path: its gears by place and its error.
struct ChangeChoice {
    GearPlaces gears;
    double error = 0;
};

// The choice of one train per row: its index in the row's choices, -1 for a row without any.
struct ChangePath {
    std::vector<int> chosen;
    std::int32_t changes = 0;
};

// The path down the rows (each one's choices in the chart's order of preference; a row without
// choices is passed over, the next row comparing with the last one that had a train) with the
// fewest gear changes; of paths with as few, the one of smallest total error (summed from the
// last row up), then the one whose first row's choice comes first in its row, then the second
// row's, and so on. Exact: a shortest path over the rows' choices. The changes from one train to
// the next are P minus the places where they agree (P places); for each set S of places and each
// set of gears on S, the best path on from a train with those gears on S is kept, and a train's
// best path on is the least over S of that best plus P - |S| changes. S equal to the places where
// the two trains agree gives the true count; any other S agreeing at most over-counts, so the
// least is exact, in 2^P look-ups per train instead of one comparison per pair of trains.
ChangePath FewestChangesPath(std::span<const std::vector<ChangeChoice>> rows);

// The gear changes walking down the chart: from each row with a train within the error to the
// next such row, the places (GearPositions, with the row's mounting when it has one) whose gear
// differs. Rows without a train within the error are passed over.
std::int32_t GearChanges(std::span<const ChartRow> rows);

// "23 gear changes", "1 gear change".
std::string GearChangesText(std::int32_t changes);

// Takes for each row of a chart made by MakeChart with the same lathe the train within the error
// that gives the fewest gear changes down the chart, with the gearbox setting of its ratio slot.
// With the banjo, a row's choices are its trains that fit, each in every mounting that fits
// (ForEachFittingMounting: each arrangement, each idler, on two studs each stud an idler may take),
// and the row shows the mounting chosen (FitTrainTo); without one, each train as GearPositions
// places it. FewestChangesPath chooses among them, each row's choices in the chart's order of
// preference: the trains by Precedes, a train's mountings in FitTrain's order; of the choices
// with the same gears on every place, only the first in that order. Rows without a train within
// the error keep their nearest train. The rows are gathered from the last one up, each one's
// choices let go once the row above has been taken but for those a path from it goes through,
// so that a long chart takes little more memory than a short one; progress is told before each
// row's trains are gathered, as rows done of the chart's.
void ChooseFewestChanges(std::vector<ChartRow>& rows, const Lathe& lathe,
                         const ChartProgress& progress = {});

// What a chart is asked for beyond the lathe: its threads, the length each row's drift is
// measured over (none: each thread's own, DriftLengthFor), and whether the rows take the trains
// of the fewest gear changes down the chart rather than each thread's best.
struct ChartWanted {
    std::span<const ChartThread> threads;
    std::optional<DriftLength> driftOver;
    bool fewestChanges = false;
};

// The chart as threadcalc and the chart window show it: MakeChart, then with fewestChanges
// ChooseFewestChanges over its rows. Progress is told of the chart's threads, then, with
// fewestChanges, of its rows anew, so that a window's bar runs twice.
std::vector<ChartRow> WorkOutChart(const Lathe& lathe, const ChartWanted& wanted,
                                   const ChartProgress& progress = {});

} // namespace morrick
