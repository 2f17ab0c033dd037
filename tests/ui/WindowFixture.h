// What the window tests share: a working folder of their own for each test, the two windows
// made as the program makes them, controls found by name, and the data files as "Save current
// data" writes them.
#pragma once

#include "MorrickU.h"
#include "TandrelU3.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class QLineEdit;

namespace morrick {

// A data file's lines, each ended by CR LF.
QByteArray FileLines(const QList<QByteArray>& lines);
// A gear set file as "Save current data" writes it; gears beyond those given are "0".
QByteArray GearSetFile(QList<QByteArray> gears);
// A ratio file as "Save current data" writes it; ratios beyond those given are "1".
QByteArray RatioFile(const QByteArray& count, QList<QByteArray> ratios);
void WriteFile(const QString& name, const QByteArray& bytes);
// The file's bytes, or "(missing)" when it cannot be opened.
QByteArray ReadFile(const QString& name);

// Under one of the font sets of a machine (the ui-test-fonts-* tests, whose environment names the
// set's folder, package and family): why the test cannot run, when the set is not installed.
QString FontSetMissing();
// The family a font given by the windows lands on, and the one it should with this font set
// (empty outside a font set).
QString FontFamilyShown(const QFont& font);
QString FontSetFamily();

// The control of that name in the window; a test that asks for one the window lacks is wrong.
template <typename T> T* Find(QWidget* window, const QString& name) {
    T* control = window->findChild<T*>(name);
    if (control == nullptr)
        qFatal("no control %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return control;
}

// The chart window's thread series chosen as a user chooses it, by its title in the list: the
// list's activated signal, which a click or the keyboard gives.
void ChooseSeries(QWidget* chart, const QString& title);
// A thread list typed into the chart window's field, then Enter pressed in it.
void EnterThreadList(QWidget* chart, const QString& list);

// Base of the window test classes, next to QObject.
class WindowFixture {
protected:
    // From init() and cleanup(): the data files are looked for in the working folder.
    void EnterFreshFolder();
    void LeaveFolder();
    // Start-up as the program makes it: the main window, then the hidden ratio window; the
    // first activation loads the data files.
    void StartWindows();
    void StopWindows();
    // A field or a button of either window.
    QLineEdit* Field(const QString& name) const;
    void Click(const QString& name);

    QString startFolder_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TINPT> inpt_;
    std::unique_ptr<TQBratios> qbratios_;
};

} // namespace morrick
