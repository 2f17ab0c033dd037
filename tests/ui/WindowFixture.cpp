/*
 * Writes data files in the layout the windows load, gives a test its folder and pair of windows,
 * and works their controls by name. A test enters the fresh folder first, writes its data files
 * there, and only then starts the windows; afterwards the windows stop before the folder is left
 * and deleted. Field and Click look in the main window first, then in the ratio window, where a
 * missing name ends the program through Find.
 */
#include "WindowFixture.h"

#include "ResultsArea.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

namespace morrick {

QByteArray FileLines(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

QByteArray GearSetFile(QList<QByteArray> gears) {
    // Pads only: with 24 slots, 3 gears get 21 lines of "0", while a longer list is written whole.
    while (gears.size() < kGearSlots)
        gears.append("0");
    gears << " "
          << "Saved gearset for TandrelU program,"
          << "First line is gear 1, last line is gear 24";
    return FileLines(gears);
}

QByteArray RatioFile(const QByteArray& count, QList<QByteArray> ratios) {
    while (ratios.size() < kRatioSlots)
        ratios.append("1");
    // The count goes in front after the padding, so it does not use up a ratio slot. It is the
    // caller's text and may differ from the number of ratios given.
    ratios.prepend(count);
    ratios << " "
           << "Saved quick change gearbox ratio set for Tandrel program,"
           << "First line is no. of ratios1, last line is ratio 40";
    return FileLines(ratios);
}

QString FontSetMissing() {
    const QString folder = qEnvironmentVariable("MORRICK_FONT_FOLDER");
    // With no folder named there is no font set to miss, so the answer is empty, as it is for an
    // installed one.
    if (folder.isEmpty() || QDir(folder).exists())
        return {};
    return QString("the fonts of %1 are not installed (no %2); scripts/install-deps installs them")
        .arg(qEnvironmentVariable("MORRICK_FONT_PACKAGE"), folder);
}

// QFontInfo tells the font really matched, not the one asked for; the example below is cut to
// "Nimbus Sans".
QString FontFamilyShown(const QFont& font) {
    // A family that more than one foundry makes is named with the foundry: "Nimbus Sans [UKWN]".
    return QFontInfo(font).family().section(" [", 0, 0);
}

QString FontSetFamily() {
    return qEnvironmentVariable("MORRICK_FONT_FAMILY");
}

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return file.readAll();
}

void WindowFixture::EnterFreshFolder() {
    // Noted before the change of folder, since LeaveFolder needs it to get back.
    startFolder_ = QDir::currentPath();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(QDir::setCurrent(folder_->path()));
    // What the windows remember is kept in the test's folder, and forgotten with it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_->path());
}

void WindowFixture::LeaveFolder() {
    QVERIFY(QDir::setCurrent(startFolder_));
    // Destroying the QTemporaryDir deletes the folder, so the working directory has moved out of
    // it first.
    folder_.reset();
}

void WindowFixture::StartWindows() {
    inpt_ = std::make_unique<TINPT>();
    // The ratio window is built on the main window's results, so the main window must exist first.
    // It is attached before the show, because the first activation loads the data files.
    qbratios_ = std::make_unique<TQBratios>(inpt_->Results());
    inpt_->AttachRatioWindow(*qbratios_);
    inpt_->show();
    inpt_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inpt_.get()));
}

void WindowFixture::StopWindows() {
    // Reverse order of making: the ratio window was given the main window's results, so it goes
    // first.
    qbratios_.reset();
    inpt_.reset();
}

void ChooseSeries(QWidget* chart, const QString& title) {
    auto* series = Find<QComboBox>(chart, "threadSeries");
    const int index = series->findText(title);
    if (index < 0)
        qFatal("no series %s in the list", qPrintable(title));
    series->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is sent
    // by hand.
    emit series->activated(index);
}

void EnterThreadList(QWidget* chart, const QString& list) {
    auto* field = Find<QLineEdit>(chart, "threadList");
    field->setText(list);
    QTest::keyClick(field, Qt::Key_Return);
}

QLineEdit* WindowFixture::Field(const QString& name) const {
    // A plain findChild, as Find would end the program before the ratio window was tried.
    if (QLineEdit* field = inpt_->findChild<QLineEdit*>(name))
        return field;
    return Find<QLineEdit>(qbratios_.get(), name);
}

void WindowFixture::Click(const QString& name) {
    auto* button = inpt_->findChild<QAbstractButton*>(name);
    if (button == nullptr)
        button = Find<QAbstractButton>(qbratios_.get(), name);
    // Clicks 5 pixels in from the top left corner, not at the centre, which is QTest's default.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace morrick
