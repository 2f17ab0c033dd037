// The chart of a large lathe as threadcalc chart makes it, without the fit: the Boxford Imperial
// gearbox (40 ratios) with its 24 change gears, 8 TPI leadscrew, the metric and inch series
// within 1 %.
//
// OneStud: trains of one and two reductions, as every lathe has them.
// TwoStuds: a banjo with two studs, not checked (--no-fit), so trains of three reductions
//           count too. The goal: the whole chart within 1 s.
// TwoStudsNo127: the same without the 127 (its slot empty), so that no metric thread has an
//           exact train of one or two reductions and the third reduction is searched for each.
//
//   chart-make-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Fixtures.h"
#include "chart/Chart.h"
#include "threads/ThreadSeries.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace morrick {
namespace {

void Chart(benchmark::State& state, int studs, bool without127 = false) {
    TCalcInput lathe = test::BoxfordLathe();
    if (without127)
        for (std::int32_t& teeth : lathe.gears)
            teeth = teeth == 127 ? 0 : teeth;
    lathe.maxError = 1;
    const std::vector<ChartThread> threads = AllThreads();
    BanjoGeometry banjo;
    banjo.checked = false;
    banjo.studs = studs;
    const Lathe whole{lathe, {}, studs == 2 ? std::optional(banjo) : std::nullopt};
    int three = 0;
    for (auto _ : state) {
        const std::vector<ChartRow> rows = MakeChart(whole, threads);
        three = 0;
        for (const ChartRow& row : rows)
            three += row.train() && row.train()->reductions() == 3 ? 1 : 0;
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(threads.size());
    state.counters["three-reduction rows"] = three;
}

void OneStud(benchmark::State& state) {
    Chart(state, 1);
}
void TwoStuds(benchmark::State& state) {
    Chart(state, 2);
}

void OneStudNo127(benchmark::State& state) {
    Chart(state, 1, true);
}
void TwoStudsNo127(benchmark::State& state) {
    Chart(state, 2, true);
}

BENCHMARK(OneStud)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoStuds)->Unit(benchmark::kMillisecond);
BENCHMARK(OneStudNo127)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoStudsNo127)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morrick

BENCHMARK_MAIN();
