// How long a long listing takes to reach the results area: result lines written through the
// batching writer into the real RESULTS control of a shown main window, then one round of the
// event loop so that the area is laid out and painted. Prints the figures; the goal is a listing
// of 100,000 lines in a few seconds.
//
//     results-bench [lines]      (runs on the offscreen platform unless QT_QPA_PLATFORM is set)
#include "ErrorBox.h"
#include "MorrickU.h"
#include "ResultsArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const long lines = argc > 1 ? std::atol(argv[1]) : 100000;
    // No data files are needed: the start-up load's complaint goes to the terminal.
    morrick::ErrorBox::SetAnswerer(
        [](QMessageBox& box) { std::fprintf(stderr, "%s\n", qPrintable(box.text())); });

    morrick::TINPT window;
    window.show();
    QCoreApplication::processEvents();
    morrick::ResultsArea& results = window.Results();

    for (int round = 1; round <= 2; ++round) {
        QElapsedTimer timer;
        timer.start();
        results.Clear();
        {
            morrick::ResultsWriter writer(results);
            for (long i = 0; i < lines; i += 2) {
                writer.AppendLine("Driven gears  40  50  Driver gears  20  60    TPI   13.33    "
                                  "error %  0.025");
                writer.AppendLine("Gear ratio " + std::to_string(i));
            }
        }
        const double appended = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        QCoreApplication::processEvents();
        const double shown = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        std::printf("round %d: %ld lines appended in %.3f s, laid out and painted after %.3f s "
                    "(%.0f lines/s)\n",
                    round, lines, appended, shown, static_cast<double>(lines) / shown);
    }
    return 0;
}
