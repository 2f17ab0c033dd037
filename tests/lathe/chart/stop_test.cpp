// Long work stopped from another thread: once its stop flag is set, it ends at its next stop
// point, inside the row or the gear it is working on, and not only at its next progress report,
// which on a big lathe comes seconds later.
#include "Fixtures.h"
#include "StopPoint.h"
#include "chart/FewestChanges.h"
#include "search/Suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace morrick {
namespace {

// The workshop gears, the Boxford gearbox and a banjo of two studs whose fit is checked, so
// that every kind of search runs: the every-train gathering, three reductions and the two-stud
// fit. Fewest changes over it take many seconds a row.
Lathe TwoStudLathe() {
    Lathe lathe{test::BoxfordLathe(), {}, std::nullopt};
    BanjoGeometry banjo;
    banjo.centres = 110;
    banjo.studMin = 40;
    banjo.studMax = 95;
    banjo.spindleShaft = 20;
    banjo.leadscrewShaft = 16;
    banjo.studs = 2;
    lathe.banjo = banjo;
    return lathe;
}

TEST(StopPoint, LongWorkStopsWithinTheStepItIsOn) {
    const Lathe lathe = TwoStudLathe();
    const std::vector<ChartThread> threads = {{1, true}, {1.25, true}, {11, false}, {1.5, true}};
    const int rows = static_cast<int>(threads.size());
    Lathe buying = lathe; // a slot free for the gear tried
    buying.input.gears[kGearSlots] = 0;
    std::atomic<bool> stop{false};
    const StopScope scope(stop);
    struct Case {
        const char* name;
        int stopAtReport; // the report at which the flag is set
        std::function<void(const std::function<void(int, int)>&)> work;
    };
    const Case cases[] = {
        {"the chart's first row", 1,
         [&](const auto& told) {
             WorkOutChart(lathe, {threads, {}, false}, told);
         }},
        {"fewest changes' first row", rows + 1,
         [&](const auto& told) {
             WorkOutChart(lathe, {threads, {}, true}, told);
         }},
        {"the gear to buy's first gear", 1,
         [&](const auto& told) { SuggestGear(buying, threads, 20, 127, told); }},
    };
    for (const Case& c : cases) {
        stop = false;
        int reports = 0;
        const auto told = [&](int, int) {
            if (++reports == c.stopAtReport)
                stop = true;
        };
        EXPECT_THROW(c.work(told), WorkStopped) << c.name;
        EXPECT_EQ(reports, c.stopAtReport) << c.name;
    }
    // Without its flag set the work runs to its end.
    stop = false;
    const std::vector<ChartRow> chart = WorkOutChart(lathe, {threads, {}, false});
    EXPECT_TRUE(std::all_of(chart.begin(), chart.end(),
                            [](const ChartRow& row) { return row.best && row.mounting; }));
}

} // namespace
} // namespace morrick
