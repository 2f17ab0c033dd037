// How long a long listing takes to reach the results area, and what memory it takes: the
// Boxford Imperial gearbox (40 ratios) with its 24 change gears, 8 TPI leadscrew, thread 10 TPI,
// calculated in the real main window from the click on "Press to calculate" until every line is
// in RESULTS and the window is idle. With the max error 1000 % this is case L, about 19 million
// lines. Then Ctrl+A and Ctrl+C copy the whole listing. Prints the figures; one case per run, so
// that the peak memory is that case's.
//
//     results-bench [max-error]     (default 1000; 1.5 gives about 100,000 lines, 9.5 a million)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM is set. The goals: case L no slower from
// the click to idle than when the area held every line's text, at most 250 MB at the peak
// with the listing in the window, and the copy's peak at most the clipboard's text plus 100 MB
// (the listed trains are kept as records and their text is made once, for the clipboard).
#include "BenchWindows.h"
#include "ResultsArea.h"
#include "ResultsView.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double CurrentMegabytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double Seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString maxError = argc > 1 ? QString(argv[1]) : QString("1000");
    morrick::bench::LatheWindows windows("127");
    morrick::TINPT& inpt = windows.inpt;
    morrick::bench::Find<QLineEdit>(&inpt, "Reqd")->setText("10");
    morrick::bench::Find<QLineEdit>(&inpt, "errormax")->setText(maxError);
    auto* calculate = morrick::bench::Find<QPushButton>(&inpt, "Bt1");
    morrick::ResultsArea& results = inpt.Results();

    // The longest the window went without taking its events, seen from a timer.
    QElapsedTimer sinceTick;
    double longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, Seconds(sinceTick));
        sinceTick.restart();
        ++ticks;
    });

    const double before = CurrentMegabytes();
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticker.start();
    calculate->click();
    longestGap = std::max(longestGap, Seconds(sinceTick));
    ticker.stop();
    QCoreApplication::processEvents(); // the last repaint: the window is idle after this
    const double idle = Seconds(timer);
    const double peak = PeakMegabytes();
    const std::int64_t lines = results.LineCount();

    std::printf("max error %s %%: %lld lines in RESULTS\n", qPrintable(maxError),
                static_cast<long long>(lines));
    std::printf("click to idle: %.2f s (%.2f million lines/s)\n", idle,
                static_cast<double>(lines) / idle / 1e6);
    std::printf("the window took its events %d times during the run, at most %.0f ms apart\n",
                ticks, longestGap * 1000);
    std::printf(
        "memory: %.0f MB before the run, peak %.0f MB, %.0f MB at idle, %.1f bytes per "
        "line; the line store holds %.1f bytes per line\n",
        before, peak, CurrentMegabytes(), (peak - before) * 1048576.0 / static_cast<double>(lines),
        static_cast<double>(results.View().Document().StoredBytes()) / static_cast<double>(lines));

    // Ctrl+A, Ctrl+C of the whole listing.
    morrick::ResultsView& view = results.View();
    timer.restart();
    view.SelectAll();
    view.Copy();
    const double copied = Seconds(timer);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const qsizetype bytes = data != nullptr ? data->data("text/plain;charset=utf-8").size() : 0;
    const double clipboard = static_cast<double>(bytes) / 1048576.0;
    const double copyPeak = PeakMegabytes();
    std::printf("select all and copy: %.2f s, %.0f MB on the clipboard, peak now %.0f MB (%.0f MB "
                "above the clipboard's text)\n",
                copied, clipboard, copyPeak, copyPeak - clipboard);

    // What a screen reader's first count of the characters costs: every line's length.
    timer.restart();
    const std::int64_t characters = view.Document().CharacterCount();
    std::printf("a screen reader's count of the characters: %.2f s (%lld characters)\n",
                Seconds(timer), static_cast<long long>(characters));
    return 0;
}
