// The change-gear search and its result text, against the straightforward five-loop search.
//
// S: the Boxford Imperial gearbox (40 ratios) with its 24 change gears, 8 TPI leadscrew, thread
//    11.5 TPI within 0.01 %: about 1,700 lines, so the search itself is timed.
// L: the same with thread 10 TPI within 1000 %: about 19 million lines, so the result text is
//    timed.
//
//   search-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Fixtures.h"
#include "GearSearch.h"
#include "ReferenceSearch.h"
#include "ResultText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace morrick {
namespace {

TCalcInput Boxford(double requiredTpi, double maxError) {
    TCalcInput in = test::BoxfordLathe();
    in.requiredTpi = requiredTpi;
    in.maxError = maxError;
    return in;
}

const TCalcInput kCaseS = Boxford(11.5, 0.01);
const TCalcInput kCaseL = Boxford(10, 1000);

// Counts what the search reports and nothing more.
class CountingSink final : public TrainSink {
public:
    void Listed(const Train& train) override {
        ++trains;
        benchmark::DoNotOptimize(train.tpi);
    }
    void Note(std::string_view) override {}
    std::int64_t trains = 0;
};

// Takes the result text and throws it away, as /dev/null would.
class DiscardingText final : public TextSink {
public:
    void Write(std::string_view text) override {
        bytes += static_cast<std::int64_t>(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    std::int64_t bytes = 0;
};

void ReportTrains(benchmark::State& state, std::int64_t trainsPerRun) {
    state.counters["trains"] = static_cast<double>(trainsPerRun);
    // Two result lines per train.
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(2 * trainsPerRun),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SearchS_Reference(benchmark::State& state) {
    std::int64_t trains = 0;
    for (auto _ : state) {
        CountingSink sink;
        test::ReferenceFindGearTrains(kCaseS, sink);
        trains = sink.trains;
    }
    ReportTrains(state, trains);
}
BENCHMARK(BM_SearchS_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchS_Fast(benchmark::State& state) {
    std::int64_t trains = 0;
    for (auto _ : state) {
        CountingSink sink;
        FindGearTrains(kCaseS, sink);
        trains = sink.trains;
    }
    ReportTrains(state, trains);
}
BENCHMARK(BM_SearchS_Fast)->Unit(benchmark::kMillisecond);

void BM_TextS_Fast(benchmark::State& state) {
    std::int64_t trains = 0;
    for (auto _ : state) {
        DiscardingText text;
        trains = FindGearTrains(kCaseS, '.', text, "\n");
    }
    ReportTrains(state, trains);
}
BENCHMARK(BM_TextS_Fast)->Unit(benchmark::kMillisecond);

void BM_SearchL_Fast(benchmark::State& state) {
    std::int64_t trains = 0;
    for (auto _ : state) {
        CountingSink sink;
        FindGearTrains(kCaseL, sink);
        trains = sink.trains;
    }
    ReportTrains(state, trains);
}
BENCHMARK(BM_SearchL_Fast)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextL_Fast(benchmark::State& state) {
    std::int64_t trains = 0;
    for (auto _ : state) {
        DiscardingText text;
        trains = FindGearTrains(kCaseL, '.', text, "\n");
    }
    ReportTrains(state, trains);
}
BENCHMARK(BM_TextL_Fast)->Unit(benchmark::kMillisecond)->Iterations(1);

// The straightforward result lines (FormatGeneral through the C library, one string per line)
// for the first 200,000 trains of L.
void BM_TextL_ReferenceLines(benchmark::State& state) {
    class FirstTrains final : public TrainSink {
    public:
        void Listed(const Train& train) override {
            if (trains.size() < 200000)
                trains.push_back(train);
        }
        void Note(std::string_view) override {}
        std::vector<Train> trains;
    } first;
    FindGearTrains(kCaseL, first);
    for (auto _ : state) {
        for (const Train& train : first.trains) {
            benchmark::DoNotOptimize(test::ReferenceTrainLine(train, false, '.'));
            benchmark::DoNotOptimize(test::ReferenceRatioLine(train, '.'));
        }
    }
    ReportTrains(state, static_cast<std::int64_t>(first.trains.size()));
}
BENCHMARK(BM_TextL_ReferenceLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace morrick

BENCHMARK_MAIN();
