// Start-up: the command line, then the main window, then the gearbox ratio window (hidden until
// "Edit quickbox"), then the message loop until the program ends.
#include "MorrickU.h"
#include "Program.h"
#include "TandrelU3.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Help and version are text only: they need no display.
    if (morrick::AsksOnlyForText(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const morrick::StartRequest start = morrick::ReadCommandLine(application.arguments());
    if (start.exitCode)
        return morrick::WriteStartText(start, stdout, stderr);
    morrick::IntroduceToDesktop();
    morrick::TINPT inpt;
    morrick::TQBratios qbratios(inpt.Results());
    inpt.AttachRatioWindow(qbratios);
    inpt.show();
    inpt.activateWindow();
    if (start.chart)
        inpt.OpenChartAtStart();
    return application.exec();
}
