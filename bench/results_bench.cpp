// How long a long listing takes to reach the results area, and what memory it takes: the
// Boxford Imperial gearbox (40 ratios) with its 24 change gears, 8 TPI leadscrew, thread 10 TPI,
// calculated in the real main window from the click on "Press to calculate" until every line is
// in RESULTS and the window is idle. With the max error 1000 % this is case L, about 19 million
// lines. Then Ctrl+A and Ctrl+C copy the whole listing. Prints the figures; one case per run, so
// that the peak memory is that case's.
//
//     results-bench [max-error]     (default 1000; 1.5 gives about 100,000 lines, 9.5 a million)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM is set. The goals: case L in under 20 s
// from the click to idle, under 2.5 GB at the peak, under 150 bytes per listed line.
#include "ErrorBox.h"
#include "GearFiles.h"
#include "MorrickU.h"
#include "NumberText.h"
#include "ResultsArea.h"
#include "ResultsView.h"
#include "TandrelU3.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const char* const kBoxfordGears[] = {"20", "24", "25", "28", "30", "32", "35", "36",
                                     "38", "40", "42", "44", "45", "46", "48", "50",
                                     "52", "54", "55", "56", "57", "60", "63", "127"};
const char* const kBoxfordRatios[] = {
    "2.8",   "2.4889",  "2.24", "2.0364",  "1.9478",  "1.8666",  "1.7231",  "1.6",
    "1.4",   "1.244",   "1.12", "1.0182",  "0.9739",  "0.9333",  "0.8615",  "0.8",
    "0.7",   "0.6222",  "0.56", "0.5091",  "0.48696", "0.46667", "0.43077", "0.4",
    "0.35",  "0.3111",  "0.28", "0.25455", "0.2435",  "0.2333",  "0.2154",  "0.2",
    "0.175", "0.15556", "0.14", "0.1273",  "0.1217",  "0.11667", "0.1077",  "0.1"};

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

template <typename T> T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    if (control == nullptr) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(2);
    }
    return control;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString maxError = argc > 1 ? QString(argv[1]) : QString("1000");
    morrick::SetDecimalSeparator('.');
    morrick::ErrorBox::SetAnswerer(
        [](QMessageBox& box) { std::fprintf(stderr, "error box: %s\n", qPrintable(box.text())); });

    // The Boxford lathe's files in a folder of their own, loaded by the first activation.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 2;
    morrick::SaveGearFields([](int slot) { return std::string(kBoxfordGears[slot - 1]); });
    morrick::SaveRatioFields([] { return std::string("40"); },
                             [](int slot) { return std::string(kBoxfordRatios[slot - 1]); });
    morrick::TINPT inpt;
    morrick::TQBratios qbratios(inpt.Results());
    inpt.AttachRatioWindow(qbratios);
    inpt.show();
    inpt.activateWindow();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    Find<QLineEdit>(&inpt, "Reqd")->setText("10");
    Find<QLineEdit>(&inpt, "errormax")->setText(maxError);
    auto* calculate = Find<QPushButton>(&inpt, "Bt1");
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
    std::printf("memory: %.0f MB before the run, peak %.0f MB, %.1f bytes per line; the line "
                "store holds %.1f bytes per line\n",
                before, peak, (peak - before) * 1048576.0 / static_cast<double>(lines),
                static_cast<double>(results.View().Document().StoredBytes()) /
                    static_cast<double>(lines));

    // Ctrl+A, Ctrl+C of the whole listing.
    morrick::ResultsView& view = results.View();
    timer.restart();
    view.SelectAll();
    view.Copy();
    const double copied = Seconds(timer);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const qsizetype bytes = data != nullptr ? data->data("text/plain;charset=utf-8").size() : 0;
    std::printf("select all and copy: %.2f s, %.0f MB on the clipboard, peak now %.0f MB\n", copied,
                static_cast<double>(bytes) / 1048576.0, PeakMegabytes());
    return 0;
}
