// The windows of the program on the benchmarks' lathe, as a user would have them: its files
// written in a folder of their own, which becomes the working folder, then the main window and
// the gearbox window shown and loaded. Error boxes are printed rather than waited on.
#pragma once

#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "Fixtures.h"
#include "GearFiles.h"
#include "MorrickU.h"
#include "NumberText.h"
#include "TandrelU3.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <string>
#include <utility>

namespace morrick::bench {

template <typename T> T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    if (control == nullptr)
        qFatal("no control %s", name);
    return control;
}

class LatheWindows {
public:
    // lastGear: the teeth of slot 24 as typed, "0" to leave it free.
    explicit LatheWindows(std::string lastGear)
        : ready_(WriteFiles(folder_, std::move(lastGear))), qbratios(inpt.Results()) {
        inpt.AttachRatioWindow(qbratios);
        inpt.show();
        inpt.activateWindow();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

private:
    static bool WriteFiles(const QTemporaryDir& folder, std::string lastGear) {
        SetDecimalSeparator('.');
        ErrorBox::SetAnswerer([](QMessageBox& box) {
            std::fprintf(stderr, "error box: %s\n", qPrintable(box.text()));
        });
        if (!folder.isValid() || !QDir::setCurrent(folder.path()))
            qFatal("no folder for the lathe's files");
        SaveGearFields([&](int slot) {
            return slot == kGearSlots ? lastGear : std::to_string(test::kWorkshopGears[slot - 1]);
        });
        SaveRatioFields([] { return std::string("40"); },
                        [](int slot) { return std::string(test::kBoxfordRatioTexts[slot - 1]); });
        return true;
    }

    QTemporaryDir folder_;
    bool ready_;

public:
    TINPT inpt;
    TQBratios qbratios;
};

} // namespace morrick::bench
