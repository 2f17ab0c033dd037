// What the fits on one stud (Fit.cpp) and on two (TwoStudFit.cpp) share: the clashes found, the
// rule of the driver shaft, the arrangements of a compound train and the gears free to be idlers.
// Not for use beyond the fit; inline, as the fit asks them of every train the chart weighs.
#pragma once

#include "BanjoFile.h"
#include "Extended.h"
#include "GearSearch.h"
#include "mount/Mounting.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace morrick {

// The clashes of a mounting: kept for the one shown, or only counted where the question is
// whether a train fits at all (the chart and the gear to buy ask it of thousands of trains).
class Clashes {
public:
    explicit Clashes(std::vector<Clash>* kept) : kept_(kept) {}

    // A clash of the kind when need exceeds have by more than the tolerance; with two studs, the
    // stud concerned and the stud 2 gear fouled.
    void Check(ClashKind kind, std::int32_t gear, Extended need, Extended have, Extended limit,
               int stud = 0, std::int32_t other = 0) {
        const Extended by = need - have;
        if (by > kFitTolerance)
            Add({kind, gear, by, limit, stud, other});
    }
    void Add(const Clash& clash) {
        ++count_;
        if (kept_ != nullptr)
            kept_->push_back(clash);
    }
    bool clear() const { return count_ == 0; }

private:
    std::vector<Clash>* kept_;
    int count_ = 0;
};

inline Extended MeshDistance(std::int32_t a, std::int32_t b, const BanjoGeometry& g) {
    return MeshDistance(a, b, Extended(g.module));
}

inline Extended OutsideRadius(std::int32_t teeth, const BanjoGeometry& g) {
    return OutsideRadius(teeth, Extended(g.module));
}

// The gear on the driver shaft is one the shaft takes.
inline void CheckDriverGear(std::int32_t teeth, const BanjoGeometry& g, Clashes& clashes) {
    if (!DriverGearAllowed(g, teeth))
        clashes.Add({ClashKind::DriverGearNotAllowed, teeth, 0, 0});
}

// What the driver shaft takes, for the text of a mounting it refuses.
inline void NoteDriverGears(Mounting& m, const BanjoGeometry& g) {
    if (!DriverGearAllowed(g, m.driverShaft))
        m.driverShaftTakes = DriverGearsSetText(g.driverGears);
}

// A compound arrangement: D1 on the driver shaft, S1 | S2 on the stud, L on the leadscrew. S1
// and D1, in front, pass over the leadscrew's end; S2 and L, behind, pass the driver shaft.
struct Arrangement {
    std::int32_t driverShaft, studDriven, studDriver, leadscrew;

    friend bool operator==(const Arrangement&, const Arrangement&) = default;
};

// The four arrangements of "Driven A B, Driver C D" in the order they are tried, one the same as
// an earlier one left out; returns how many there are.
inline int Arrangements(const Train& t, std::array<Arrangement, 4>& out) {
    const Arrangement all[4] = {
        {t.driver1, t.driven1, t.driver2, t.driven2},
        {t.driver1, t.driven2, t.driver2, t.driven1},
        {t.driver2, t.driven1, t.driver1, t.driven2},
        {t.driver2, t.driven2, t.driver1, t.driven1},
    };
    int n = 0;
    for (const Arrangement& a : all)
        if (std::find(out.begin(), out.begin() + n, a) == out.begin() + n)
            out[static_cast<std::size_t>(n++)] = a;
    return n;
}

// Every used slot's tooth count (2 teeth or more) but one slot for each gear the train uses,
// fewest first: the gears free to be idlers, a count twice where two free slots hold it.
// Returns how many there are. With gears 20, 25, 60, 60 and 127, the train 127 / 60 leaves 20,
// 25 and 60.
inline int FreeGears(const Train& t, std::span<const std::int32_t> gears,
                     std::array<std::int32_t, kGearSlots + 1>& out) {
    int n = 0;
    for (const std::int32_t teeth : gears)
        if (teeth >= 2 && n < static_cast<int>(out.size()))
            out[static_cast<std::size_t>(n++)] = teeth;
    std::sort(out.begin(), out.begin() + n);
    const auto take = [&](std::int32_t used) {
        const auto at = std::find(out.begin(), out.begin() + n, used);
        if (at != out.begin() + n) {
            std::copy(at + 1, out.begin() + n, at);
            --n;
        }
    };
    take(t.driver1);
    take(t.driven1);
    if (t.compound) {
        take(t.driver2);
        take(t.driven2);
    }
    return n;
}

} // namespace morrick
