// The software extended type against the hardware's long double: the seven operations of a
// compound train's TPI (a x lead x b x e / c / d / f / ratio), square roots, hypot, and the
// decimal texts. Each iteration is one train, one operation or one text.
#include "ExtendedSoftText.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using morrick::SoftExtended;

struct Train {
    int a, b, c, d, e, f;
};

// The trains are made on the first call and then shared, so the hardware and soft runs work on the
// same numbers.
const std::array<Train, 256>& Trains() {
    static const std::array<Train, 256> trains = [] {
        std::array<Train, 256> t{};
        // The fixed seed gives the same trains each time, so that timings can be compared between
        // runs.
        std::mt19937 rng(7);
        // Both ends are included; with no gear under 20 teeth, no divisor below can be zero.
        std::uniform_int_distribution<int> teeth(20, 127);
        for (Train& x : t)
            x = {teeth(rng), teeth(rng), teeth(rng), teeth(rng), teeth(rng), teeth(rng)};
        return t;
    }();
    return trains;
}

template <class Real> void TrainTpi(benchmark::State& state) {
    const auto& trains = Trains();
    const double lead = 8;
    const double ratio = 1.25;
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps after 256 trains, so the loop can run for as many iterations as the
        // library asks.
        const Train& t = trains[i++ % trains.size()];
        // Real(t.a) stands first so that, working left to right, each step is done in Real and not
        // in double. With a 40, b 50, c 20, d 30, e 60, f 40: 40 x 8 x 50 x 60 = 960000, / 20 / 30
        // / 40 = 40, / 1.25 = 32.
        const Real tpi = Real(t.a) * lead * t.b * t.e / t.c / t.d / t.f / ratio;
        benchmark::DoNotOptimize(tpi);
    }
}
BENCHMARK(TrainTpi<long double>)->Name("train of 7 ops/hardware");
BENCHMARK(TrainTpi<SoftExtended>)->Name("train of 7 ops/soft");

template <class Real> void Roots(benchmark::State& state) {
    const auto& trains = Trains();
    std::size_t i = 0;
    for (auto _ : state) {
        const Train& t = trains[i++ % trains.size()];
        // Converted before dividing: as ints, 50 / 60 would be 0.
        benchmark::DoNotOptimize(std::sqrt(Real(t.a) / t.b));
    }
}
BENCHMARK(Roots<long double>)->Name("sqrt (with a division)/hardware");
BENCHMARK(Roots<SoftExtended>)->Name("sqrt (with a division)/soft");

template <class Real> void Hypot(benchmark::State& state) {
    const auto& trains = Trains();
    std::size_t i = 0;
    for (auto _ : state) {
        const Train& t = trains[i++ % trains.size()];
        benchmark::DoNotOptimize(std::hypot(Real(t.a) / t.c, Real(t.b) / t.d));
    }
}
BENCHMARK(Hypot<long double>)->Name("hypot (with two divisions)/hardware");
BENCHMARK(Hypot<SoftExtended>)->Name("hypot (with two divisions)/soft");

// Each text carries a sign and an exponent, even when that is e0; the values run from 0.001 to
// 127.
const char* const kTexts[] = {"+25.4e0", "+0.0254e0", "+1.5e-3", "+127e0", "+3.14159265358979e0",
                              "+12.7e0", "+0.001e0",  "+8e0"};

void ReadHardware(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtold(kTexts[i++ % std::size(kTexts)], nullptr));
}
void ReadSoft(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(morrick::soft::ReadNumber(kTexts[i++ % std::size(kTexts)]));
}
BENCHMARK(ReadHardware)->Name("read a decimal/hardware strtold");
BENCHMARK(ReadSoft)->Name("read a decimal/soft");

void WriteHardware(benchmark::State& state) {
    const auto& trains = Trains();
    std::size_t i = 0;
    char text[64];
    for (auto _ : state) {
        const Train& t = trains[i++ % trains.size()];
        // One digit before the point and 17 after make 18 significant: 127 / 20 gives
        // 6.35000000000000000e+00, well within the buffer.
        benchmark::DoNotOptimize(
            std::snprintf(text, sizeof text, "%.17Le", static_cast<long double>(t.a) / t.b));
    }
}
void WriteSoft(benchmark::State& state) {
    const auto& trains = Trains();
    std::size_t i = 0;
    char text[64];
    for (auto _ : state) {
        const Train& t = trains[i++ % trains.size()];
        // The division is timed here too, as in the hardware case.
        benchmark::DoNotOptimize(
            morrick::soft::WriteScientific18(SoftExtended(t.a) / t.b, text, sizeof text));
    }
}
BENCHMARK(WriteHardware)->Name("write %.17Le/hardware printf");
BENCHMARK(WriteSoft)->Name("write %.17Le/soft");

} // namespace

BENCHMARK_MAIN();
