// The gear worth buying: which one extra change gear would cut the most threads of a chart that
// the gear set as it is cannot cut within the error.
#pragma once

#include "BanjoFile.h"
#include "GearSearch.h"
#include "LatheFiles.h"
#include "threads/ThreadSeries.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace morrick {

// What a chart row of a thread would show: a train within the error, and whether the best one is
// exact (an error of 0, that is below 0.00001 %).
struct ThreadReach {
    bool withinError = false;
    bool exact = false;

    friend bool operator==(const ThreadReach&, const ThreadReach&) = default;
};

// What one extra gear changes against the set as it is.
struct GearGain {
    std::int32_t teeth = 0;
    int threads = 0;                // threads within the error with the gear, less those without it
    int exact = 0;                  // threads cut exactly with the gear, less those without it
    std::vector<std::size_t> added; // threads (indexes) within the error only with the gear
    std::vector<std::size_t> nowExact; // threads within the error either way, exact only with it
    std::vector<bool> exactWith;       // for each thread, exact with the gear
};

struct Suggestion {
    int freeSlot = 0;        // the gear slot each gear is tried in
    bool fitChecked = false; // only trains that fit the banjo were counted
    std::vector<ThreadReach> asItIs;
    // Every tooth count that gains a thread or an exact thread, best first: the most threads
    // gained, then the most exact threads gained, then the fewer teeth.
    std::vector<GearGain> ranked;
};

// What a gear of these teeth gains: each thread's reach with it (with) against the set as it is.
GearGain GainOf(std::int32_t teeth, std::span<const ThreadReach> asItIs,
                std::span<const ThreadReach> with);

// Reports the tooth counts tried so far out of all of them.
using SuggestProgress = std::function<void(int tried, int total)>;

// How far each search of a suggestion runs.
enum class SuggestSearches {
    EndEarly, // where no search can fault, each ends once it has shown what it asks
    Whole,    // every search to its end (to compare against)
};

// Tries a gear of each tooth count from fewest to most in the first unused gear slot (one below
// 2 teeth) of the lathe's gear set. Throws Failure when every slot holds a gear, and when a
// search stops on a fault. Where no search can fault, the searches with a gear added end as soon
// as they have shown whether a thread is cut within the error and whether exactly, which gives
// the same answers much sooner (SuggestSearches::Whole runs every search to its end instead).
// With the lathe's banjo, only trains that can be mounted on it count, their idlers taken from
// the gear set with the gear added; with two studs, trains of three reductions count too, as in
// MakeChart, so that each reach is what the chart's row would show with that gear set. The banjo
// is taken as MakeChart takes it (LimitingBanjo), and the max error as ChartMaxError takes it
// (0: the exact trains). A gear of a count the set already holds is a second of it, and with it
// the simple train of that count over itself (ratio 1) counts.
Suggestion SuggestGear(const Lathe& lathe, std::span<const ChartThread> threads,
                       std::int32_t fewest, std::int32_t most, const SuggestProgress& progress = {},
                       SuggestSearches searches = SuggestSearches::EndEarly);

// The message when no slot is free.
inline constexpr const char* kNoFreeSlot =
    "Every one of the 24 gear slots holds a gear; set one to 0 to try another gear there";

// How many suggestions are shown.
inline constexpr std::size_t kSuggestionsShown = 10;

} // namespace morrick
