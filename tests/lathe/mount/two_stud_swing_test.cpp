// The two-stud fit's verdict-only path, which settles chains from the swing's ends and bound
// before any search, held to the plain search (two_stud_reference.cpp) on random banjos and
// trains: every verdict, every mounting and every reason the same.
#include "mount/Geometry.h"
#include "mount/TwoStudFit.h"

#include "two_stud_reference.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace morrick {
namespace {

bool SameBits(Extended a, Extended b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// A mounting as one line, every length's bits in hexadecimal.
std::string Show(const Mounting& m) {
    std::ostringstream out;
    out << std::hexfloat << m.driverShaft << ' ' << m.studDriven << '/' << m.studDriver << ' '
        << m.idler << ' ' << m.stud2Driven << '/' << m.stud2Driver << ' ' << m.idler2 << ' '
        << m.leadscrew << " at " << double(m.stud1At.along) << ',' << double(m.stud1At.across)
        << ' ' << double(m.stud2At.along) << ',' << double(m.stud2At.across) << " b "
        << double(m.stud2ToDriver) << " a " << double(m.studDistance) << " [";
    for (const Clash& c : m.clashes)
        out << int(c.kind) << ' ' << c.gear << ' ' << double(c.by) << ' ' << double(c.limit) << ' '
            << c.stud << ' ' << c.other << "; ";
    out << ']';
    return out.str();
}

bool Same(const Mounting& a, const Mounting& b) {
    bool same = Show(a) == Show(b) && a.clashes.size() == b.clashes.size() &&
                SameBits(a.stud2ToDriver, b.stud2ToDriver) &&
                SameBits(a.stud1At.along, b.stud1At.along) &&
                SameBits(a.stud2At.across, b.stud2At.across);
    for (std::size_t i = 0; same && i < a.clashes.size(); ++i)
        same = SameBits(a.clashes[i].by, b.clashes[i].by);
    return same;
}

std::string ShowAll(const std::vector<Mounting>& ms) {
    std::string s;
    for (const Mounting& m : ms)
        s += Show(m) + "\n";
    return s;
}

bool SameAll(const std::vector<Mounting>& a, const std::vector<Mounting>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}

std::string ShowBanjo(const BanjoGeometry& g) {
    std::ostringstream out;
    out << std::hexfloat << "module " << g.module << " centres " << g.centres << " stud "
        << g.studMin << ".." << g.studMax << " spindle " << g.spindleShaft << " leadscrew "
        << g.leadscrewShaft << " clearance " << g.clearance << " stud-shaft " << g.studShaft
        << " stud-driver-min " << g.studDriverMin << " slack " << g.slack << " driver-gears "
        << DriverGearsText(g.driverGears);
    return out.str();
}

// Random banjos of two studs, from a mini-lathe's to odd ones, some with lengths on round
// numbers where the rules meet exactly.
class BanjoMaker {
public:
    explicit BanjoMaker(std::uint32_t seed) : rng_(seed) {}

    BanjoGeometry Make() {
        BanjoGeometry g;
        const double modules[] = {0.5, 0.75, 1, 1, 1.25, 1.5};
        g.module = Pick(4) == 0 ? Real(0.3, 2) : modules[Pick(6)];
        g.centres = Length(30, 220);
        g.studMin = Length(0, 90);
        g.studMax = g.studMin + Length(0, 160);
        g.spindleShaft = Length(0, 30);
        g.leadscrewShaft = Length(0, 25);
        g.clearance = Length(0, 2);
        if (Pick(2) == 0)
            g.studShaft = Length(0, 20);
        g.studDriverMin = Pick(2) == 0 ? 0 : Length(0, 90);
        g.slack = Pick(2) == 0 ? 0 : Length(0, 3);
        // Now and then a driver shaft that takes only some gears: one count, or a run of them.
        if (Pick(4) == 0) {
            const std::int32_t first = Teeth();
            g.driverGears.push_back({first, Pick(2) == 0 ? first : first + std::int32_t(Pick(40))});
        }
        g.studs = 2;
        return g;
    }

    std::int32_t Teeth() { return std::int32_t(12 + Pick(116)); }
    std::size_t Pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

private:
    double Real(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
    double Length(double lo, double hi) {
        const double x = Real(lo, hi);
        return Pick(3) == 0 ? double(std::int64_t(x)) : x;
    }

    std::mt19937 rng_;
};

std::vector<Mounting> Fitting(const auto& each) {
    std::vector<Mounting> out;
    each([&](const Mounting& m) { out.push_back(m); });
    return out;
}

TEST(TwoStudSwing, ThreeReductionsAsThePlainSearchOnRandomBanjos) {
    BanjoMaker make(34);
    int fitting = 0;
    int refused = 0;
    for (int n = 0; n < 3000; ++n) {
        const BanjoGeometry g = make.Make();
        Train t;
        t.compound = true;
        std::int32_t* teeth[] = {&t.driven1, &t.driven2, &t.driven3,
                                 &t.driver1, &t.driver2, &t.driver3};
        for (std::int32_t* x : teeth)
            *x = make.Pick(5) == 0 && x != teeth[0] ? *teeth[0] : make.Teeth();
        SCOPED_TRACE(ShowBanjo(g) + " train " + std::to_string(t.driven1) + " " +
                     std::to_string(t.driven2) + " " + std::to_string(t.driven3) + " / " +
                     std::to_string(t.driver1) + " " + std::to_string(t.driver2) + " " +
                     std::to_string(t.driver3));
        const int gears = MountedThreeReductionGears(t, g);
        ASSERT_EQ(gears, reference::MountedThreeReductionGears(t, g));
        (gears > 0 ? fitting : refused) += 1;
        const auto fast =
            Fitting([&](const MountingTaker& take) { ForEachFittingThreeChain(t, g, take); });
        const auto plain = Fitting(
            [&](const MountingTaker& take) { reference::ForEachFittingThreeChain(t, g, take); });
        ASSERT_TRUE(SameAll(fast, plain)) << ShowAll(fast) << "plain:\n" << ShowAll(plain);
        for (const int passOver : {0, 1}) {
            const TrainFit a = FitThreeReductions(t, g, passOver);
            const TrainFit b = reference::FitThreeReductions(t, g, passOver);
            ASSERT_TRUE(SameAll(a.tried, b.tried)) << ShowAll(a.tried) << "plain:\n"
                                                   << ShowAll(b.tried);
        }
    }
    // Both verdicts come up often enough for the comparison to mean something.
    EXPECT_GT(fitting, 300);
    EXPECT_GT(refused, 300);
}

TEST(TwoStudSwing, IdlersOnTwoStudsAsThePlainSearchOnRandomBanjos) {
    BanjoMaker make(3434);
    int fitting = 0;
    for (int n = 0; n < 2000; ++n) {
        const BanjoGeometry g = make.Make();
        std::vector<std::int32_t> gears;
        const std::size_t count = 4 + make.Pick(6);
        for (std::size_t i = 0; i < count; ++i)
            gears.push_back(make.Pick(4) == 0 && !gears.empty() ? gears.back() : make.Teeth());
        std::sort(gears.begin(), gears.end());
        Train t;
        t.compound = make.Pick(2) == 0;
        t.driven1 = gears[0];
        t.driver1 = gears[1];
        if (t.compound) {
            t.driven2 = gears[2];
            t.driver2 = gears[3];
        }
        SCOPED_TRACE(ShowBanjo(g) + " compound " + std::to_string(t.compound) + " gears " +
                     std::to_string(gears.size()));
        const int mounted = MountedGearsWithIdlersOnTwoStuds(t, gears, g);
        ASSERT_EQ(mounted, reference::MountedGearsWithIdlersOnTwoStuds(t, gears, g));
        fitting += mounted > 0 ? 1 : 0;
        const auto fast = Fitting(
            [&](const MountingTaker& take) { ForEachFittingIdlerChain(t, gears, g, take); });
        const auto plain = Fitting([&](const MountingTaker& take) {
            reference::ForEachFittingIdlerChain(t, gears, g, take);
        });
        ASSERT_TRUE(SameAll(fast, plain)) << ShowAll(fast) << "plain:\n" << ShowAll(plain);
        TrainFit a, b;
        TryIdlersOnTwoStuds(t, gears, g, a);
        reference::TryIdlersOnTwoStuds(t, gears, g, b);
        ASSERT_TRUE(SameAll(a.tried, b.tried));
    }
    EXPECT_GT(fitting, 200);
}

// The peaks inside stud 1's range: c 100, d1 60, d12 50, d2 30. Stud 2 straight beyond the
// leadscrew (0, -30) is 130 from the driver shaft, farther than d1 + d12 = 110 lets it be, so
// only the peak of stud 1 on the line counts: stud 2 110 from the driver shaft.
struct PeakCase {
    double c, d1, d12, d2, lo, hi, peak;
};

class SwingPeaks : public testing::TestWithParam<PeakCase> {};

TEST_P(SwingPeaks, FindsThePeakWhereStud1CanSitForIt) {
    const PeakCase& p = GetParam();
    EXPECT_DOUBLE_EQ(SwingInnerPeak(p.c, p.d1, p.d12, p.d2, p.lo, p.hi, 1e-4), p.peak);
}

// Stud 1 on the line from the driver shaft to stud 2 (110 away, 30 from the leadscrew): stud 2
// along (30^2 - 110^2 + 100^2) / 200 = -6, across sqrt(864); stud 1 at 6/11 of the way, 45.126
// from the leadscrew.
INSTANTIATE_TEST_SUITE_P(
    Table, SwingPeaks,
    testing::Values(PeakCase{100, 60, 50, 30, 20, 80, 110},       // stud 1 reaches 45.126
                    PeakCase{100, 60, 50, 30, 45.2, 80, 0},       // stud 1 kept farther
                    PeakCase{100, 60, 50, 30, 20, 45.1, 0},       // stud 1 kept nearer
                    PeakCase{100, 60, 50, 30, 45.12612, 80, 110}, // within the margin
                    PeakCase{100, 60, 50, 30, 20, 45.12605, 110}, // likewise
                    PeakCase{100, 90, 50, 30, 0, 200, 130},       // straight beyond, 28.1 out
                    PeakCase{100, 90, 50, 30, 28.2, 200, 0},      // not so near
                    PeakCase{100, 60, 50, 80, 0, 200, 110},       // d2 long, on the line
                    PeakCase{100, 30, 20, 10, 0, 200, 0},         // neither closes
                    PeakCase{100, 100, 100, 100, 0, 200, 200}));  // 200 on both counts

} // namespace
} // namespace morrick
