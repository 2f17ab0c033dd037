#include "mount/Fit.h"

#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace morrick {

namespace {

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

Extended MeshDistance(std::int32_t a, std::int32_t b, const BanjoGeometry& g) {
    return morrick::MeshDistance(a, b, Extended(g.module));
}

Extended OutsideRadius(std::int32_t teeth, const BanjoGeometry& g) {
    return morrick::OutsideRadius(teeth, Extended(g.module));
}

// The stud's reach: the triangle of the three shafts closes with slack to spare, d2 lies within
// the slot and d1 is no shorter than stud-driver-min. (Slack is asked of meshes that close at
// all: with slack 0 it is the first rule again.)
void CheckReach(Extended d1, Extended d2, const BanjoGeometry& g, Clashes& clashes) {
    if (!g.checked)
        return;
    clashes.Check(ClashKind::MeshesShort, 0, g.centres, d1 + d2, g.centres);
    clashes.Check(ClashKind::MeshesOver, 0, std::fabs(d1 - d2), g.centres, g.centres);
    clashes.Check(ClashKind::StudTooNear, 0, g.studMin, d2, g.studMin);
    clashes.Check(ClashKind::StudTooFar, 0, d2, g.studMax, g.studMax);
    clashes.Check(ClashKind::StudTooNearDriver, 0, g.studDriverMin, d1, g.studDriverMin);
    if (d1 + d2 - Extended(g.centres) >= -kFitTolerance)
        clashes.Check(ClashKind::NoSlack, 0, Extended(g.centres) + g.slack, d1 + d2, g.slack);
}

// The gear on the driver shaft is one the shaft takes.
void CheckDriverGear(std::int32_t teeth, const BanjoGeometry& g, Clashes& clashes) {
    if (!DriverGearAllowed(g, teeth))
        clashes.Add({ClashKind::DriverGearNotAllowed, teeth, 0, 0});
}

// The gears on the driver shaft and the leadscrew, when neither meshes with a gear on the
// other's shaft, clear that shaft across the centres.
void CheckAcross(std::int32_t driverShaft, std::int32_t leadscrew, const BanjoGeometry& g,
                 Clashes& clashes) {
    if (!g.checked)
        return;
    clashes.Check(ClashKind::DriverGearFoulsLeadscrewShaft, driverShaft,
                  OutsideRadius(driverShaft, g) + Extended(g.leadscrewShaft) / 2 + g.clearance,
                  g.centres, 0);
    clashes.Check(ClashKind::LeadscrewGearFoulsSpindleShaft, leadscrew,
                  OutsideRadius(leadscrew, g) + Extended(g.spindleShaft) / 2 + g.clearance,
                  g.centres, 0);
}

// A compound arrangement: D1 on the driver shaft, S1 | S2 on the stud, L on the leadscrew. S1
// and D1, in front, pass over the leadscrew's end; S2 and L, behind, pass the driver shaft.
struct Arrangement {
    std::int32_t driverShaft, studDriven, studDriver, leadscrew;

    friend bool operator==(const Arrangement&, const Arrangement&) = default;
};

void CheckCompound(const Arrangement& a, Extended d1, Extended d2, const BanjoGeometry& g,
                   Clashes& clashes) {
    CheckReach(d1, d2, g, clashes);
    if (g.checked) {
        clashes.Check(ClashKind::FoulsLeadscrewShaft, a.studDriven,
                      OutsideRadius(a.studDriven, g) + Extended(g.leadscrewShaft) / 2 + g.clearance,
                      d2, 0);
        clashes.Check(ClashKind::FoulsSpindleShaft, a.studDriver,
                      OutsideRadius(a.studDriver, g) + Extended(g.spindleShaft) / 2 + g.clearance,
                      d1, 0);
    }
    CheckAcross(a.driverShaft, a.leadscrew, g, clashes);
    CheckDriverGear(a.driverShaft, g, clashes);
}

// The four arrangements of "Driven A B, Driver C D" in the order they are tried, one the same as
// an earlier one left out; returns how many there are.
int Arrangements(const Train& t, std::array<Arrangement, 4>& out) {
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
// Returns how many there are.
int FreeGears(const Train& t, std::span<const std::int32_t> gears,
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

// The tooth counts free to be the idler of a simple train, fewest first, each once. Returns how
// many there are.
int FreeIdlers(const Train& t, std::span<const std::int32_t> gears,
               std::array<std::int32_t, kGearSlots + 1>& out) {
    const int n = FreeGears(t, gears, out);
    return static_cast<int>(std::unique(out.begin(), out.begin() + n) - out.begin());
}

// How far the driver and leadscrew gears of a simple train, in one layer, overlap.
Extended TouchNeed(const Train& t, const BanjoGeometry& g) {
    return OutsideRadius(t.driver1, g) + OutsideRadius(t.driven1, g) + g.clearance;
}

// What a simple train's driver and leadscrew gears, in one layer with the idler, must clear
// whatever the idler: each other, and each the other's shaft; and the driver shaft must take
// its gear.
void CheckSimpleLayer(const Train& t, const BanjoGeometry& g, Clashes& clashes) {
    if (g.checked)
        clashes.Check(ClashKind::GearsTouch, t.driver1, TouchNeed(t, g), g.centres, 0);
    CheckAcross(t.driver1, t.driven1, g, clashes);
    CheckDriverGear(t.driver1, g, clashes);
}

// What the driver shaft takes, for the text of a mounting it refuses.
void NoteDriverGears(Mounting& m, const BanjoGeometry& g) {
    if (!DriverGearAllowed(g, m.driverShaft))
        m.driverShaftTakes = DriverGearsText(g.driverGears);
}

// A chain on two studs: D1 | S1 S2 | S3 S4 | L. A stud carrying an idler has one gear, in one
// layer with both it meshes: S1 = S2 (idler1) or S3 = S4 (idler2).
struct Chain {
    std::int32_t driverShaft, studDriven, studDriver, stud2Driven, stud2Driver, leadscrew;
    bool idler1 = false;
    bool idler2 = false;

    friend bool operator==(const Chain&, const Chain&) = default;
};

// The chain's arrangements of a train of three reductions in the order FitTrain documents, each
// once; returns how many.
int Chains(const Train& t, std::array<Chain, 36>& out) {
    const std::array<std::int32_t, 3> drivers{t.driver1, t.driver2, t.driver3};
    const std::array<std::int32_t, 3> driven{t.driven1, t.driven2, t.driven3};
    constexpr int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    int n = 0;
    for (const auto& r : orders)
        for (const auto& n2 : orders) {
            const Chain c{drivers[r[0]], driven[n2[0]], drivers[r[1]],
                          driven[n2[1]], drivers[r[2]], driven[n2[2]]};
            if (std::find(out.begin(), out.begin() + n, c) == out.begin() + n)
                out[static_cast<std::size_t>(n++)] = c;
        }
    return n;
}

// The chains on two studs FitTrain tries for a simple or compound train after its mountings on
// one stud, in its order.
std::vector<Chain> IdlerChains(const Train& t, std::span<const std::int32_t> gears) {
    std::array<std::int32_t, kGearSlots + 1> free{};
    const int n = FreeGears(t, gears, free);
    const auto each = [&](auto take) {
        for (int i = 0; i < n; ++i)
            if (i == 0 || free[std::size_t(i)] != free[std::size_t(i - 1)])
                take(i);
    };
    std::vector<Chain> chains;
    if (t.compound) {
        std::array<Arrangement, 4> arrangements;
        const int count = Arrangements(t, arrangements);
        for (int a = 0; a < count; ++a) {
            const Arrangement& r = arrangements[static_cast<std::size_t>(a)];
            each([&](int i) {
                const std::int32_t idler = free[std::size_t(i)];
                chains.push_back({r.driverShaft, r.studDriven, r.studDriver, idler, idler,
                                  r.leadscrew, false, true});
            });
            each([&](int i) {
                const std::int32_t idler = free[std::size_t(i)];
                chains.push_back({r.driverShaft, idler, idler, r.studDriven, r.studDriver,
                                  r.leadscrew, true, false});
            });
        }
        return chains;
    }
    each([&](int i) {
        each([&](int j) {
            // One tooth count on both studs needs two slots of it.
            if (i == j && (i + 1 >= n || free[std::size_t(i + 1)] != free[std::size_t(i)]))
                return;
            const std::int32_t first = free[std::size_t(i)];
            const std::int32_t second = free[std::size_t(j)];
            chains.push_back({t.driver1, first, first, second, second, t.driven1, true, true});
        });
    });
    return chains;
}

// The studs placed: stud 1 a from the leadscrew on the side x >= 0, stud 2 on the side of the
// line from the leadscrew to stud 1 that side gives; the leadscrew at 0, 0, the driver shaft at
// 0, centres.
struct StudsPlaced {
    StudPlace stud1, stud2;
    Extended toDriver = 0; // b: stud 2 from the driver shaft
};

StudsPlaced PlaceStuds(Extended a, int side, Extended c, Extended d1, Extended d12, Extended d2) {
    StudsPlaced p;
    if (c > 0) {
        p.stud1.along = (a * a - d1 * d1 + c * c) / (2 * c);
        p.stud1.across = std::sqrt(std::max<Extended>(0, a * a - p.stud1.along * p.stud1.along));
    } else {
        p.stud1.across = a;
    }
    // Unit vector towards stud 1, and the one square to it.
    Extended ux = 0;
    Extended uy = 1;
    if (a > 0) {
        ux = p.stud1.across / a;
        uy = p.stud1.along / a;
    }
    const Extended t = a > 0 ? (d2 * d2 - d12 * d12 + a * a) / (2 * a) : 0;
    const Extended h = std::sqrt(std::max<Extended>(0, d2 * d2 - t * t)) * side;
    p.stud2.across = ux * t - uy * h;
    p.stud2.along = uy * t + ux * h;
    p.toDriver = std::hypot(p.stud2.across, p.stud2.along - c);
    return p;
}

// The placement with a within [lo, hi] that puts stud 2 farthest from the driver shaft: sampled
// at even steps on both sides, then refined by golden section about the best sample. The search
// ends early at a placement at least enough from the driver shaft (where only whether one exists
// is asked).
StudsPlaced FarthestPlacement(Extended lo, Extended hi, Extended c, Extended d1, Extended d12,
                              Extended d2, Extended enough) {
    constexpr int kSamples = 64;
    StudsPlaced best = PlaceStuds(lo, 1, c, d1, d12, d2);
    int bestSide = 1;
    int bestAt = 0;
    for (const int side : {1, -1})
        for (int i = 0; i <= kSamples; ++i) {
            const Extended a = i == kSamples ? hi : lo + (hi - lo) * i / kSamples;
            const StudsPlaced p = PlaceStuds(a, side, c, d1, d12, d2);
            if (p.toDriver > best.toDriver) {
                best = p;
                bestSide = side;
                bestAt = i;
            }
            if (best.toDriver >= enough)
                return best;
        }
    const Extended step = (hi - lo) / kSamples;
    Extended left = std::max(lo, lo + step * (bestAt - 1));
    Extended right = std::min(hi, lo + step * (bestAt + 1));
    const Extended ratio = (std::sqrt(Extended(5)) - 1) / 2;
    for (int i = 0; i < 80 && right - left > 1e-12L; ++i) {
        const Extended m1 = right - ratio * (right - left);
        const Extended m2 = left + ratio * (right - left);
        const StudsPlaced p1 = PlaceStuds(m1, bestSide, c, d1, d12, d2);
        const StudsPlaced p2 = PlaceStuds(m2, bestSide, c, d1, d12, d2);
        if (p1.toDriver > best.toDriver)
            best = p1;
        if (p2.toDriver > best.toDriver)
            best = p2;
        if (p1.toDriver >= p2.toDriver)
            right = m2;
        else
            left = m1;
    }
    return best;
}

// Checks a chain on two studs in the order the rules are listed in Fit.h: the chain closes and
// reaches, stud 1 from the leadscrew, stud 2 from the driver shaft, the shafts, the gears that
// share a layer, the driver gear. Where the chain closes, placed is where the studs go (else on
// the line of centres as near as they come). A stud's pair puts its second gear in the other
// layer; an idler keeps the layer, so which gears share one follows from the studs' kinds.
void CheckChain(const Chain& k, const BanjoGeometry& g, Clashes& clashes, StudsPlaced& placed,
                bool stopAtFirst) {
    const Extended c = g.centres;
    const Extended d1 = MeshDistance(k.driverShaft, k.studDriven, g);
    const Extended d12 = MeshDistance(k.studDriver, k.stud2Driven, g);
    const Extended d2 = MeshDistance(k.stud2Driver, k.leadscrew, g);
    placed = {};
    placed.stud1.along = c - d1;
    placed.stud2.along = d2;
    placed.toDriver = std::fabs(c - d2);
    const auto r = [&g](std::int32_t teeth) { return OutsideRadius(teeth, g); };
    const Extended cl = g.clearance;
    const Extended spindle = Extended(g.spindleShaft) / 2;
    const Extended leadscrew = Extended(g.leadscrewShaft) / 2;
    const Extended stud = Extended(StudShaftOf(g)) / 2;
    if (!g.checked || (stopAtFirst && !DriverGearAllowed(g, k.driverShaft))) {
        // (Where only the verdict is asked, a driver gear the shaft does not take ends it first:
        // the swing of the studs need not be searched.)
        CheckDriverGear(k.driverShaft, g, clashes);
        return;
    }
    // Layers: D1 and S1 in front (0); each pair puts its second gear behind the first.
    const bool pair1 = !k.idler1;
    const bool pair2 = !k.idler2;
    const int layerS3 = pair1 ? 1 : 0;
    const int layerL = pair2 ? 1 - layerS3 : layerS3;
    // The stud 1 gear in the leadscrew gear's layer, and the stud 2 gear in the driver gear's,
    // neither meshing with it (0: none).
    const std::int32_t stud1ByL = layerL == 0 ? k.studDriven : pair1 ? k.studDriver : 0;
    const std::int32_t stud2ByD1 = layerS3 == 0 ? k.stud2Driven : pair2 ? k.stud2Driver : 0;

    // The chain closes when no side is longer than the other three.
    const Extended longestLink = std::max({d1, d12, d2});
    clashes.Check(ClashKind::MeshesShort, 0, c, d1 + d12 + d2, c, 0);
    clashes.Check(ClashKind::MeshesOver, 0, longestLink, d1 + d12 + d2 - longestLink + c, c, 0);
    const bool closes = clashes.clear();
    clashes.Check(ClashKind::StudTooNear, 0, g.studMin, d2, g.studMin, 2);
    clashes.Check(ClashKind::StudTooFar, 0, d2, g.studMax, g.studMax, 2);
    clashes.Check(ClashKind::StudTooNearDriver, 0, g.studDriverMin, d1, g.studDriverMin, 1);
    if (d1 + d12 + d2 - c >= -kFitTolerance)
        clashes.Check(ClashKind::NoSlack, 0, c + g.slack, d1 + d12 + d2, g.slack, 0);
    // The lengths that do not move as the studs swing. An idler meshes with a gear on each
    // neighbouring shaft, so it need clear neither.
    clashes.Check(ClashKind::DriverGearFoulsLeadscrewShaft, k.driverShaft,
                  r(k.driverShaft) + leadscrew + cl, c, 0, 0);
    if (pair1) {
        clashes.Check(ClashKind::FoulsStudShaft, k.studDriven, r(k.studDriven) + stud + cl, d12, 0,
                      1);
        clashes.Check(ClashKind::FoulsSpindleShaft, k.studDriver, r(k.studDriver) + spindle + cl,
                      d1, 0, 1);
    }
    if (pair2) {
        clashes.Check(ClashKind::FoulsLeadscrewShaft, k.stud2Driven,
                      r(k.stud2Driven) + leadscrew + cl, d2, 0, 2);
        clashes.Check(ClashKind::FoulsStudShaft, k.stud2Driver, r(k.stud2Driver) + stud + cl, d12,
                      0, 2);
    }
    clashes.Check(ClashKind::LeadscrewGearFoulsSpindleShaft, k.leadscrew,
                  r(k.leadscrew) + spindle + cl, c, 0, 0);
    if (layerL == 0)
        clashes.Check(ClashKind::GearsTouch, k.driverShaft, r(k.driverShaft) + r(k.leadscrew) + cl,
                      c, 0, 0);
    if (pair1 && pair2)
        clashes.Check(ClashKind::StudGearsTouch, k.studDriven,
                      r(k.studDriven) + r(k.stud2Driver) + cl, d12, 0, 1, k.stud2Driver);
    if (!closes || (stopAtFirst && !clashes.clear())) {
        CheckDriverGear(k.driverShaft, g, clashes);
        return;
    }

    // Stud 1 from the leadscrew: where the chain lets it be, within stud-max, then the rules that
    // ask it to be at least so far.
    const Extended reachLo = std::max(std::fabs(c - d1), std::fabs(d12 - d2));
    const Extended reachHi = std::max(reachLo, std::min(c + d1, d12 + d2));
    clashes.Check(ClashKind::StudTooFar, 0, reachLo, g.studMax, g.studMax, 1);
    const Extended top = std::clamp<Extended>(g.studMax, reachLo, reachHi);
    Extended bottom = reachLo;
    const auto atLeastA = [&](ClashKind kind, std::int32_t gear, Extended need, Extended limit,
                              int studNo) {
        clashes.Check(kind, gear, need, top, limit, studNo);
        bottom = std::max(bottom, std::min(need, top));
    };
    atLeastA(ClashKind::StudTooNear, 0, g.studMin, g.studMin, 1);
    atLeastA(ClashKind::FoulsLeadscrewShaft, k.studDriven, r(k.studDriven) + leadscrew + cl, 0, 1);
    if (pair1)
        atLeastA(ClashKind::FoulsLeadscrewShaft, k.studDriver, r(k.studDriver) + leadscrew + cl, 0,
                 1);
    atLeastA(ClashKind::LeadscrewGearFoulsStudShaft, k.leadscrew, r(k.leadscrew) + stud + cl, 0, 1);
    if (stud1ByL != 0)
        atLeastA(ClashKind::StudGearFoulsLeadscrewGear, stud1ByL, r(stud1ByL) + r(k.leadscrew) + cl,
                 0, 1);

    if (stopAtFirst && !clashes.clear())
        return;
    // Stud 2 from the driver shaft, as far as it comes with stud 1 so placed: the rules that ask
    // it to be at least so far.
    struct AtLeastB {
        ClashKind kind;
        std::int32_t gear;
        Extended need;
        Extended limit;
        std::int32_t other;
    };
    std::array<AtLeastB, 5> rulesB;
    std::size_t countB = 0;
    const auto ruleB = [&](const AtLeastB& rule) { rulesB[countB++] = rule; };
    ruleB({ClashKind::StudTooNearDriver, 0, g.studDriverMin, g.studDriverMin, 0});
    ruleB({ClashKind::DriverGearFoulsStudShaft, k.driverShaft, r(k.driverShaft) + stud + cl, 0, 0});
    ruleB({ClashKind::FoulsSpindleShaft, k.stud2Driven, r(k.stud2Driven) + spindle + cl, 0, 0});
    if (pair2)
        ruleB({ClashKind::FoulsSpindleShaft, k.stud2Driver, r(k.stud2Driver) + spindle + cl, 0, 0});
    if (stud2ByD1 != 0)
        ruleB({ClashKind::DriverGearFoulsStudGear, k.driverShaft,
               r(k.driverShaft) + r(stud2ByD1) + cl, 0, stud2ByD1});
    Extended enough = std::numeric_limits<Extended>::infinity();
    if (stopAtFirst) {
        enough = 0;
        for (std::size_t i = 0; i < countB; ++i)
            enough = std::max(enough, rulesB[i].need);
    }
    placed = FarthestPlacement(bottom, top, c, d1, d12, d2, enough);
    for (std::size_t i = 0; i < countB; ++i) {
        const AtLeastB& rule = rulesB[i];
        clashes.Check(rule.kind, rule.gear, rule.need, placed.toDriver, rule.limit, 2, rule.other);
    }
    CheckDriverGear(k.driverShaft, g, clashes);
}

// Tries a chain on two studs: adds its mounting to those tried; returns whether it fits.
bool TryChain(const Chain& k, const BanjoGeometry& g, TrainFit& fit) {
    Mounting& m = fit.tried.emplace_back();
    m.compound = !(k.idler1 && k.idler2);
    m.studs = 2;
    m.banjoStuds = g.studs;
    m.driverShaft = k.driverShaft;
    (k.idler1 ? m.idler : m.studDriven) = k.studDriven;
    if (!k.idler1)
        m.studDriver = k.studDriver;
    (k.idler2 ? m.idler2 : m.stud2Driven) = k.stud2Driven;
    if (!k.idler2)
        m.stud2Driver = k.stud2Driver;
    m.leadscrew = k.leadscrew;
    m.driverToStud = MeshDistance(k.driverShaft, k.studDriven, g);
    m.studToStud = MeshDistance(k.studDriver, k.stud2Driven, g);
    m.stud2Distance = MeshDistance(k.stud2Driver, k.leadscrew, g);
    Clashes clashes(&m.clashes);
    StudsPlaced placed;
    CheckChain(k, g, clashes, placed, false);
    m.stud1At = placed.stud1;
    m.stud2At = placed.stud2;
    m.studDistance = std::hypot(placed.stud1.across, placed.stud1.along);
    m.stud2ToDriver = placed.toDriver;
    NoteDriverGears(m, g);
    return m.fits();
}

// After a simple or compound train's mountings on one stud, none fitting: its chains with idlers
// on two studs, where the banjo has them and its geometry is checked.
void TryIdlerChains(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g,
                    TrainFit& fit) {
    if (fit.fits() || g.studs < 2 || !g.checked)
        return;
    for (const Chain& k : IdlerChains(t, gears))
        if (TryChain(k, g, fit))
            return;
}

TrainFit FitChain(const Train& t, const BanjoGeometry& g) {
    TrainFit fit;
    if (g.studs < 2) {
        Mounting& m = fit.tried.emplace_back();
        m.compound = true;
        m.driverShaft = t.driver1;
        m.studDriven = t.driven1;
        m.studDriver = t.driver2;
        m.stud2Driven = t.driven2;
        m.stud2Driver = t.driver3;
        m.leadscrew = t.driven3;
        m.studs = 2;
        m.clashes.push_back({ClashKind::NeedsTwoStuds, 0, 0, 0, 0});
        return fit;
    }
    std::array<Chain, 36> chains;
    const int n = Chains(t, chains);
    for (int i = 0; i < n; ++i)
        if (TryChain(chains[static_cast<std::size_t>(i)], g, fit))
            break;
    return fit;
}

TrainFit FitCompound(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    std::array<Arrangement, 4> arrangements;
    const int n = Arrangements(t, arrangements);
    TrainFit fit;
    for (int i = 0; i < n; ++i) {
        const Arrangement& a = arrangements[static_cast<std::size_t>(i)];
        Mounting& m = fit.tried.emplace_back();
        m.compound = true;
        m.driverShaft = a.driverShaft;
        m.studDriven = a.studDriven;
        m.studDriver = a.studDriver;
        m.leadscrew = a.leadscrew;
        m.driverToStud = MeshDistance(a.driverShaft, a.studDriven, g);
        m.studDistance = MeshDistance(a.studDriver, a.leadscrew, g);
        Clashes clashes(&m.clashes);
        CheckCompound(a, m.driverToStud, m.studDistance, g, clashes);
        NoteDriverGears(m, g);
        if (m.fits())
            break;
    }
    TryIdlerChains(t, gears, g, fit);
    return fit;
}

TrainFit FitSimple(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    std::array<std::int32_t, kGearSlots + 1> idlers;
    const int n = FreeIdlers(t, gears, idlers);
    TrainFit fit;
    for (int i = 0; i == 0 || i < n; ++i) {
        Mounting& m = fit.tried.emplace_back();
        m.driverShaft = t.driver1;
        m.leadscrew = t.driven1;
        Clashes clashes(&m.clashes);
        if (!g.checked) {
            // Nothing but what the machine takes is asked: the idler is the first free gear.
            m.idler = n > 0 ? idlers[0] : 0;
            m.driverToStud = MeshDistance(t.driver1, m.idler, g);
            m.studDistance = MeshDistance(m.idler, t.driven1, g);
        } else if (n == 0) {
            clashes.Add({ClashKind::NoIdler, 0, 0, 0});
        } else {
            m.idler = idlers[static_cast<std::size_t>(i)];
            m.driverToStud = MeshDistance(t.driver1, m.idler, g);
            m.studDistance = MeshDistance(m.idler, t.driven1, g);
            CheckReach(m.driverToStud, m.studDistance, g, clashes);
        }
        const bool reaches = clashes.clear();
        CheckSimpleLayer(t, g, clashes);
        NoteDriverGears(m, g);
        if (reaches) {
            // What stops it then stops it with any idlers: the driver and leadscrew gears keep
            // their one layer across the centres.
            return fit;
        }
    }
    Clashes layer(nullptr);
    CheckSimpleLayer(t, g, layer);
    if (layer.clear())
        TryIdlerChains(t, gears, g, fit);
    return fit;
}

} // namespace

Extended PitchRadius(std::int32_t teeth, Extended module) {
    return Extended(teeth) * module / 2;
}

Extended OutsideRadius(std::int32_t teeth, Extended module) {
    return (Extended(teeth) + 2) * module / 2;
}

Extended MeshDistance(std::int32_t a, std::int32_t b, Extended module) {
    return (Extended(a) + Extended(b)) * module / 2;
}

int Mounting::gears() const {
    const std::int32_t all[] = {driverShaft, studDriven,  studDriver, idler,
                                stud2Driven, stud2Driver, idler2,     leadscrew};
    const int mounted = static_cast<int>(
        std::count_if(std::begin(all), std::end(all), [](std::int32_t t) { return t != 0; }));
    // A simple train on one stud needs its idler, though the set may have none to spare.
    return mounted + (studs == 1 && !compound && idler == 0 ? 1 : 0);
}

std::vector<ChainGear> ChainGears(const Mounting& m) {
    std::vector<ChainGear> gears{{m.driverShaft, 0, 0}};
    int layer = 0;
    // A stud's idler stays in the layer it meshes in; a pair passes the drive to the other.
    const auto stud = [&](int shaft, std::int32_t idler, std::int32_t driven, std::int32_t driver) {
        if (idler != 0) {
            gears.push_back({idler, shaft, layer});
            return;
        }
        gears.push_back({driven, shaft, layer});
        layer = 1 - layer;
        gears.push_back({driver, shaft, layer});
    };
    stud(1, m.idler, m.studDriven, m.studDriver);
    stud(2, m.idler2, m.stud2Driven, m.stud2Driver);
    gears.push_back({m.leadscrew, 3, layer});
    return gears;
}

std::int32_t FewestFreeIdler(const Train& train, std::span<const std::int32_t> gears) {
    std::array<std::int32_t, kGearSlots + 1> idlers{};
    return FreeIdlers(train, gears, idlers) > 0 ? idlers[0] : 0;
}

TrainFit FitTrain(const Train& train, std::span<const std::int32_t> gears,
                  const BanjoGeometry& geometry) {
    TrainFit fit = train.reductions() == 3 ? FitChain(train, geometry)
                   : train.compound        ? FitCompound(train, gears, geometry)
                                           : FitSimple(train, gears, geometry);
    for (Mounting& m : fit.tried)
        m.banjoStuds = geometry.studs;
    return fit;
}

int FewestMountedGears(const Train& train) {
    return 2 * train.reductions() + (train.compound ? 0 : 1);
}

namespace {

// The gears of a chain on two studs.
int ChainGearCount(const Chain& k) {
    return 6 - int(k.idler1) - int(k.idler2);
}

// MountedGears for a train on one stud, then its chains with idlers on two.
int MountedCompoundGears(const Train& t, const BanjoGeometry& g) {
    Clashes clashes(nullptr);
    std::array<Arrangement, 4> arrangements;
    const int n = Arrangements(t, arrangements);
    for (int i = 0; i < n; ++i) {
        const Arrangement& a = arrangements[static_cast<std::size_t>(i)];
        CheckCompound(a, MeshDistance(a.driverShaft, a.studDriven, g),
                      MeshDistance(a.studDriver, a.leadscrew, g), g, clashes);
        if (clashes.clear())
            return FewestMountedGears(t);
        clashes = Clashes(nullptr);
    }
    return 0;
}

// -1: refused whatever the idlers, the driver and leadscrew gears in one layer across the
// centres; 0: no idler reaches on one stud.
int MountedSimpleGears(const Train& t, std::span<const std::int32_t> gears,
                       const BanjoGeometry& g) {
    Clashes clashes(nullptr);
    CheckSimpleLayer(t, g, clashes);
    if (!clashes.clear())
        return -1;
    std::array<std::int32_t, kGearSlots + 1> idlers;
    const int n = FreeIdlers(t, gears, idlers);
    if (!g.checked)
        return FewestMountedGears(t); // the first free idler, or none (Mounting::gears counts it)
    for (int i = 0; i < n; ++i) {
        const std::int32_t idler = idlers[static_cast<std::size_t>(i)];
        CheckReach(MeshDistance(t.driver1, idler, g), MeshDistance(idler, t.driven1, g), g,
                   clashes);
        if (clashes.clear())
            return FewestMountedGears(t);
        clashes = Clashes(nullptr);
    }
    return 0;
}

// The gears of the first of the chains that fits, or 0.
template <class Chains> int FirstChainFitting(const Chains& chains, const BanjoGeometry& g) {
    StudsPlaced placed;
    for (const Chain& k : chains) {
        Clashes clashes(nullptr);
        CheckChain(k, g, clashes, placed, true);
        if (clashes.clear())
            return ChainGearCount(k);
    }
    return 0;
}

} // namespace

int MountedGears(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    if (t.reductions() == 3) {
        if (g.studs < 2)
            return 0;
        std::array<Chain, 36> chains;
        const int n = Chains(t, chains);
        return FirstChainFitting(std::span(chains.data(), static_cast<std::size_t>(n)), g);
    }
    const int mounted = t.compound ? MountedCompoundGears(t, g) : MountedSimpleGears(t, gears, g);
    if (mounted < 0)
        return 0;
    if (mounted != 0 || g.studs < 2 || !g.checked)
        return mounted;
    return FirstChainFitting(IdlerChains(t, gears), g);
}

bool TrainFits(const Train& t, std::span<const std::int32_t> gears, const BanjoGeometry& g) {
    return MountedGears(t, gears, g) != 0;
}

std::array<StudPlace, 2> StudPositions(const Mounting& m, const BanjoGeometry& g) {
    if (m.studs == 2)
        return {m.stud1At, m.stud2At};
    return {StudPosition(m, g), StudPlace{}};
}

StudPlace StudPosition(const Mounting& m, const BanjoGeometry& g) {
    if (m.studs == 2)
        return m.stud1At;
    const Extended c = g.centres;
    const Extended d1 = m.driverToStud;
    const Extended d2 = m.studDistance;
    StudPlace place;
    if (c <= 0)
        return place;
    // Where the meshes cannot close on centres far shorter than the gears (a tiny centres
    // divides), the stud stays within reach of the gears' own sizes rather than off to infinity.
    place.along = std::clamp((d2 * d2 - d1 * d1 + c * c) / (2 * c), -(d1 + d2), d1 + d2);
    place.across = std::sqrt(std::max<Extended>(0, d2 * d2 - place.along * place.along));
    return place;
}

std::string StudText(const Mounting& m, int stud, std::string_view between) {
    const std::int32_t idler = stud == 1 ? m.idler : m.idler2;
    if (idler != 0)
        return "idler " + std::to_string(idler);
    return std::to_string(stud == 1 ? m.studDriven : m.stud2Driven) + std::string(between) +
           std::to_string(stud == 1 ? m.studDriver : m.stud2Driver);
}

std::string LengthText(Extended mm, char separator) {
    const Extended rounded = std::round(mm * 1000) / 1000;
    if (rounded == 0 && mm > 0)
        return "less than " + LengthText(0.001L, separator);
    return FormatGeneral(rounded == 0 ? 0 : rounded, separator);
}

std::string ClashText(const Mounting& m, const Clash& c, char separator) {
    const auto mm = [separator](Extended x) { return LengthText(x, separator) + " mm"; };
    const auto teeth = [](std::int32_t n) { return std::to_string(n); };
    const auto stud = [&] {
        return "the stud cannot be " + mm(m.driverToStud) + " from the driver shaft and " +
               mm(m.studDistance) + " from the leadscrew with the centres " + mm(c.limit) +
               " apart (" + mm(c.by);
    };
    const std::string studNo = "stud " + std::to_string(c.stud);
    const std::string gearOn = c.stud != 0 ? studNo + " gear " : "stud gear ";
    if (m.studs == 2) {
        // The lengths the studs swing through: stud 1 from the leadscrew, stud 2 from the driver
        // shaft, at their best.
        const bool swings = (c.stud == 1 && (c.kind == ClashKind::StudTooNear ||
                                             c.kind == ClashKind::StudTooFar)) ||
                            (c.stud == 2 && c.kind == ClashKind::StudTooNearDriver);
        switch (c.kind) {
        case ClashKind::MeshesShort:
        case ClashKind::MeshesOver:
            return "the studs cannot be " + mm(m.driverToStud) + " from the driver shaft, " +
                   mm(m.studToStud) + " apart and " + mm(m.stud2Distance) +
                   " from the leadscrew with the centres " + mm(c.limit) + " apart (" + mm(c.by) +
                   (c.kind == ClashKind::MeshesShort ? " short)" : " over)");
        case ClashKind::StudTooNear:
            return swings ? studNo + " can sit at most " + mm(c.limit - c.by) +
                                " from the leadscrew, " + mm(c.by) + " nearer than stud-min " +
                                mm(c.limit)
                          : studNo + " would sit " + mm(m.stud2Distance) + " from the leadscrew, " +
                                mm(c.by) + " nearer than stud-min " + mm(c.limit);
        case ClashKind::StudTooFar:
            return swings ? studNo + " can sit no nearer than " + mm(c.limit + c.by) +
                                " to the leadscrew, " + mm(c.by) + " beyond stud-max " + mm(c.limit)
                          : studNo + " would sit " + mm(m.stud2Distance) + " from the leadscrew, " +
                                mm(c.by) + " beyond stud-max " + mm(c.limit);
        case ClashKind::StudTooNearDriver:
            return studNo +
                   (swings ? " can sit at most " + mm(c.limit - c.by)
                           : " would sit " + mm(m.driverToStud)) +
                   " from the driver shaft, " + mm(c.by) + " nearer than stud-driver-min " +
                   mm(c.limit);
        default:
            break;
        }
    }
    const std::string otherStud = "stud " + std::to_string(3 - c.stud);
    const std::int32_t otherGear = c.other != 0 ? c.other : m.stud2Driver;
    switch (c.kind) {
    case ClashKind::MeshesShort:
        return stud() + " short)";
    case ClashKind::MeshesOver:
        return stud() + " over)";
    case ClashKind::FoulsStudShaft:
        return gearOn + teeth(c.gear) + " fouls the " + otherStud + " shaft by " + mm(c.by);
    case ClashKind::DriverGearFoulsStudShaft:
        return "driver gear " + teeth(c.gear) + " fouls the stud 2 shaft by " + mm(c.by);
    case ClashKind::LeadscrewGearFoulsStudShaft:
        return "leadscrew gear " + teeth(c.gear) + " fouls the stud 1 shaft by " + mm(c.by);
    case ClashKind::StudGearsTouch:
        return "stud 1 gear " + teeth(c.gear) + " fouls stud 2 gear " + teeth(otherGear) + " by " +
               mm(c.by);
    case ClashKind::DriverGearFoulsStudGear:
        return "driver gear " + teeth(c.gear) + " fouls stud 2 gear " + teeth(otherGear) + " by " +
               mm(c.by);
    case ClashKind::StudGearFoulsLeadscrewGear:
        return "stud 1 gear " + teeth(c.gear) + " fouls leadscrew gear " + teeth(m.leadscrew) +
               " by " + mm(c.by);
    case ClashKind::NeedsTwoStuds:
        return "three reductions need a second stud, and the banjo has one";
    case ClashKind::StudTooNear:
        return "the stud would sit " + mm(m.studDistance) + " from the leadscrew, " + mm(c.by) +
               " nearer than stud-min " + mm(c.limit);
    case ClashKind::StudTooFar:
        return "the stud would sit " + mm(m.studDistance) + " from the leadscrew, " + mm(c.by) +
               " beyond stud-max " + mm(c.limit);
    case ClashKind::FoulsLeadscrewShaft:
        return gearOn + teeth(c.gear) + " fouls the leadscrew shaft by " + mm(c.by);
    case ClashKind::FoulsSpindleShaft:
        return gearOn + teeth(c.gear) + " fouls the spindle shaft by " + mm(c.by);
    case ClashKind::DriverGearFoulsLeadscrewShaft:
        return "driver gear " + teeth(c.gear) + " fouls the leadscrew shaft by " + mm(c.by);
    case ClashKind::LeadscrewGearFoulsSpindleShaft:
        return "leadscrew gear " + teeth(c.gear) + " fouls the spindle shaft by " + mm(c.by);
    case ClashKind::GearsTouch:
        return "driver gear " + teeth(m.driverShaft) + " fouls leadscrew gear " +
               teeth(m.leadscrew) + " by " + mm(c.by);
    case ClashKind::StudTooNearDriver:
        return "the stud would sit " + mm(m.driverToStud) + " from the driver shaft, " + mm(c.by) +
               " nearer than stud-driver-min " + mm(c.limit);
    case ClashKind::NoSlack:
        return "the meshes leave the banjo " + mm(c.limit - c.by) + " of slack, " + mm(c.by) +
               " less than slack " + mm(c.limit);
    case ClashKind::DriverGearNotAllowed:
        return "the driver shaft takes only " + m.driverShaftTakes;
    case ClashKind::NoIdler:
        break;
    }
    return "no gear of the set is free to be the idler";
}

} // namespace morrick
