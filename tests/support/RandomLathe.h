// Random lathes for the tests that hold a fast search to a plain one: a workshop's inputs, inputs
// aimed at the error thresholds, and the odd ones, with a way to show them in a failure.
#pragma once

#include "Extended.h"
#include "Fixtures.h"
#include "GearSearch.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace morrick::test {

// A real in hexadecimal, every bit shown.
std::string Hex(double x);
std::string Show(const Train& train);
std::string Show(const TCalcInput& input);
// Every field the same, reals bit for bit.
bool SameTrain(const Train& a, const Train& b);

// What a search reported: its trains and notes in order and the count it returned, or the fault
// that stopped it.
struct SearchOutcome {
    std::vector<Train> trains;
    std::vector<std::string> notes;
    std::int32_t count = -1;
    std::optional<std::string> failure;
};
using Search = std::function<std::int32_t(const TCalcInput&, TrainSink&)>;
SearchOutcome RecordSearch(const TCalcInput& input, const Search& search);

// The first difference in trains, fault or notes between a search and the one it is held to
// (named otherName in the text), or "" when there is none.
std::string FirstDifference(const SearchOutcome& fast, const SearchOutcome& other,
                            std::string_view otherName);

// The TPI and the error of one train as a visit computes them (the tests' own copy of the
// formula, used only to aim required TPIs and max errors at a train), and the ratio floor.
double CompoundTpi(double lead, double a, double b, double c, double d, double ratio);
double SimpleTpi(double lead, double a, double d, double ratio);
double ErrorOf(double required, double tpi);
double Floored(double ratio);

// Random calculation inputs of the kinds a workshop gives, and the odd ones.
class CaseMaker {
public:
    explicit CaseMaker(std::uint64_t seed) : rng_(seed) {}

    // Typed inputs: a workshop's leadscrew, thread, gears and max error, a large max error, or a
    // metric thread on a metric leadscrew.
    TCalcInput MakeTyped() {
        TCalcInput in = Basic();
        switch (Int(0, 2)) {
        case 0:
            break;
        case 1: // a large max error lets most trains through; a few gears keep it short
            in.gears = GearSet(Int(2, 8));
            in.maxError = Pick<double>({10, 50, 100, 1000, 1e6, 1e300});
            break;
        case 2: // exact trains whose errors are rounding residues
            in.leadTpi = MetricToTpi(Pick<double>({1, 1.5, 2, 2.5, 3, 4, 5, 6}));
            in.requiredTpi = MetricToTpi(Pitch());
            in.metricThread = true;
            in.maxError = Pick<double>({0.001, 0.01, 1});
            break;
        }
        if (Chance(0.03))
            in.maxError = Pick<double>({0, -1, 3.9, std::nextafter(3.9, 4.0)});
        return in;
    }

    // Inputs aimed at a train of the gear set, with its error about the max error or about the
    // 0.00001 below which an error counts as 0.
    TCalcInput MakeNearThreshold() {
        TCalcInput in = Basic();
        switch (Int(0, 2)) {
        case 0: // near a train, error a little under or over the max
            AimAtTrain(in, Pick<double>({0, 1e-7, -1e-7, 1e-4, -2e-3, Real(-0.01, 0.01)}));
            in.maxError = Pick<double>({0.001, 0.01, 0.1, 1});
            break;
        case 1: { // max error exactly at a train's error, or one step either side
            const double error = AimAtTrain(in, Real(-0.02, 0.02));
            in.maxError =
                Pick<double>({error, std::nextafter(error, 1e300), std::nextafter(error, -1e300)});
            break;
        }
        case 2:
            AimAtTrain(in, Pick<double>({1e-7, -1e-7, 0.99e-7, 1.01e-7, -1.01e-7, 3e-8}));
            in.maxError = Pick<double>({1e-5, std::nextafter(1e-5, 1.0), 2e-5, 1e-6, 1e-9, 0.01});
            break;
        }
        return in;
    }

    // Inputs where a visit can overflow: a huge leadscrew over a small gearbox ratio, the thread
    // near a train of the ratio before it.
    TCalcInput MakeOverflowing() {
        TCalcInput in = Basic();
        in.leadTpi = Pick<double>({1e300, 5e307, DBL_MAX, -1e306});
        in.ratios.count = 2;
        in.ratios.ratio[1] = Pick<double>({1, 2, 0.5});
        in.ratios.ratio[2] = Pick<double>({0, 0.01, 0.3, 1e-4});
        AimAtTrain(in, Real(-0.001, 0.001));
        in.maxError = Pick<double>({0.1, 1, 1000});
        return in;
    }

    // Inputs where a visit can divide by zero: a thread or a leadscrew of 0 or nearly, a ratio
    // of 0, a max error up to the largest real.
    TCalcInput MakeDividingByZero() {
        TCalcInput in = Basic();
        in.requiredTpi = Pick<double>({0, 1e-300, -1e-300});
        in.leadTpi = Pick<double>({0, 1e-5, 8, 1e5});
        in.ratios.count = 2;
        in.ratios.ratio[1] = 1;
        in.ratios.ratio[2] = 0;
        in.maxError = Pick<double>({1, 1e300, DBL_MAX});
        return in;
    }

    TCalcInput Basic() {
        TCalcInput in;
        in.metricThread = Chance(0.3);
        in.gears = GearSet(Pick<int>({Int(0, 24), 24, 24, Int(2, 6), Int(10, 24)}));
        in.leadTpi = Lead();
        in.ratios = RatioList();
        in.requiredTpi = Chance(0.5) ? Real(1, 80) : MetricToTpi(Pitch());
        in.maxError = Pick<double>({0.01, 0.1, 0.5, 1, 2, 3.9, 3.91, 5});
        return in;
    }

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    double Real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng_);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // The case's random engine, for a test that draws values of its own kinds.
    std::mt19937_64& Engine() { return rng_; }
    template <class T> T Pick(std::initializer_list<T> values) {
        return values.begin()[Int(0, static_cast<int>(values.size()) - 1)];
    }
    template <class T> T Pick(const std::vector<T>& values) {
        return values[static_cast<std::size_t>(Int(0, static_cast<int>(values.size()) - 1))];
    }
    template <class T, std::size_t N> T Pick(const std::array<T, N>& values) {
        return values[static_cast<std::size_t>(Int(0, static_cast<int>(N) - 1))];
    }

    // `used` slots, at random places, hold gears (some with the same teeth, a few huge); the
    // others are unused in the ways a user types it.
    std::array<std::int32_t, kGearSlots + 1> GearSet(int used) {
        std::vector<int> slots(kGearSlots);
        for (int s = 0; s < kGearSlots; ++s)
            slots[static_cast<std::size_t>(s)] = s + 1;
        std::shuffle(slots.begin(), slots.end(), rng_);
        std::array<std::int32_t, kGearSlots + 1> gears{};
        std::vector<std::int32_t> chosen;
        for (int n = 0; n < kGearSlots; ++n) {
            std::int32_t teeth;
            if (n >= used)
                teeth = Pick<std::int32_t>({0, 0, 0, 1, -1, -40, INT32_MIN});
            else if (!chosen.empty() && Chance(0.15))
                teeth = Pick(chosen); // a second gear with the same teeth
            else if (Chance(0.03))
                teeth = Int(1000, INT32_MAX);
            else
                teeth = Chance(0.6) ? Pick(kWorkshopGears) : Int(2, 130);
            if (n < used)
                chosen.push_back(teeth);
            gears[static_cast<std::size_t>(slots[static_cast<std::size_t>(n)])] = teeth;
        }
        return gears;
    }

    double Pitch() {
        return Chance(0.7) ? Pick<double>({0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 1, 1.25, 1.5,
                                           1.75, 2, 2.5, 3})
                           : Real(0.2, 4);
    }

    double Lead() {
        double lead =
            Chance(0.3)
                ? MetricToTpi(Chance(0.7) ? Pick<double>({1, 1.5, 2, 3, 4, 6}) : Real(0.5, 6))
                : (Chance(0.7) ? Pick<double>({4, 5, 6, 8, 10, 12, 16}) : Real(2, 20));
        return Chance(0.05) ? -lead : lead;
    }

    double RatioValue() {
        const int kind = Int(0, 9);
        if (kind < 2)
            return 1;
        if (kind < 6)
            return Pick(BoxfordRatios());
        if (kind < 8)
            return Real(0.05, 5);
        return Pick<double>({0, -1, -0.5, 1e-5, 0.0009999999999, 0.001, std::nextafter(0.001, 0.0),
                             std::nextafter(0.001, 1.0), 1e6, 1e-11});
    }

    TRatioSet RatioList() {
        TRatioSet set;
        set.count = Chance(0.03) ? Pick<std::int32_t>({0, -1, -7}) : (Chance(0.8) ? 1 : 2);
        for (int r = 1; r <= kRatioSlots; ++r)
            set.ratio[static_cast<std::size_t>(r)] = r <= set.count ? RatioValue() : 123.0;
        return set;
    }

    // Sets the required TPI to that of a random train of the gear set, off by the relative
    // amount given; returns that train's error. With too few gears for a train it leaves the
    // input alone and returns 1.
    double AimAtTrain(TCalcInput& in, double off) {
        std::vector<int> used;
        for (int s = 1; s <= kGearSlots; ++s)
            if (in.gears[static_cast<std::size_t>(s)] >= 2)
                used.push_back(in.gears[static_cast<std::size_t>(s)]);
        if (used.size() < 2 || in.ratios.count < 1)
            return 1;
        std::shuffle(used.begin(), used.end(), rng_);
        const double ratio =
            Floored(in.ratios.ratio[static_cast<std::size_t>(Int(1, in.ratios.used()))]);
        const double tpi = used.size() >= 4 && Chance(0.7)
                               ? CompoundTpi(in.leadTpi, used[0], used[1], used[2], used[3], ratio)
                               : SimpleTpi(in.leadTpi, used[0], used[1], ratio);
        in.requiredTpi = static_cast<double>(tpi * (1 + Extended(off)));
        return ErrorOf(in.requiredTpi, tpi);
    }

private:
    std::mt19937_64 rng_;
};

// Checks random cases: the case of each seed from firstSeed on, `cases` of them, or only the one
// seed MORRICK_SEED names, to rerun a failing case (MORRICK_SEED=1234 test --gtest_filter=...).
// MORRICK_CASE_DIVISOR=n checks the first cases / n of them (at least one), for a slow build
// such as the web one under node.
// check(maker, seed) makes its case with the maker and checks it, naming the seed in what it
// reports; the run stops at the first case that fails.
void ForRandomCases(std::uint64_t firstSeed, int cases,
                    const std::function<void(CaseMaker& maker, std::uint64_t seed)>& check);
// How many of `cases` ForRandomCases checks: fewer under MORRICK_CASE_DIVISOR.
int CasesToRun(int cases);

} // namespace morrick::test
