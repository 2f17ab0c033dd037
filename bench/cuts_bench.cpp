// What a train cuts on a large gearbox, and thread lists of names: the work behind
// "threadcalc cuts" and the drawing panel's table, and behind a --threads list of names.
//
// Cuts: a compound train on the Boxford Imperial gearbox (40 ratios), 8 TPI leadscrew: 40 cuts,
//       each with its nearest named thread among every table.
// Names: a list of twelve names of every family, read as --threads reads it.
//
//   cuts-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Fixtures.h"
#include "GearFiles.h"
#include "chart/TrainCuts.h"
#include "threads/ThreadSeries.h"

#include <benchmark/benchmark.h>

namespace morrick {
namespace {

void Cuts(benchmark::State& state) {
    const TCalcInput lathe = test::BoxfordLathe();
    const GearboxSettings settings{};
    Train train;
    train.compound = true;
    train.driven1 = 40;
    train.driven2 = 50;
    train.driver1 = 20;
    train.driver2 = 60;
    for (auto _ : state)
        benchmark::DoNotOptimize(TrainCuts(train, lathe, settings));
}
BENCHMARK(Cuts)->Unit(benchmark::kMicrosecond);

void Names(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseThreadList("M10,M10x1.25,1/4-20 UNC,#10-32 UNF,1/4 UNC,"
                                                 "1 1/8-7 UNC,1/2-28 UNEF,1/2 BSW,1/2 BSF,2BA,"
                                                 "3/4 BSP,1/2 NPT",
                                                 '.'));
}
BENCHMARK(Names)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace morrick

BENCHMARK_MAIN();
