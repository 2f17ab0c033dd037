// The chart window's files under hostile conditions: the exports onto a full disk, and the
// Banjo tab's banjo.txt edited behind the window's back, foreign, or a link out of the folder,
// with the exact questions it asks through the error box's answerer.
#include "BanjoFile.h"
#include "ChartWindow.h"
#include "ErrorBox.h"
#include "FileChoice.h"
#include "MorrickU.h"
#include "ProgramEnd.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>

using namespace morrick;

class ChartFilesTest : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportsOntoAFullDiskKeepTheEarlierFile();

private:
    ChartWindow* OpenChart();
    QString SaveTo(const QString& name);

    QStringList boxes_;
};

void ChartFilesTest::init() {
    EnterFreshFolder();
    boxes_.clear();
    ErrorBox::SetAnswerer([this](QMessageBox& box) { boxes_ << box.text(); });
    SetEndProgram([] {});
}

void ChartFilesTest::cleanup() {
    StopWindows();
    ErrorBox::SetAnswerer({});
    SetSaveFileChooser({});
    SetEndProgram({});
    LeaveFolder();
}

ChartWindow* ChartFilesTest::OpenChart() {
    for (const char* name : {"spurlist.txt", "quickbox.txt"})
        if (!QFile::copy(QStringLiteral(MORRICK_SAMPLES "/") + name, name))
            qFatal("cannot copy the sample %s", name);
    StartWindows();
    inpt_->OpenChart();
    return inpt_->Chart();
}

QString ChartFilesTest::SaveTo(const QString& name) {
    const QString file = QDir::current().filePath(name);
    SetSaveFileChooser([file](const QString&) { return file; });
    return file;
}

// Every export onto a full file system (a tmpfs of 64 KiB, filled) reports the failure with the
// file's name and leaves the earlier export of that name as it was, with no temporary file.
void ChartFilesTest::exportsOntoAFullDiskKeepTheEarlierFile() {
    ChartWindow* chart = OpenChart();
    QVERIFY(boxes_.isEmpty());
    chart->findChild<QTableWidget*>("chartTable")->selectRow(13);

    const std::filesystem::path disk = std::filesystem::current_path() / "full";
    std::filesystem::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        QSKIP(qPrintable(QString("cannot mount a small tmpfs: ") + std::strerror(errno)));
    struct Unmount {
        std::filesystem::path disk;
        ~Unmount() { ::umount2(disk.c_str(), MNT_DETACH); }
    } unmount{disk};

    const QStringList exports = {"chart.csv", "train.svg", "chart.pdf", "train.pdf"};
    for (const QString& name : exports)
        WriteFile("full/" + name, "earlier " + name.toUtf8());
    {
        QFile filler("full/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    const QStringList buttons = {"exportCsv", "drawingSvg", "exportPdf", "drawingPdf"};
    for (qsizetype i = 0; i < exports.size(); ++i) {
        const QString file = SaveTo("full/" + exports[i]);
        boxes_.clear();
        QTest::mouseClick(chart->findChild<QPushButton*>(buttons[i]), Qt::LeftButton);
        QCOMPARE(boxes_, QStringList{"Cannot write " + file + ": No space left on device."});
        QCOMPARE(ReadFile(file), "earlier " + exports[i].toUtf8());
    }
    QStringList left = QDir("full").entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{"chart.csv", "chart.pdf", "filler", "train.pdf", "train.svg"}));
}

QTEST_MAIN(ChartFilesTest)
#include "chart_files_test.moc"
