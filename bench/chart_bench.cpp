// The chart window on a large lathe: the Boxford Imperial gearbox (40 ratios) with 23 of its
// change gears (one slot left for the gear tried), 8 TPI leadscrew, the metric and inch series.
// Prints two figures:
//   - opening the chart: from the command (the context menu's "Threading chart...") until the
//     window has painted its chart, the median of several openings;
//   - the gear to buy: how long the ranking takes, and the longest the window went without
//     taking its events meanwhile, seen from a timer every 5 ms.
//
//     chart-bench [max-error] [openings]     (default 1 and 9)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM is set. The goals: the chart painted in
// under 0.2 s; no wait longer than 50 ms while the ranking runs.
#include "BenchWindows.h"
#include "ChartWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Processor time of the whole process, in ms: the figure that the machine's other work does
// not swell.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString maxError = argc > 1 ? QString(argv[1]) : QString("1");
    const int openings = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    morrick::bench::LatheWindows windows("0");
    morrick::TINPT& inpt = windows.inpt;
    morrick::bench::Find<QLineEdit>(&inpt, "errormax")->setText(maxError);

    // Opening: each time the window was closed before, so it reads, charts and paints anew.
    std::vector<double> opening;
    std::vector<double> openingCpu;
    for (int i = 0; i < openings; ++i) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = CpuMs();
        inpt.OpenChart();
        morrick::ChartWindow* chart = inpt.Chart();
        chart->repaint();
        QCoreApplication::processEvents();
        opening.push_back(double(clock.nsecsElapsed()) / 1e6);
        openingCpu.push_back(CpuMs() - cpuStart);
        if (i == 0)
            std::printf("chart: %zu rows\n", chart->Rows().size());
        chart->hide();
        QCoreApplication::processEvents();
    }
    std::sort(opening.begin(), opening.end());
    std::sort(openingCpu.begin(), openingCpu.end());
    std::printf("opening the chart, command to painted: median %.1f ms (processor %.1f ms), "
                "fastest %.1f ms, slowest %.1f ms (%d openings)\n",
                opening[opening.size() / 2], openingCpu[openingCpu.size() / 2], opening.front(),
                opening.back(), openings);

    // The ranking: the window's events keep coming while it runs.
    inpt.OpenGearToBuy();
    morrick::ChartWindow* chart = inpt.Chart();
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start(5);
    morrick::bench::Find<QPushButton>(chart, "findGear")->click();
    while (chart->GearToBuyRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticker.stop();
    std::printf("gear to buy at %s %%: %.2f s; longest wait between events %.1f ms (timer every "
                "5 ms)\n",
                qPrintable(maxError), double(clock.nsecsElapsed()) / 1e9, longestGap);
    return 0;
}
