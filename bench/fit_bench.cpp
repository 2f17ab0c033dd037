// How long the fit check takes for trains of three reductions on a banjo of two studs: the chart
// asks TrainFits of every candidate train, and fit writes every arrangement FitTrain tries.
#include "mount/Fit.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace morrick {
namespace {

// A mini-lathe's banjo with two studs, and random six-gear trains from a 17-gear set.
BanjoGeometry TwoStudBanjo() {
    BanjoGeometry g{1, 82, 30, 75, 20, 12, 0.5};
    g.studDriverMin = 34;
    g.slack = 1;
    g.studShaft = 14;
    g.studs = 2;
    return g;
}

std::vector<Train> RandomTrains(int count) {
    const std::int32_t teeth[] = {20, 25, 30, 35, 40, 40, 45,  50, 55,
                                  57, 60, 65, 72, 80, 80, 127, 54};
    std::mt19937 random(17);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(teeth) - 1);
    std::vector<Train> trains;
    for (int n = 0; n < count; ++n) {
        Train t;
        t.compound = true;
        t.driven1 = teeth[pick(random)];
        t.driven2 = teeth[pick(random)];
        t.driven3 = teeth[pick(random)];
        t.driver1 = teeth[pick(random)];
        t.driver2 = teeth[pick(random)];
        t.driver3 = teeth[pick(random)];
        trains.push_back(t);
    }
    return trains;
}

void BM_TrainFits_ThreeReductions(benchmark::State& state) {
    const BanjoGeometry g = TwoStudBanjo();
    const std::vector<Train> trains = RandomTrains(10000);
    for (auto _ : state) {
        int fitting = 0;
        for (const Train& t : trains)
            fitting += TrainFits(t, {}, g) ? 1 : 0;
        benchmark::DoNotOptimize(fitting);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(trains.size()));
}
BENCHMARK(BM_TrainFits_ThreeReductions)->Unit(benchmark::kMillisecond);

// The same trains on a banjo whose slot holds stud 1 only 1 to 2 mm from the leadscrew, where
// hardly a chain fits, and on the mini-lathe's banjo with a driver shaft that takes only a 40.
void BM_TrainFits_ThreeReductionsNarrowSlot(benchmark::State& state) {
    BanjoGeometry g = TwoStudBanjo();
    g.studMin = 1;
    g.studMax = 2;
    const std::vector<Train> trains = RandomTrains(10000);
    for (auto _ : state) {
        int fitting = 0;
        for (const Train& t : trains)
            fitting += TrainFits(t, {}, g) ? 1 : 0;
        benchmark::DoNotOptimize(fitting);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(trains.size()));
}
BENCHMARK(BM_TrainFits_ThreeReductionsNarrowSlot)->Unit(benchmark::kMillisecond);

void BM_TrainFits_ThreeReductionsFixedDriver(benchmark::State& state) {
    BanjoGeometry g = TwoStudBanjo();
    g.driverGears = {{40, 40}};
    const std::vector<Train> trains = RandomTrains(10000);
    for (auto _ : state) {
        int fitting = 0;
        for (const Train& t : trains)
            fitting += TrainFits(t, {}, g) ? 1 : 0;
        benchmark::DoNotOptimize(fitting);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(trains.size()));
}
BENCHMARK(BM_TrainFits_ThreeReductionsFixedDriver)->Unit(benchmark::kMillisecond);

void BM_FitTrain_ThreeReductions(benchmark::State& state) {
    const BanjoGeometry g = TwoStudBanjo();
    const std::vector<Train> trains = RandomTrains(1000);
    for (auto _ : state) {
        std::size_t tried = 0;
        for (const Train& t : trains)
            tried += FitTrain(t, {}, g).tried.size();
        benchmark::DoNotOptimize(tried);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(trains.size()));
}
BENCHMARK(BM_FitTrain_ThreeReductions)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morrick

BENCHMARK_MAIN();
