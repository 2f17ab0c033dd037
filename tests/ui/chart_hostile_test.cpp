// The chart window under hostile conditions: the exports onto a full disk; the Banjo tab's
// banjo.txt edited behind the window's back, foreign, or a link out of the folder, with the
// exact questions it asks through the error box's answerer; and a chart that takes seconds,
// which must leave the windows alive and can be cancelled.
#include "BanjoFile.h"
#include "ChartWindow.h"
#include "ErrorBox.h"
#include "FileChoice.h"
#include "Fixtures.h"
#include "MorrickU.h"
#include "ProgramEnd.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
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
    void banjoChangedSinceItWasRead_data();
    void banjoChangedSinceItWasRead();
    void banjoThatIsNoBanjoFile_data();
    void banjoThatIsNoBanjoFile();
    void banjoLinkOutOfTheFolder_data();
    void banjoLinkOutOfTheFolder();
    void aLongChartLeavesTheWindowsAliveAndCancels();
    void fewestChangesStopOnCancelAndClose();
    void typedThreadListNeverCutSilently();
    void banjoThatCannotBeReadIsSaidSo();

private:
    ChartWindow* OpenChart();
    QString SaveTo(const QString& name);
    QLineEdit* BanjoField(const char* name) const;
    void SaveBanjo();

    QStringList boxes_;
    QStringList answers_; // the buttons to click, one for each question in turn
};

namespace {

const QByteArray kBanjo = "# my lathe\n"
                          "module = 1\n"
                          "centres = 100\n"
                          "stud-min = 30\n"
                          "stud-max = 80   # measured\n"
                          "spindle-shaft = 20\n"
                          "leadscrew-shaft = 16\n";

const QByteArray kPasswd = "root:x:0:0:root:/root:/bin/bash\n"
                           "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n";

const QString kChanged = "banjo.txt has changed since it was read. Reload it, losing the values "
                         "shown, or overwrite it with the values shown?";
const QString kForeign =
    "banjo.txt could not be read as a banjo file (banjo.txt:1: "
    "'root:x:0:0:root:/root:/bin/bash' is not a line 'name = value'). Save over it? The old "
    "file is kept as banjo.txt~, and the lines that could not be read become comments.";
const QString kReadError =
    "banjo.txt:1: 'root:x:0:0:root:/root:/bin/bash' is not a line 'name = value'";

QString LinkQuestion(const QString& target) {
    return "banjo.txt is a link to '" + target +
           "', which is not a file in the working folder. Save into the file it points to, or "
           "replace the link with a banjo.txt of its own?";
}

} // namespace

void ChartFilesTest::init() {
    EnterFreshFolder();
    boxes_.clear();
    answers_.clear();
    ErrorBox::SetAnswerer([this](QMessageBox& box) {
        QCOMPARE(box.windowTitle(), ErrorBox::Caption());
        boxes_ << box.text();
        if (box.buttons().size() < 2 || answers_.isEmpty())
            return; // an error's OK, or a question left unanswered
        const QString answer = answers_.takeFirst();
        for (QAbstractButton* button : box.buttons())
            if (button->text() == answer)
                button->click();
    });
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

QLineEdit* ChartFilesTest::BanjoField(const char* name) const {
    return Find<QLineEdit>(inpt_->Chart(), QString("banjo-") + name);
}

void ChartFilesTest::SaveBanjo() {
    QTest::mouseClick(Find<QPushButton>(inpt_->Chart(), "saveBanjo"), Qt::LeftButton);
}

// An edit made to banjo.txt while the window is open is never lost without a word: the save
// asks, and does nothing until the user chooses to reload or to overwrite.
void ChartFilesTest::banjoChangedSinceItWasRead_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("file"); // banjo.txt after the save
    QTest::addColumn<QString>("studMax"); // the field after the save
    QByteArray edited = kBanjo;
    edited.replace("stud-max = 80", "stud-max = 96");
    QByteArray overwritten = kBanjo;
    overwritten.replace("stud-max = 80", "stud-max = 90");
    QTest::newRow("no answer") << QString() << edited << "90";
    QTest::newRow("cancel") << "Cancel" << edited << "90";
    QTest::newRow("reload") << "Reload" << edited << "96";
    QTest::newRow("overwrite") << "Overwrite" << overwritten << "90";
}

void ChartFilesTest::banjoChangedSinceItWasRead() {
    QFETCH(QString, answer);
    QFETCH(QByteArray, file);
    QFETCH(QString, studMax);
    WriteFile("banjo.txt", kBanjo);
    OpenChart();
    QCOMPARE(BanjoField("stud-max")->text(), QString("80"));
    QByteArray edited = kBanjo;
    edited.replace("stud-max = 80", "stud-max = 96"); // the same size, maybe the same second
    WriteFile("banjo.txt", edited);

    BanjoField("stud-max")->setText("90");
    answers_ = QStringList{answer};
    SaveBanjo();
    QCOMPARE(boxes_, QStringList{kChanged});
    QCOMPARE(ReadFile("banjo.txt"), file);
    QCOMPARE(BanjoField("stud-max")->text(), studMax);
    // Once read again or written, the next save asks nothing.
    if (answer == "Reload" || answer == "Overwrite") {
        boxes_.clear();
        SaveBanjo();
        QCOMPARE(boxes_, QStringList());
        QCOMPARE(ReadFile("banjo.txt"), file);
    }
}

// A banjo.txt the reader refuses (here a copy of a password file) is said so in the Banjo tab;
// a save over it asks first and keeps it whole as banjo.txt~.
void ChartFilesTest::banjoThatIsNoBanjoFile_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancel") << "Cancel";
    QTest::newRow("save over it") << "Save over it";
}

void ChartFilesTest::banjoThatIsNoBanjoFile() {
    QFETCH(QString, answer);
    WriteFile("banjo.txt", kPasswd);
    ChartWindow* chart = OpenChart();
    QCOMPARE(boxes_, QStringList{kReadError});
    const QString status = Find<QLabel>(chart, "banjoStatus")->text();
    QVERIFY2(status.startsWith("banjo.txt could not be read: " + kReadError + ". "),
             qPrintable(status));

    const QStringList values = {"1", "100", "30", "80", "20", "16", ""};
    const char* const names[] = {"module",        "centres",         "stud-min", "stud-max",
                                 "spindle-shaft", "leadscrew-shaft", "clearance"};
    for (int v = 0; v < values.size(); ++v)
        BanjoField(names[v])->setText(values[v]);
    boxes_.clear();
    answers_ = QStringList{answer};
    SaveBanjo();
    if (answer == "Cancel") {
        QCOMPARE(boxes_, QStringList{kForeign});
        QCOMPARE(ReadFile("banjo.txt"), kPasswd);
        QVERIFY(!QFile::exists("banjo.txt~"));
        return;
    }
    QCOMPARE(boxes_, QStringList{kForeign});
    QCOMPARE(ReadFile("banjo.txt~"), kPasswd);
    QCOMPARE(ReadFile("banjo.txt"), QByteArray("# root:x:0:0:root:/root:/bin/bash\n"
                                               "# daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                                               "module = 1\n"
                                               "centres = 100\n"
                                               "stud-min = 30\n"
                                               "stud-max = 80\n"
                                               "spindle-shaft = 20\n"
                                               "leadscrew-shaft = 16\n"));
    QVERIFY(Find<QLabel>(chart, "banjoStatus")->text().startsWith("From banjo.txt"));
}

// A banjo.txt that is a link out of the working folder: the save asks whether to write through
// it; replacing the link never touches its target.
void ChartFilesTest::banjoLinkOutOfTheFolder_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("linkStays");
    QTest::addColumn<bool>("targetWritten");
    const QString link = LinkQuestion("etc/passwd");
    QTest::newRow("cancel") << QStringList{"Cancel"} << QStringList{link} << true << false;
    QTest::newRow("replace the link")
        << QStringList{"Replace the link"} << QStringList{link} << false << false;
    QTest::newRow("through the link, then cancel") << QStringList{"Save through the link", "Cancel"}
                                                   << QStringList{link, kForeign} << true << false;
    QTest::newRow("through the link, over it")
        << QStringList{"Save through the link", "Save over it"} << QStringList{link, kForeign}
        << true << true;
}

void ChartFilesTest::banjoLinkOutOfTheFolder() {
    QFETCH(QStringList, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, linkStays);
    QFETCH(bool, targetWritten);
    QVERIFY(QDir().mkdir("etc"));
    WriteFile("etc/passwd", kPasswd);
    QVERIFY(QFile::link("etc/passwd", "banjo.txt"));
    OpenChart();
    QCOMPARE(boxes_, QStringList{kReadError});

    const QStringList values = {"1", "100", "30", "80", "20", "16", "2"};
    const char* const names[] = {"module",        "centres",         "stud-min", "stud-max",
                                 "spindle-shaft", "leadscrew-shaft", "clearance"};
    for (int v = 0; v < values.size(); ++v)
        BanjoField(names[v])->setText(values[v]);
    boxes_.clear();
    answers_ = answers;
    SaveBanjo();
    QCOMPARE(boxes_, questions);
    QCOMPARE(QFileInfo("banjo.txt").isSymLink(), linkStays);
    QCOMPARE(ReadFile("etc/passwd") == kPasswd, !targetWritten);
    if (!linkStays || targetWritten)
        QCOMPARE(ReadBanjoFile("banjo.txt").clearance, 2);
    QCOMPARE(QFile::exists("banjo.txt~"), targetWritten);
}

// The 23-gear, 40-ratio lathe with a banjo and an error limit of 100 %: every train is fitted,
// which takes seconds. Meanwhile the window thread serves events (a timer fires, the main window
// takes a text), the progress shows, and Cancel ends the chart at once with the rows cleared.
void ChartFilesTest::aLongChartLeavesTheWindowsAliveAndCancels() {
    const QList<QByteArray> gears = {"20", "24", "25", "28", "30", "32", "35", "36",
                                     "38", "40", "42", "44", "45", "46", "48", "50",
                                     "52", "54", "55", "56", "57", "60", "63"};
    QList<QByteArray> ratios;
    for (int r = 0; r < 40; ++r)
        ratios << QByteArray::number(2.8 - r * 0.07);
    WriteFile("spurlist.txt", GearSetFile(gears));
    WriteFile("quickbox.txt", RatioFile("40", ratios));
    WriteFile("banjo.txt", kBanjo);
    StartWindows();
    Field("errormax")->setText("0.01");
    inpt_->OpenChart(); // a short chart runs through as before
    ChartWindow* chart = inpt_->Chart();
    QVERIFY(!chart->Rows().empty());
    Field("errormax")->setText("100");
    auto* progress = Find<QProgressBar>(chart, "chartProgress");
    auto* cancel = Find<QPushButton>(chart, "cancelChart");

    int progressSeen = 0;
    bool typed = false;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        if (!chart->ChartRunning())
            return;
        QVERIFY(progress->isVisible() && cancel->isVisible());
        progressSeen = std::max(progressSeen, progress->value());
        if (!typed) { // the main window takes keys while the chart is worked out
            Field("Reqd")->setText("1.5");
            typed = true;
        }
        if (progressSeen >= 1)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    probe.start(20);
    QElapsedTimer clock;
    clock.start();
    chart->ReadAgain(); // returns once the chart is done or cancelled
    probe.stop();
    QVERIFY(typed);
    QVERIFY2(progressSeen >= 1, "no progress shown");
    QVERIFY(!chart->ChartRunning());
    QVERIFY(chart->Rows().empty());
    QVERIFY(!progress->isVisible() && !cancel->isVisible());
    QCOMPARE(Field("Reqd")->text(), QString("1.5"));
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(boxes_, QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(chart->ChartIdle(), 60000);
}

// Fewest gear changes over 24 gears, 40 ratios and the fixed-56 sample's two studs takes many
// seconds: its worker stops on Cancel and when the window closes, deep in its search, with no
// chart left running beside the next one.
void ChartFilesTest::fewestChangesStopOnCancelAndClose() {
    QList<QByteArray> gears;
    for (const std::int32_t teeth : test::kWorkshopGears)
        gears << QByteArray::number(teeth);
    QList<QByteArray> ratios;
    for (const std::string_view ratio : test::kBoxfordRatioTexts)
        ratios << QByteArray(ratio.data(), qsizetype(ratio.size()));
    WriteFile("spurlist.txt", GearSetFile(gears));
    WriteFile("quickbox.txt", RatioFile("40", ratios));
    QVERIFY(QFile::copy(QStringLiteral(MORRICK_SAMPLES "/fixed-56/banjo.txt"), "banjo.txt"));
    StartWindows();
    Field("errormax")->setText("1");
    inpt_->OpenChart();
    ChartWindow* chart = inpt_->Chart();
    QVERIFY(chart->ChartIdle());
    auto* box = Find<QCheckBox>(chart, "fewestChanges");
    auto* cancel = Find<QPushButton>(chart, "cancelChart");

    // Stops the run a moment after it starts, while it is inside its first rows' trains.
    const auto stopSoon = [&](const std::function<void()>& stop) {
        auto* probe = new QTimer(this);
        probe->setSingleShot(true);
        connect(probe, &QTimer::timeout, this, [&chart, stop, probe] {
            QVERIFY(chart->ChartRunning());
            stop();
            probe->deleteLater();
        });
        probe->start(300);
    };
    stopSoon([&] { QTest::mouseClick(cancel, Qt::LeftButton); });
    box->click(); // returns once the chart is done or cancelled
    QVERIFY(!chart->ChartRunning());
    QTRY_VERIFY_WITH_TIMEOUT(chart->ChartIdle(), 10000);

    // Unticked, the plain chart comes; ticked again and the window closed, the work stops.
    box->click();
    QVERIFY(!chart->Rows().empty());
    stopSoon([&] { chart->close(); });
    box->click();
    QVERIFY(!chart->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(chart->ChartIdle(), 10000);
    QCOMPARE(boxes_, QStringList());
}

// A paste longer than a line edit's usual 32767 characters stays whole; one that reaches the
// list's limit, and an empty entry, are said.
void ChartFilesTest::typedThreadListNeverCutSilently() {
    ChartWindow* chart = OpenChart();
    auto* list = Find<QLineEdit>(chart, "threadList");
    ChooseSeries(chart, "Typed list");
    QString entries;
    while (entries.size() < 40000)
        entries += "1.5mm,";
    entries += "11tpi";
    list->setText(entries);
    QCOMPARE(list->text(), entries);

    const struct {
        QString text;
        QString box;
    } cases[] = {
        {QString(1 << 20, 'x'), "the thread list is longer than 1048575 characters."},
        {"1.5mm,,11tpi", "an empty entry in the thread list: nothing between two commas, or "
                         "before the first or after the last."},
        {"1.5mm,11tpi,", "an empty entry in the thread list: nothing between two commas, or "
                         "before the first or after the last."},
    };
    for (const auto& c : cases) {
        boxes_.clear();
        EnterThreadList(chart, c.text);
        QCOMPARE(boxes_, QStringList{c.box});
    }
    boxes_.clear();
    EnterThreadList(chart, "1.5mm,11tpi");
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(chart->Rows().size(), std::size_t(2));
}

// banjo.txt that exists but cannot be read (a link to nothing): the tab says why, and the
// drawing never claims there is no banjo.txt.
void ChartFilesTest::banjoThatCannotBeReadIsSaidSo() {
    QVERIFY(QFile::link("gone.txt", "banjo.txt"));
    ChartWindow* chart = OpenChart();
    const QString failure = "banjo.txt: a link to 'gone.txt', which does not exist";
    QCOMPARE(boxes_, QStringList{failure + "."});
    QVERIFY(Find<QLabel>(chart, "banjoStatus")
                ->text()
                .startsWith("banjo.txt could not be read: " + failure + ". "));
    // Once the main window's lathe is charted without it, a drawing says why it is unmounted.
    QVERIFY(QFile::remove("banjo.txt"));
    chart->ReadAgain();
    QVERIFY(QFile::link("gone.txt", "banjo.txt"));
    chart->ReadAgain();
    chart->findChild<QTableWidget*>("chartTable")->selectRow(13);
    const QString caption = Find<QWidget>(chart, "trainDrawing")->accessibleDescription();
    QVERIFY2(!caption.contains("no banjo.txt") && caption.contains("banjo.txt could not be read"),
             qPrintable(caption));
}

QTEST_MAIN(ChartFilesTest)
#include "chart_hostile_test.moc"
