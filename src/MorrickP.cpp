// Start-up: the main window, then the gearbox ratio window (hidden until "Edit quickbox"), then
// the message loop until the program ends.
#include "MorrickU.h"
#include "TandrelU3.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    morrick::TINPT inpt;
    morrick::TQBratios qbratios(inpt.Results());
    inpt.AttachRatioWindow(qbratios);
    inpt.show();
    inpt.activateWindow();
    return application.exec();
}
