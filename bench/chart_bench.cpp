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
#include "ChartWindow.h"
#include "ErrorBox.h"
#include "GearFiles.h"
#include "MorrickU.h"
#include "NumberText.h"
#include "TandrelU3.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kGears[] = {"20", "24", "25", "28", "30", "32", "35", "36",
                              "38", "40", "42", "44", "45", "46", "48", "50",
                              "52", "54", "55", "56", "57", "60", "63", "0"};
const char* const kRatios[] = {
    "2.8",   "2.4889",  "2.24", "2.0364",  "1.9478",  "1.8666",  "1.7231",  "1.6",
    "1.4",   "1.244",   "1.12", "1.0182",  "0.9739",  "0.9333",  "0.8615",  "0.8",
    "0.7",   "0.6222",  "0.56", "0.5091",  "0.48696", "0.46667", "0.43077", "0.4",
    "0.35",  "0.3111",  "0.28", "0.25455", "0.2435",  "0.2333",  "0.2154",  "0.2",
    "0.175", "0.15556", "0.14", "0.1273",  "0.1217",  "0.11667", "0.1077",  "0.1"};

// Processor time of the whole process, in ms: the figure that the machine's other work does
// not swell.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <typename T> T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    if (control == nullptr)
        qFatal("no control %s", name);
    return control;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString maxError = argc > 1 ? QString(argv[1]) : QString("1");
    const int openings = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    morrick::SetDecimalSeparator('.');
    morrick::ErrorBox::SetAnswerer(
        [](QMessageBox& box) { std::fprintf(stderr, "error box: %s\n", qPrintable(box.text())); });

    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 2;
    morrick::SaveGearFields([](int slot) { return std::string(kGears[slot - 1]); });
    morrick::SaveRatioFields([] { return std::string("40"); },
                             [](int slot) { return std::string(kRatios[slot - 1]); });
    morrick::TINPT inpt;
    morrick::TQBratios qbratios(inpt.Results());
    inpt.AttachRatioWindow(qbratios);
    inpt.show();
    inpt.activateWindow();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    Find<QLineEdit>(&inpt, "errormax")->setText(maxError);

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
    Find<QPushButton>(chart, "findGear")->click();
    while (chart->GearToBuyRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticker.stop();
    std::printf("gear to buy at %s %%: %.2f s; longest wait between events %.1f ms (timer every "
                "5 ms)\n",
                qPrintable(maxError), double(clock.nsecsElapsed()) / 1e9, longestGap);
    return 0;
}
