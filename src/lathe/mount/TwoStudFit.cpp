#include "mount/TwoStudFit.h"

#include "StopPoint.h"
#include "mount/FitRules.h"
#include "mount/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace morrick {

namespace {

// A chain on two studs: D1 | S1 S2 | S3 S4 | L. A stud carrying an idler has one gear, in one
// layer with both it meshes: S1 = S2 (idler1) or S3 = S4 (idler2).
struct Chain {
    std::int32_t driverShaft, studDriven, studDriver, stud2Driven, stud2Driver, leadscrew;
    bool idler1 = false;
    bool idler2 = false;
};

// Whether the driver shaft takes a chain's driver gear, asked once for a run of chains with the
// same one (the chains come grouped by it): a chain it does not take is refused as CheckChain
// would, before anything is worked out.
class DriverTakes {
public:
    explicit DriverTakes(const BanjoGeometry& g) : g_(g) {}
    bool operator()(std::int32_t teeth) {
        if (teeth != last_) {
            last_ = teeth;
            takes_ = DriverGearAllowed(g_, teeth);
        }
        return takes_;
    }

private:
    const BanjoGeometry& g_;
    std::int32_t last_ = 0;
    bool takes_ = DriverGearAllowed(g_, 0);
};

// The chain's arrangements of a train of three reductions in the order FitTrain documents, each
// once, leaving out those whose driver gear the shaft does not take where `takes` is given;
// returns how many.
int Chains(const Train& t, std::array<Chain, 36>& out, DriverTakes* takes = nullptr) {
    // A chain repeats an earlier one only where both its drivers' order and its driven gears'
    // order repeat earlier ones, so each side's orders are made distinct once, in their order.
    using Order = std::array<std::int32_t, 3>;
    const auto distinct = [](const Order& gears, std::array<Order, 6>& orders) {
        constexpr int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                     {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        int count = 0;
        for (const auto& p : perms) {
            const Order o{gears[std::size_t(p[0])], gears[std::size_t(p[1])],
                          gears[std::size_t(p[2])]};
            const auto same = [&](const Order& e) {
                return e[0] == o[0] && e[1] == o[1] && e[2] == o[2];
            };
            if (std::none_of(orders.begin(), orders.begin() + count, same))
                orders[std::size_t(count++)] = o;
        }
        return count;
    };
    std::array<Order, 6> drivers, driven;
    const int nDrivers = distinct({t.driver1, t.driver2, t.driver3}, drivers);
    const int nDriven = distinct({t.driven1, t.driven2, t.driven3}, driven);
    int n = 0;
    for (int r = 0; r < nDrivers; ++r) {
        const Order& x = drivers[std::size_t(r)];
        if (takes != nullptr && !(*takes)(x[0]))
            continue;
        for (int d = 0; d < nDriven; ++d) {
            const Order& y = driven[std::size_t(d)];
            out[std::size_t(n++)] = {x[0], y[0], x[1], y[1], x[2], y[2]};
        }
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
    for (int i = 0; i < 80 && right - left > 1e-12_ext; ++i) {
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

// A chain's lengths on a banjo and the gears that share a layer without meshing, once for all
// its rules. A stud's pair puts its second gear in the other layer; an idler keeps the layer, so
// which gears share one follows from the studs' kinds.
struct ChainMeasures {
    const Chain& k;
    const BanjoGeometry& g;
    Extended c, d1, d12, d2;
    Extended cl, spindle, leadscrew, stud; // the clearance, and the shafts' radii
    bool pair1, pair2;
    bool leadscrewInFront; // L in the front layer, with D1
    // The stud 1 gear in the leadscrew gear's layer, and the stud 2 gear in the driver gear's,
    // neither meshing with it (0: none).
    std::int32_t stud1ByL, stud2ByD1;

    Extended r(std::int32_t teeth) const { return OutsideRadius(teeth, g); }
};

ChainMeasures Measure(const Chain& k, const BanjoGeometry& g) {
    // Layers: D1 and S1 in front (0); each pair puts its second gear behind the first.
    const bool pair1 = !k.idler1;
    const bool pair2 = !k.idler2;
    const int layerS3 = pair1 ? 1 : 0;
    const int layerL = pair2 ? 1 - layerS3 : layerS3;
    return {k,
            g,
            g.centres,
            MeshDistance(k.driverShaft, k.studDriven, g),
            MeshDistance(k.studDriver, k.stud2Driven, g),
            MeshDistance(k.stud2Driver, k.leadscrew, g),
            g.clearance,
            Extended(g.spindleShaft) / 2,
            Extended(g.leadscrewShaft) / 2,
            Extended(StudShaftOf(g)) / 2,
            pair1,
            pair2,
            layerL == 0,
            layerL == 0 ? k.studDriven
            : pair1     ? k.studDriver
                        : 0,
            layerS3 == 0 ? k.stud2Driven
            : pair2      ? k.stud2Driver
                         : 0};
}

// The rules on lengths that do not move as the studs swing; returns whether the chain closes,
// no side longer than the other three.
bool CheckFixedLengths(const ChainMeasures& m, Clashes& clashes) {
    const Chain& k = m.k;
    const BanjoGeometry& g = m.g;
    const Extended links = m.d1 + m.d12 + m.d2;
    const Extended longestLink = std::max({m.d1, m.d12, m.d2});
    clashes.Check(ClashKind::MeshesShort, 0, m.c, links, m.c, 0);
    clashes.Check(ClashKind::MeshesOver, 0, longestLink, links - longestLink + m.c, m.c, 0);
    const bool closes = clashes.clear();
    clashes.Check(ClashKind::StudTooNear, 0, g.studMin, m.d2, g.studMin, 2);
    clashes.Check(ClashKind::StudTooFar, 0, m.d2, g.studMax, g.studMax, 2);
    clashes.Check(ClashKind::StudTooNearDriver, 0, g.studDriverMin, m.d1, g.studDriverMin, 1);
    if (links - m.c >= -kFitTolerance)
        clashes.Check(ClashKind::NoSlack, 0, m.c + g.slack, links, g.slack, 0);
    // An idler meshes with a gear on each neighbouring shaft, so it need clear neither.
    clashes.Check(ClashKind::DriverGearFoulsLeadscrewShaft, k.driverShaft,
                  m.r(k.driverShaft) + m.leadscrew + m.cl, m.c, 0, 0);
    if (m.pair1) {
        clashes.Check(ClashKind::FoulsStudShaft, k.studDriven, m.r(k.studDriven) + m.stud + m.cl,
                      m.d12, 0, 1);
        clashes.Check(ClashKind::FoulsSpindleShaft, k.studDriver,
                      m.r(k.studDriver) + m.spindle + m.cl, m.d1, 0, 1);
    }
    if (m.pair2) {
        clashes.Check(ClashKind::FoulsLeadscrewShaft, k.stud2Driven,
                      m.r(k.stud2Driven) + m.leadscrew + m.cl, m.d2, 0, 2);
        clashes.Check(ClashKind::FoulsStudShaft, k.stud2Driver, m.r(k.stud2Driver) + m.stud + m.cl,
                      m.d12, 0, 2);
    }
    clashes.Check(ClashKind::LeadscrewGearFoulsSpindleShaft, k.leadscrew,
                  m.r(k.leadscrew) + m.spindle + m.cl, m.c, 0, 0);
    if (m.leadscrewInFront)
        clashes.Check(ClashKind::GearsTouch, k.driverShaft,
                      m.r(k.driverShaft) + m.r(k.leadscrew) + m.cl, m.c, 0, 0);
    if (m.pair1 && m.pair2)
        clashes.Check(ClashKind::StudGearsTouch, k.studDriven,
                      m.r(k.studDriven) + m.r(k.stud2Driver) + m.cl, m.d12, 0, 1, k.stud2Driver);
    return closes;
}

// Where stud 1 may sit from the leadscrew (a): from bottom, the least the rules ask, to top.
struct Stud1Reach {
    Extended bottom, top;
};

// Stud 1 from the leadscrew: where the chain lets it be, within stud-max, then the rules that ask
// it to be at least so far, each a clash by what is missing at the top.
Stud1Reach CheckStud1(const ChainMeasures& m, Clashes& clashes) {
    const Chain& k = m.k;
    const BanjoGeometry& g = m.g;
    const Extended reachLo = std::max(std::fabs(m.c - m.d1), std::fabs(m.d12 - m.d2));
    const Extended reachHi = std::max(reachLo, std::min(m.c + m.d1, m.d12 + m.d2));
    clashes.Check(ClashKind::StudTooFar, 0, reachLo, g.studMax, g.studMax, 1);
    const Extended top = std::clamp<Extended>(g.studMax, reachLo, reachHi);
    Extended bottom = reachLo;
    const auto atLeast = [&](ClashKind kind, std::int32_t gear, Extended need, Extended limit) {
        clashes.Check(kind, gear, need, top, limit, 1);
        bottom = std::max(bottom, std::min(need, top));
    };
    atLeast(ClashKind::StudTooNear, 0, g.studMin, g.studMin);
    atLeast(ClashKind::FoulsLeadscrewShaft, k.studDriven, m.r(k.studDriven) + m.leadscrew + m.cl,
            0);
    if (m.pair1)
        atLeast(ClashKind::FoulsLeadscrewShaft, k.studDriver,
                m.r(k.studDriver) + m.leadscrew + m.cl, 0);
    atLeast(ClashKind::LeadscrewGearFoulsStudShaft, k.leadscrew, m.r(k.leadscrew) + m.stud + m.cl,
            0);
    if (m.stud1ByL != 0)
        atLeast(ClashKind::StudGearFoulsLeadscrewGear, m.stud1ByL,
                m.r(m.stud1ByL) + m.r(k.leadscrew) + m.cl, 0);
    return {bottom, top};
}

// A rule that asks stud 2 to be at least `need` from the driver shaft (b).
struct AtLeastB {
    ClashKind kind;
    std::int32_t gear;
    Extended need;
    Extended limit;
    std::int32_t other;
};

// What the swing's ends and its bound settle before any search, where only whether the chain
// fits is asked.
enum class Settled { Fits, Refused, Open };

// Beyond the 1e-9 mm of the rules, what the search's rounding and the double pre-test may be out.
constexpr Extended kSwingMargin = 1e-6_ext;

// Where only whether the chain fits is asked: Fits (with placed) where an end of stud 1's range
// puts stud 2 at least enough from the driver shaft, which the search samples too; Refused where
// even the most stud 2 can come (the ends, and the peaks SwingInnerPeak finds inside) leaves it
// short of enough by more than the tolerance, which the search can never beat; else Open.
Settled SettleBySwing(const ChainMeasures& m, const Stud1Reach& reach, Extended enough,
                      StudsPlaced& placed) {
    const auto shortOf = [&](Extended most) {
        return enough - most > kFitTolerance + kSwingMargin;
    };
    if (shortOf(std::min(m.c + m.d2, m.d1 + m.d12)))
        return Settled::Refused;
    if (!(m.c > 0 && m.d1 > 0 && m.d12 > 0 && m.d2 > 0 && reach.bottom >= 1e-3_ext))
        return Settled::Open;
    Extended most = 0;
    for (const Extended a : {reach.bottom, reach.top})
        for (const int side : {1, -1}) {
            const StudsPlaced p = PlaceStuds(a, side, m.c, m.d1, m.d12, m.d2);
            if (p.toDriver >= enough) {
                placed = p;
                return Settled::Fits;
            }
            most = std::max(most, p.toDriver);
        }
    const double inner = SwingInnerPeak(double(m.c), double(m.d1), double(m.d12), double(m.d2),
                                        double(reach.bottom), double(reach.top), 1e-4);
    return shortOf(std::max(most, Extended(inner))) ? Settled::Refused : Settled::Open;
}

// Stud 2 from the driver shaft, as far as it comes with stud 1 within reach: the rules that ask
// it to be at least so far, each a clash by what is missing there. Where only whether the chain
// fits is asked, the search of the swing stops at a placement far enough for every rule, and is
// not made where the swing's ends or its bound settle the verdict.
StudsPlaced CheckStud2(const ChainMeasures& m, const Stud1Reach& reach, Clashes& clashes,
                       bool stopAtFirst) {
    const Chain& k = m.k;
    const BanjoGeometry& g = m.g;
    std::array<AtLeastB, 5> rules;
    std::size_t count = 0;
    const auto rule = [&](const AtLeastB& r) { rules[count++] = r; };
    rule({ClashKind::StudTooNearDriver, 0, g.studDriverMin, g.studDriverMin, 0});
    rule({ClashKind::DriverGearFoulsStudShaft, k.driverShaft, m.r(k.driverShaft) + m.stud + m.cl, 0,
          0});
    rule(
        {ClashKind::FoulsSpindleShaft, k.stud2Driven, m.r(k.stud2Driven) + m.spindle + m.cl, 0, 0});
    if (m.pair2)
        rule({ClashKind::FoulsSpindleShaft, k.stud2Driver, m.r(k.stud2Driver) + m.spindle + m.cl, 0,
              0});
    if (m.stud2ByD1 != 0)
        rule({ClashKind::DriverGearFoulsStudGear, k.driverShaft,
              m.r(k.driverShaft) + m.r(m.stud2ByD1) + m.cl, 0, m.stud2ByD1});
    Extended enough = std::numeric_limits<Extended>::infinity();
    StudsPlaced placed;
    Settled settled = Settled::Open;
    if (stopAtFirst) {
        enough = 0;
        for (std::size_t i = 0; i < count; ++i)
            enough = std::max(enough, rules[i].need);
        settled = SettleBySwing(m, reach, enough, placed);
    }
    if (settled == Settled::Refused) {
        // Only the verdict is asked: the clash of the rule that asks most, by no figure.
        const AtLeastB& r =
            *std::max_element(rules.begin(), rules.begin() + count,
                              [](const AtLeastB& x, const AtLeastB& y) { return x.need < y.need; });
        clashes.Add({r.kind, r.gear, 0, r.limit, 2, r.other});
        return placed;
    }
    if (settled == Settled::Open)
        placed = FarthestPlacement(reach.bottom, reach.top, m.c, m.d1, m.d12, m.d2, enough);
    for (std::size_t i = 0; i < count; ++i) {
        const AtLeastB& r = rules[i];
        clashes.Check(r.kind, r.gear, r.need, placed.toDriver, r.limit, 2, r.other);
    }
    return placed;
}

// Checks a chain on two studs in the order the rules are listed in TwoStudFit.h: the chain
// closes and reaches, stud 1 from the leadscrew, stud 2 from the driver shaft, the shafts, the
// gears that share a layer, the driver gear. Where the chain closes, placed is where the studs go
// (else on the line of centres as near as they come).
void CheckChain(const Chain& k, const BanjoGeometry& g, Clashes& clashes, StudsPlaced& placed,
                bool stopAtFirst) {
    // (Where only the verdict is asked, a driver gear the shaft does not take ends it first: the
    // swing of the studs need not be searched, nor the studs placed.)
    if (stopAtFirst && !DriverGearAllowed(g, k.driverShaft)) {
        CheckDriverGear(k.driverShaft, g, clashes);
        return;
    }
    const Extended c = g.centres;
    const Extended d2 = MeshDistance(k.stud2Driver, k.leadscrew, g);
    placed = {};
    placed.stud1.along = c - MeshDistance(k.driverShaft, k.studDriven, g);
    placed.stud2.along = d2;
    placed.toDriver = std::fabs(c - d2);
    if (!g.checked) {
        CheckDriverGear(k.driverShaft, g, clashes);
        return;
    }
    const ChainMeasures m = Measure(k, g);
    if (!CheckFixedLengths(m, clashes) || (stopAtFirst && !clashes.clear())) {
        CheckDriverGear(k.driverShaft, g, clashes);
        return;
    }
    const Stud1Reach reach = CheckStud1(m, clashes);
    if (stopAtFirst && !clashes.clear())
        return;
    placed = CheckStud2(m, reach, clashes, stopAtFirst);
    CheckDriverGear(k.driverShaft, g, clashes);
}

// A chain's mounting, its gears placed and nothing worked out.
Mounting ChainMounting(const Chain& k, const BanjoGeometry& g) {
    Mounting m;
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
    return m;
}

// Tries a chain on two studs: adds its mounting to those tried; returns whether it fits.
bool TryChain(const Chain& k, const BanjoGeometry& g, TrainFit& fit) {
    Mounting& m = fit.tried.emplace_back(ChainMounting(k, g));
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

// The gears of a chain on two studs.
int ChainGearCount(const Chain& k) {
    return 6 - int(k.idler1) - int(k.idler2);
}

// The gears of the first of the chains that fits, or 0.
template <class Chains> int FirstChainFitting(const Chains& chains, const BanjoGeometry& g) {
    StudsPlaced placed;
    DriverTakes takes(g);
    for (const Chain& k : chains) {
        StopPoint();
        if (!takes(k.driverShaft))
            continue;
        Clashes clashes(nullptr);
        CheckChain(k, g, clashes, placed, true);
        if (clashes.clear())
            return ChainGearCount(k);
    }
    return 0;
}

// Each of the chains that fits, to `take`.
template <class Chains>
void EachChainFitting(const Chains& chains, const BanjoGeometry& g, const MountingTaker& take) {
    StudsPlaced placed;
    DriverTakes takes(g);
    for (const Chain& k : chains) {
        if (!takes(k.driverShaft))
            continue;
        Clashes clashes(nullptr);
        CheckChain(k, g, clashes, placed, true);
        if (clashes.clear())
            take(ChainMounting(k, g));
    }
}

} // namespace

TrainFit FitThreeReductions(const Train& t, const BanjoGeometry& g, int passOver) {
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
        if (TryChain(chains[static_cast<std::size_t>(i)], g, fit) && passOver-- == 0)
            break;
    return fit;
}

void TryIdlersOnTwoStuds(const Train& t, std::span<const std::int32_t> gears,
                         const BanjoGeometry& g, TrainFit& fit, int passOver) {
    if (fit.fits() || g.studs < 2 || !g.checked)
        return;
    for (const Chain& k : IdlerChains(t, gears))
        if (TryChain(k, g, fit) && passOver-- == 0)
            return;
}

void ForEachFittingThreeChain(const Train& t, const BanjoGeometry& g, const MountingTaker& take) {
    if (g.studs < 2)
        return;
    std::array<Chain, 36> chains;
    DriverTakes takes(g);
    const int n = Chains(t, chains, &takes);
    EachChainFitting(std::span(chains.data(), static_cast<std::size_t>(n)), g, take);
}

void ForEachFittingIdlerChain(const Train& t, std::span<const std::int32_t> gears,
                              const BanjoGeometry& g, const MountingTaker& take) {
    if (g.studs < 2 || !g.checked)
        return;
    EachChainFitting(IdlerChains(t, gears), g, take);
}

int MountedThreeReductionGears(const Train& t, const BanjoGeometry& g) {
    if (g.studs < 2)
        return 0;
    std::array<Chain, 36> chains;
    DriverTakes takes(g);
    const int n = Chains(t, chains, &takes);
    return FirstChainFitting(std::span(chains.data(), static_cast<std::size_t>(n)), g);
}

int MountedGearsWithIdlersOnTwoStuds(const Train& t, std::span<const std::int32_t> gears,
                                     const BanjoGeometry& g) {
    return FirstChainFitting(IdlerChains(t, gears), g);
}

} // namespace morrick
