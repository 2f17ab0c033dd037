// The windows under file faults: every open, read, write, flush, close and rename the data files
// make fails in turn, with each of the errors a disk or a system gives, at start-up, on "Edit
// quickbox", on "Save current data" and in a calculation. Each time the error box shows the
// message of that error once, the program goes on (the windows still calculate), every field
// holds what the load had delivered before the failure, and no saved file is damaged: a file
// whose save failed keeps its bytes, and no half-written file is left in the folder.
//
// The faults come from the data layer's seam (FileFaults.h): the nth call of one kind fails with
// the errno the operating system would give. Also here: a folder, FIFO, device or socket in
// place of a data file, and a file that vanishes between two loads.
#include "ErrorBox.h"
#include "FileFaults.h"
#include "MorrickU.h"
#include "ProgramEnd.h"
#include "ResultsArea.h"
#include "SpecialFiles.h"
#include "TandrelU3.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

using namespace morrick;

namespace {

enum class Phase { StartUp, EditQuickbox, Save, Calculation };

const char* PhaseName(Phase phase) {
    switch (phase) {
    case Phase::StartUp:
        return "start-up";
    case Phase::EditQuickbox:
        return "Edit quickbox";
    case Phase::Save:
        return "Save current data";
    case Phase::Calculation:
        return "calculation";
    }
    return "?";
}

const char* OpName(FileOp op) {
    static const char* const names[] = {"open", "read", "write", "flush", "close", "rename"};
    return names[static_cast<int>(op)];
}

// The host errors, with the error box text each gives (Windows numbering: a full disk is
// error 112, a device I/O error 1117).
struct HostError {
    int error;
    const char* name;
    const char* boxText;
};
const HostError kHostErrors[] = {
    {ENOENT, "ENOENT", "File not found."}, {EACCES, "EACCES", "File access denied."},
    {ENOSPC, "ENOSPC", "I/O error 112."},  {EMFILE, "EMFILE", "Too many open files."},
    {EIO, "EIO", "I/O error 1117."},
};

// Loading and a calculation only read; saving only writes.
bool Makes(Phase phase, FileOp op) {
    const bool writing = op == FileOp::Write || op == FileOp::Flush || op == FileOp::Rename;
    return phase == Phase::Save ? op != FileOp::Read : !writing;
}

// The lathe on disk before each case, and what "Save current data" writes after the fields
// have been changed to savedGears / savedRatios.
const QByteArray kGearFile = GearSetFile({"40", "50", "20", "60"});
const QByteArray kRatioFile = RatioFile("1", {"1", "0.5"});
const QByteArray kSavedGearFile = GearSetFile({"45", "50", "20", "60"});
const QByteArray kSavedRatioFile = RatioFile("2", {"0.75", "0.5"});

int OpenDescriptors() {
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

} // namespace

class FaultInjectionTest : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyFileCallFailsInTurn_data();
    void everyFileCallFailsInTurn();
    void specialFileInPlaceOfADataFile_data();
    void specialFileInPlaceOfADataFile();
    void fileVanishesBetweenTwoLoads();

private:
    void Type(const QString& name, const QString& text);
    // Runs one phase with the fault armed; true when the fault fired.
    bool RunWithFault(Phase phase, FileOp op, int nth, int error);
    // A calculation that needs the lathe on disk (ratio 1 in slot 1): 40 and 50 driving 20 and
    // 60 on an 8 TPI leadscrew cut 13.33 TPI.
    void CheckTheWindowsStillCalculate();

    QStringList boxes_;
    int endings_ = 0;
};

void FaultInjectionTest::init() {
    ClearFileFaults();
    EnterFreshFolder();
    if (QTest::currentTestFailed())
        return;
    boxes_.clear();
    endings_ = 0;
    ErrorBox::SetAnswerer([this](QMessageBox& box) { boxes_.append(box.text()); });
    SetEndProgram([this] { ++endings_; });
}

void FaultInjectionTest::cleanup() {
    ClearFileFaults();
    StopWindows();
    ErrorBox::SetAnswerer({});
    SetEndProgram({});
    LeaveFolder();
}

void FaultInjectionTest::Type(const QString& name, const QString& text) {
    QLineEdit* field = Field(name);
    field->clear();
    QTest::keyClicks(field, text);
}

bool FaultInjectionTest::RunWithFault(Phase phase, FileOp op, int nth, int error) {
    if (phase == Phase::StartUp) {
        InjectFileFault(op, nth, error);
        StartWindows();
    } else {
        StartWindows();
        // Texts typed since the last save, which a load replaces and a save writes.
        Type("g1", "45");
        Type("qbtext", "2");
        Type("r1", "0.75");
        InjectFileFault(op, nth, error);
        Click(phase == Phase::EditQuickbox ? "Loadgearset"
              : phase == Phase::Save       ? "Savegearset"
                                           : "Bt1");
    }
    const bool fired = !FileFaultPending(op);
    ClearFileFaults();
    return fired;
}

void FaultInjectionTest::CheckTheWindowsStillCalculate() {
    boxes_.clear();
    Type("Ldst", "8");
    Type("Reqd", "13.33");
    Type("errormax", "1");
    inpt_->findChild<QRadioButton*>("RadioButton2")->setChecked(true);
    const QStringList gears = {"40", "50", "20", "60"};
    for (int slot = 1; slot <= kGearSlots; ++slot)
        Type(QString("g%1").arg(slot), slot <= 4 ? gears[slot - 1] : "0");
    Type("qbtext", "1");
    Click("Bt1");
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(inpt_->Results().Text(),
             QString("Driven gears  40  50  Driver gears  20  60    TPI   13.33    error %  0.025\n"
                     "Gear ratio 1"));
}

void FaultInjectionTest::everyFileCallFailsInTurn_data() {
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("boxText");
    for (const Phase phase :
         {Phase::StartUp, Phase::EditQuickbox, Phase::Save, Phase::Calculation}) {
        for (int op = 0; op < kFileOpCount; ++op) {
            for (const HostError& host : kHostErrors) {
                QTest::addRow("%s, %s, %s", PhaseName(phase), OpName(FileOp(op)), host.name)
                    << int(phase) << op << host.error << QString(host.boxText);
            }
        }
    }
}

// The nth call of the kind fails, for n = 1, 2, ... until a run makes fewer calls of that kind
// than n. Loading reads the gear set file first, then the ratio file; saving writes them in the
// same order, so the nth call of a kind falls on the nth file (each file is one read or one
// write: they are far smaller than the file buffer).
void FaultInjectionTest::everyFileCallFailsInTurn() {
    QFETCH(int, phase);
    QFETCH(int, op);
    QFETCH(int, error);
    QFETCH(QString, boxText);
    const Phase p = Phase(phase);
    const FileOp fileOp = FileOp(op);

    for (int nth = 1;; ++nth) {
        const QString where = QString("%1 call %2").arg(OpName(fileOp)).arg(nth);
        WriteFile("spurlist.txt", kGearFile);
        WriteFile("quickbox.txt", kRatioFile);
        boxes_.clear();
        endings_ = 0;
        const int descriptors = OpenDescriptors();
        const bool fired = RunWithFault(p, fileOp, nth, error);

        if (!fired) {
            // Past the last call of this kind: the phase ran as it does without faults.
            QVERIFY2(nth > 1 || !Makes(p, fileOp),
                     qPrintable(where + ": the phase never made this call"));
            QVERIFY2(boxes_.isEmpty(), qPrintable(where + ": " + boxes_.join(" | ")));
            QCOMPARE(endings_, p == Phase::Save ? 1 : 0);
            StopWindows();
            break;
        }

        QVERIFY2(Makes(p, fileOp), qPrintable(where + ": a call this phase has no need of"));
        QVERIFY2(boxes_ == QStringList{boxText},
                 qPrintable(where + ": boxes " + boxes_.join(" | ")));
        QVERIFY2(endings_ == 0, qPrintable(where + ": the program ended"));
        // Which file the failure hit, and whether that file had delivered its fields.
        const bool gearFileHit = nth == 1;
        const bool hitFileDelivered = fileOp == FileOp::Close;
        switch (p) {
        case Phase::StartUp:
        case Phase::EditQuickbox: {
            const bool startUp = p == Phase::StartUp;
            const bool gearsLoaded = !gearFileHit || hitFileDelivered;
            const bool ratiosLoaded = !gearFileHit && hitFileDelivered;
            QCOMPARE(Field("g1")->text(), gearsLoaded ? QString("40") : startUp ? "30" : "45");
            // Fields nobody typed into hold the file's texts since start-up, except when the
            // start-up load itself failed.
            QCOMPARE(Field("g4")->text(), gearsLoaded || !startUp ? QString("60") : "0");
            QCOMPARE(Field("qbtext")->text(), ratiosLoaded ? QString("1") : startUp ? "1" : "2");
            QCOMPARE(Field("r1")->text(), ratiosLoaded ? QString("1") : startUp ? "1" : "0.75");
            QCOMPARE(Field("r2")->text(), ratiosLoaded || !startUp ? QString("0.5") : "1");
            break;
        }
        case Phase::Save:
            break;
        case Phase::Calculation:
            QVERIFY2(nth == 1, qPrintable(where + ": a calculation opened two files"));
            QCOMPARE(inpt_->Results().Text(), QString()); // cleared before the ratios are read
            break;
        }

        // Nothing left open, nothing half-written, and a file whose save failed is unchanged.
        QCOMPARE(OpenDescriptors(), descriptors);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"quickbox.txt", "spurlist.txt"}));
        const bool gearFileSaved = p == Phase::Save && !gearFileHit;
        QCOMPARE(ReadFile("spurlist.txt"), gearFileSaved ? kSavedGearFile : kGearFile);
        QCOMPARE(ReadFile("quickbox.txt"), kRatioFile);

        CheckTheWindowsStillCalculate();
        StopWindows();
        if (QTest::currentTestFailed())
            return;
    }
}

void FaultInjectionTest::specialFileInPlaceOfADataFile_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    for (const test::SpecialFileCase& special : test::kSpecialFiles)
        for (const char* file : {"spurlist.txt", "quickbox.txt"})
            QTest::addRow("%s as %s", special.label, file) << int(special.kind) << QString(file);
}

// A folder, a FIFO nobody writes to, a link to /dev/null or /dev/zero or a socket where a data
// file should be: loading, saving and the calculation's reading are refused at once with "File
// access denied" (nothing waits for a writer or reads without end), and the thing stays as it
// was. Once a file is back in its place, the windows calculate.
void FaultInjectionTest::specialFileInPlaceOfADataFile() {
    QFETCH(int, kind);
    QFETCH(QString, file);
    const auto special = test::SpecialKind(kind);
    const bool gearFile = file == "spurlist.txt";
    WriteFile(gearFile ? "quickbox.txt" : "spurlist.txt", gearFile ? kRatioFile : kGearFile);
    QCOMPARE(QString::fromStdString(test::MakeSpecialFile(special, file.toStdString())), QString());

    StartWindows();
    QCOMPARE(boxes_, QStringList{"File access denied."});
    QCOMPARE(Field("g1")->text(), gearFile ? QString("30") : "40"); // 30: the window's default
    QCOMPARE(Field("qbtext")->text(), QString("1"));

    boxes_.clear();
    Click("Loadgearset");
    QCOMPARE(boxes_, QStringList{"File access denied."});

    boxes_.clear();
    Click("Savegearset");
    QCOMPARE(boxes_, QStringList{"File access denied."});
    QCOMPARE(endings_, 0);
    QVERIFY(test::IsSpecialFile(special, file.toStdString()));
    if (gearFile)
        QCOMPARE(ReadFile("quickbox.txt"), kRatioFile); // never reached
    QCOMPARE(
        QDir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"quickbox.txt", "spurlist.txt"}));

    if (!gearFile) {
        boxes_.clear();
        Click("Bt1");
        QCOMPARE(boxes_, QStringList{"File access denied."});
        QCOMPARE(inpt_->Results().Text(), QString());
        QVERIFY(test::RemoveSpecialFile(file.toStdString()));
        WriteFile(file, kRatioFile);
    }
    CheckTheWindowsStillCalculate();
}

// The gear set file is deleted after start-up: "Edit quickbox" reports it missing and the gear
// fields keep what the first load gave them; once the file is back, the next load reads it.
void FaultInjectionTest::fileVanishesBetweenTwoLoads() {
    WriteFile("spurlist.txt", kGearFile);
    WriteFile("quickbox.txt", kRatioFile);
    StartWindows();
    QCOMPARE(boxes_, QStringList());
    Type("g2", "55");
    QVERIFY(QFile::remove("spurlist.txt"));

    Click("Loadgearset");
    QCOMPARE(boxes_, QStringList{"File not found."});
    QCOMPARE(Field("g1")->text(), QString("40"));
    QCOMPARE(Field("g2")->text(), QString("55"));

    boxes_.clear();
    WriteFile("spurlist.txt", GearSetFile({"25"}));
    Click("Loadgearset");
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(Field("g1")->text(), QString("25"));
    QCOMPARE(Field("g2")->text(), QString("0"));

    // The ratio file vanishing stops the calculation after the results were cleared.
    QVERIFY(QFile::remove("quickbox.txt"));
    Click("Bt1");
    QCOMPARE(boxes_, QStringList{"File not found."});
    QCOMPARE(inpt_->Results().Text(), QString());
}

QTEST_MAIN(FaultInjectionTest)
#include "fault_injection_test.moc"
