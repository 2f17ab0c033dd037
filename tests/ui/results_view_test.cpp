// The results area in the main window: RESULTS as the commands fill it, and calculations long
// enough that the windows must stay alive while they run. The area on its own is tested in
// tests/results.
#include "Calculation.h"
#include "CalculationRun.h"
#include "ErrorBox.h"
#include "Fixtures.h"
#include "GearFiles.h"
#include "ListingPattern.h"
#include "MorrickU.h"
#include "NumberText.h"
#include "ProgramEnd.h"
#include "ResultText.h"
#include "ResultsArea.h"
#include "ResultsDocument.h"
#include "ResultsView.h"
#include "TandrelU3.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace morrick;

namespace {

// The Boxford lathe's field texts: the workshop's gears and the Boxford gearbox's ratios.
std::string BoxfordGear(int slot) {
    return std::to_string(test::kWorkshopGears[std::size_t(slot - 1)]);
}

std::string BoxfordRatio(int slot) {
    return std::string(test::kBoxfordRatioTexts[std::size_t(slot - 1)]);
}

// The text a calculation lists, made by the search itself: what RESULTS must hold after it.
class TextCollector final : public TextSink {
public:
    void Write(std::string_view text) override { bytes.append(text); }
    std::string bytes;
};

} // namespace

class ResultsViewTest : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithResultsAndReplaces();

    void shortRunNeverYields();
    void faultAfterAFewLines();
    void nextRunClearsTheArea();
    void longRunKeepsTheWindowsAlive();
    void escapeStopsARun();
    void commandsClickedDuringARunWaitForItsEnd_data();
    void commandsClickedDuringARunWaitForItsEnd();
    void pressToStopEndsTheProgramDuringARun();
    void closingTheWindowDuringARun();
    void faultAfterALongListing();
    void outcomeIsHeard_data();
    void outcomeIsHeard();

private:
    void Start();
    ResultsView& View() const { return inpt_->Results().View(); }
    void Listing(qsizetype lines);
    // A point at the start of a row on screen (0 = the top row).
    QPoint RowStart(int row) const;
    void ClickAt(QPoint point, Qt::KeyboardModifiers modifiers = {});
    // The Boxford lathe, thread 10 TPI, with this max error and ratio count.
    void SetUpBoxford(const QString& maxError, const QString& count, const QString& lead = "8");
    std::string ExpectedListing(const QString& maxError, const QString& count,
                                const QString& lead = "8");
    // Clicks "Press to calculate"; during the run, once it lets the windows take their events,
    // duringRun runs once.
    void RunWithHook(const std::function<void()>& duringRun);

    QStringList boxes_;
    int endings_ = 0;
    std::function<void()> onBox_;
};

void ResultsViewTest::init() {
    EnterFreshFolder();
    if (QTest::currentTestFailed())
        return;
    boxes_.clear();
    endings_ = 0;
    onBox_ = {};
    ErrorBox::SetAnswerer([this](QMessageBox& box) {
        boxes_.append(box.text());
        if (onBox_)
            onBox_();
    });
    SetEndProgram([this] { ++endings_; });
    QGuiApplication::clipboard()->clear();
}

void ResultsViewTest::cleanup() {
    StopWindows();
    ErrorBox::SetAnswerer({});
    SetEndProgram({});
    LeaveFolder();
}

void ResultsViewTest::Start() {
    SaveGearFields(BoxfordGear);
    SaveRatioFields([] { return std::string("40"); }, BoxfordRatio);
    StartWindows();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(boxes_, QStringList());
}

void ResultsViewTest::Listing(qsizetype lines) {
    ResultsArea& area = inpt_->Results();
    area.Clear();
    PatternBlocks(lines, [&area](const std::string& block) { area.AppendText(block); });
}

QPoint ResultsViewTest::RowStart(int row) const {
    const ResultsView& view = View();
    const int top = view.TopLine() == 0 && view.TopRow() == 0 ? 4 : 0;
    return {0, top + row * view.RowHeight() + view.RowHeight() / 2};
}

void ResultsViewTest::ClickAt(QPoint point, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(View().viewport(), Qt::LeftButton, modifiers, point);
}

void ResultsViewTest::SetUpBoxford(const QString& maxError, const QString& count,
                                   const QString& lead) {
    Field("Ldst")->setText(lead);
    Field("Reqd")->setText(lead == "8" ? "10" : lead);
    Field("errormax")->setText(maxError);
    Field("qbtext")->setText(count);
}

std::string ResultsViewTest::ExpectedListing(const QString& maxError, const QString& count,
                                             const QString& lead) {
    CalcFields fields;
    fields.lead = lead.toStdString();
    fields.required = lead == "8" ? "10" : lead.toStdString();
    fields.maxError = maxError.toStdString();
    fields.ratioCount = count.toStdString();
    for (int slot = 1; slot <= kGearSlots; ++slot)
        fields.gears[slot] = BoxfordGear(slot);
    TextCollector text;
    try {
        FindGearTrains(CollectCalcInput(fields, [] {}), '.', text, "\n");
    } catch (const Failure&) {
    }
    return text.bytes;
}

void ResultsViewTest::RunWithHook(const std::function<void()>& duringRun) {
    bool ran = false;
    QTimer hook;
    hook.setSingleShot(true);
    connect(&hook, &QTimer::timeout, this, [&] {
        ran = true;
        duringRun();
    });
    hook.start(0);
    Click("Bt1");
    QVERIFY2(ran, qPrintable(QString("the run never let the windows take their events: %1 "
                                     "lines, boxes %2")
                                 .arg(inpt_->Results().LineCount())
                                 .arg(boxes_.join('|'))));
}

// ---- the control

void ResultsViewTest::startsWithResultsAndReplaces() {
    Start();
    ResultsView* view = inpt_->findChild<ResultsView*>("RESULTS");
    QCOMPARE(view, &View());
    QCOMPARE(inpt_->Results().Text(), QString("RESULTS"));
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!view->verticalScrollBar()->isVisible());

    ResultsArea& area = inpt_->Results();
    area.Append({"one", "two"});
    QCOMPARE(area.Text(), QString("RESULTS\none\ntwo"));
    area.Clear();
    QCOMPARE(area.Text(), QString());
    QCOMPARE(area.LineCount(), 0);
    area.Append({"", " ", "x"}); // an empty first line is a line
    QCOMPARE(area.Text(), QString("\n \nx"));
    Listing(1000);
    Click("Bt3"); // the help text replaces a listing and its place in it
    QCOMPARE(area.Text().split('\n').size(), 13);
    QCOMPARE(view->TopLine(), 0);
    QCOMPARE(view->Cursor(), TextPosition{});
}

// ---- calculations

// A short listing is written in one go, as it always was: nothing else runs meanwhile.
void ResultsViewTest::shortRunNeverYields() {
    Start();
    SetUpBoxford("0.01", "40");
    bool timerRan = false;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&] { timerRan = true; });
    timer.start(0);
    Click("Bt1");
    QVERIFY(!timerRan);
    const std::string expected = ExpectedListing("0.01", "40");
    QCOMPARE(inpt_->Results().Text() + '\n', QString::fromStdString(expected));
    QVERIFY(inpt_->Results().LineCount() > 100);
    QCOMPARE(boxes_, QStringList());
    QVERIFY(!View().IsReadOnly());
}

// The error box comes after the lines found before the fault are in the area.
void ResultsViewTest::faultAfterAFewLines() {
    Start();
    Field("Ldst")->setText("1E308");
    Field("Reqd")->setText("1E308");
    Field("errormax")->setText("1000");
    const QStringList gears = {"20", "127", "40", "50", "25"};
    for (int slot = 1; slot <= kGearSlots; ++slot)
        Field(QString("g%1").arg(slot))->setText(slot <= gears.size() ? gears[slot - 1] : "0");
    SaveRatioFields([] { return std::string("1"); }, [](int) { return std::string("1"); });
    Field("qbtext")->setText("1");
    QString atTheBox;
    onBox_ = [&] { atTheBox = inpt_->Results().Text(); };
    Click("Bt1");
    QCOMPARE(boxes_, QStringList{"Floating point overflow."});
    const QString lines = "Driven gear  20   Driver gear  127    TPI   1.574    error %  84.25  "
                          "(Simpl\nGear ratio 1";
    QCOMPARE(atTheBox, lines);
    QCOMPARE(inpt_->Results().Text(), lines);
}

void ResultsViewTest::nextRunClearsTheArea() {
    Start();
    SetUpBoxford("0.01", "40");
    Click("Bt1");
    const QString listing = inpt_->Results().Text();
    ClickAt(RowStart(1));
    QTest::keyClicks(&View(), "a note of mine");
    QVERIFY(inpt_->Results().Text() != listing);
    Click("Bt1");
    QCOMPARE(inpt_->Results().Text(), listing);
    QCOMPARE(View().Cursor(), TextPosition{});
    QCOMPARE(View().TopLine(), 0);
}

// During a long run the windows repaint and show they are busy, and typing into a field or the
// area does nothing (clicked commands wait: commandsClickedDuringARunWaitForItsEnd).
void ResultsViewTest::longRunKeepsTheWindowsAlive() {
    Start();
    SetUpBoxford("20", "40");
    const std::string expected = ExpectedListing("20", "40");

    struct Seen {
        bool busyCursor = false;
        bool readOnly = false;
        std::int64_t linesSoFar = 0;
        QString toolTip;
        int paints = 0;
    } seen;
    struct PaintCounter final : QObject {
        int* paints;
        explicit PaintCounter(int* p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++*paints;
            return false;
        }
    } counter(&seen.paints);
    View().viewport()->installEventFilter(&counter);

    RunWithHook([&] {
        seen.busyCursor = QGuiApplication::overrideCursor() != nullptr &&
                          QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
        seen.readOnly = View().IsReadOnly();
        seen.linesSoFar = inpt_->Results().LineCount();
        seen.toolTip = View().toolTip();
        QTest::keyClicks(Field("Reqd"), "99");
        QTest::keyClicks(&View(), "typed");
        QTest::qWait(60); // the run goes on, the window repaints
    });
    View().viewport()->removeEventFilter(&counter);

    QVERIFY(seen.busyCursor);
    QVERIFY(seen.readOnly);
    QVERIFY(seen.linesSoFar > 0);
    QVERIFY(seen.linesSoFar < inpt_->Results().LineCount());
    QVERIFY(seen.paints > 0);
    // The tool tip tells the lines so far and how to stop; afterwards the area's hint is back.
    QCOMPARE(seen.toolTip, "Calculating: " + QLocale().toString(seen.linesSoFar) +
                               " lines so far. Esc stops the calculation and keeps them.");
    QCOMPARE(View().toolTip(), QString("Cut & paste results from here for printing "));
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(endings_, 0);
    QCOMPARE(Field("Reqd")->text(), QString("10"));
    const QByteArray text = View().Document().Utf8({}, View().Document().End()) + '\n';
    QCOMPARE(text.size(), static_cast<qsizetype>(expected.size()));
    QVERIFY(text == QByteArray::fromStdString(expected));
    // Afterwards all is as before the run.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!View().IsReadOnly());
    Click("Bt3");
    QCOMPARE(inpt_->Results().LineCount(), 13);
}

void ResultsViewTest::escapeStopsARun() {
    Start();
    SetUpBoxford("20", "40");
    const std::string expected = ExpectedListing("20", "40");
    std::int64_t linesAtEscape = 0;
    RunWithHook([&] {
        linesAtEscape = inpt_->Results().LineCount();
        QTest::keyClick(Field("g3"), Qt::Key_Escape);
    });
    const std::int64_t lines = inpt_->Results().LineCount();
    QVERIFY(lines >= linesAtEscape);
    QVERIFY(lines < static_cast<std::int64_t>(std::count(expected.begin(), expected.end(), '\n')));
    // The lines found so far stay, exactly the listing's first lines; no error, no end.
    const QByteArray text = View().Document().Utf8({}, View().Document().End()) + '\n';
    QVERIFY(QByteArray::fromStdString(expected).startsWith(text));
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(endings_, 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!View().IsReadOnly());
}

void ResultsViewTest::commandsClickedDuringARunWaitForItsEnd_data() {
    QTest::addColumn<QStringList>("clicks"); // controls by name
    QTest::addColumn<QString>("then");       // "Esc", "bt2", "close" or nothing, after the clicks
    QTest::addColumn<QString>("waiting");    // what the run's tool tip names after the clicks
    QTest::addColumn<QString>("firstLine");  // of the area at the end; "": the whole listing
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("endings");

    const QString help = "Data for inch threads must be entered as TPI (turns per inch).";
    const QString maxError = "The max error % is the allowable pitch error that you choose.";
    QTest::newRow("the commands of both windows, in order, the save last")
        << QStringList{"Bt3", "Qboxsamples", "Label3", "Savegearset"} << ""
        << "Help, Samples, Max error %, Save current data" << maxError << true << 1;
    QTest::newRow("a calculation, then help") << QStringList{"Bt1", "Bt3"} << ""
                                              << "Press to calculate, Help" << help << false << 0;
    QTest::newRow("help, then a calculation") << QStringList{"Bt3", "Bt1"} << ""
                                              << "Help, Press to calculate"
                                              << "" << false << 0;
    QTest::newRow("Esc stops the run, help follows") << QStringList{"Bt3"} << "Esc"
                                                     << "Help" << help << false << 0;
    QTest::newRow("Press to stop ends the program, the save is dropped")
        << QStringList{"Savegearset"} << "bt2"
        << "Save current data"
        << "Driven gears" << false << 1;
    QTest::newRow("closing ends the program, the save is dropped")
        << QStringList{"Savegearset"} << "close"
        << "Save current data"
        << "Driven gears" << false << 1;
}

// A command clicked during a long run (a button of either window, the double click on "Max
// error %") waits for the run's end, named by the run's tool tip, then is carried out in the order
// of the clicks. Esc stops the run and the commands follow; "Press to stop" and closing end the
// program at once, and what waited is not carried out.
void ResultsViewTest::commandsClickedDuringARunWaitForItsEnd() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, then);
    QFETCH(QString, waiting);
    QFETCH(QString, firstLine);
    QFETCH(bool, saved);
    QFETCH(int, endings);
    Start();
    Click("Loadgearset"); // the ratio window is open
    SetUpBoxford("20", "40");
    // The window holds the gears loaded at start-up; a save puts them back in the file.
    const QByteArray otherGears = GearSetFile({"99"});
    WriteFile("spurlist.txt", otherGears);
    const std::string expected = ExpectedListing("20", "40");

    QString noteBefore;
    QString noteAfter;
    bool nothingDone = false;
    RunWithHook([&] {
        noteBefore = View().toolTip();
        for (const QString& click : clicks) {
            if (click == "Label3")
                QTest::mouseDClick(inpt_->findChild<QWidget*>("Label3"), Qt::LeftButton, {},
                                   QPoint(3, 3));
            else
                Click(click);
        }
        noteAfter = View().toolTip();
        nothingDone = endings_ == 0 && ReadFile("spurlist.txt") == otherGears &&
                      inpt_->Results().Text().startsWith("Driven gears");
        if (then == "Esc")
            QTest::keyClick(Field("g3"), Qt::Key_Escape);
        else if (then == "bt2")
            Click("bt2");
        else if (then == "close")
            inpt_->close();
    });

    const QString runTip = " lines so far. Esc stops the calculation and keeps them.";
    QVERIFY2(noteBefore.startsWith("Calculating: ") && noteBefore.endsWith(runTip),
             qPrintable(noteBefore));
    QVERIFY2(noteAfter.endsWith(runTip + " Waiting for its end: " + waiting + "."),
             qPrintable(noteAfter));
    QVERIFY(nothingDone);
    QCOMPARE(View().toolTip(), QString("Cut & paste results from here for printing "));
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(endings_, endings);
    const QByteArray gearFile = ReadFile("spurlist.txt");
    QCOMPARE(gearFile.startsWith("20\r\n24\r\n25\r\n"), saved);
    if (!saved)
        QCOMPARE(gearFile, otherGears);
    if (firstLine.isEmpty()) {
        const QByteArray text = View().Document().Utf8({}, View().Document().End()) + '\n';
        QVERIFY(text == QByteArray::fromStdString(expected));
    } else {
        QCOMPARE(inpt_->Results().Text().section('\n', 0, 0).left(firstLine.size()), firstLine);
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!View().IsReadOnly());
}

void ResultsViewTest::pressToStopEndsTheProgramDuringARun() {
    Start();
    SetUpBoxford("20", "40");
    const std::string expected = ExpectedListing("20", "40");
    RunWithHook([&] { Click("bt2"); });
    QCOMPARE(endings_, 1);
    const std::int64_t lines = inpt_->Results().LineCount();
    QVERIFY(lines < static_cast<std::int64_t>(std::count(expected.begin(), expected.end(), '\n')));
    QCOMPARE(boxes_, QStringList());
}

void ResultsViewTest::closingTheWindowDuringARun() {
    Start();
    SetUpBoxford("20", "40");
    RunWithHook([&] { inpt_->close(); });
    QCOMPARE(endings_, 1);
    QVERIFY(!inpt_->isVisible());
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A fault after a million and a half lines, where a train's thread overflows: every line before it
// is in the area when the box shows, and the windows are no longer busy.
void ResultsViewTest::faultAfterALongListing() {
    Start();
    SetUpBoxford("100", "40", "1E307");
    const std::string expected = ExpectedListing("100", "40", "1E307");
    QVERIFY(std::count(expected.begin(), expected.end(), '\n') > 1000000);

    bool busyAtTheBox = true;
    std::int64_t linesAtTheBox = 0;
    onBox_ = [&] {
        busyAtTheBox = QGuiApplication::overrideCursor() != nullptr || View().IsReadOnly();
        linesAtTheBox = inpt_->Results().LineCount();
    };
    RunWithHook([] {});
    QCOMPARE(boxes_, QStringList{"Floating point overflow."});
    QVERIFY(!busyAtTheBox);
    QCOMPARE(linesAtTheBox,
             static_cast<std::int64_t>(std::count(expected.begin(), expected.end(), '\n')));
    const QByteArray text = View().Document().Utf8({}, View().Document().End()) + '\n';
    QVERIFY(text == QByteArray::fromStdString(expected));
}

// ---- screen readers

namespace {

// What screen readers are told while a test listens: the notifications shown, and the results
// area's description each time it is said to change.
QStringList heard;

void Listen(QAccessibleEvent* event) {
    QAccessibleInterface* face = event->accessibleInterface();
    if (face == nullptr)
        return;
    if (event->type() == QAccessible::ObjectShow && face->role() == QAccessible::Notification)
        heard << "said: " + face->text(QAccessible::Name);
    else if (event->type() == QAccessible::DescriptionChanged &&
             face->object()->objectName() == "RESULTS")
        heard << "described: " + face->text(QAccessible::Description);
}

} // namespace

void ResultsViewTest::outcomeIsHeard_data() {
    QTest::addColumn<QString>("maxError");
    QTest::addColumn<QString>("gear3");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("said"); // %L1: the lines listed
    QTest::newRow("done") << "0.5"
                          << "25" << false << "Calculation done: %L1 result lines.";
    QTest::newRow("an error") << "0.5"
                              << "" << false << "Calculation stopped by an error: 0 result lines.";
    QTest::newRow("stopped by Esc") << "20"
                                    << "25" << true << "Calculation stopped: %L1 result lines.";
}

// When a calculation ends, stops or fails, screen readers are told how many lines it listed,
// without the focus leaving "Press to calculate"; the area's description says the count.
void ResultsViewTest::outcomeIsHeard() {
    QFETCH(QString, maxError);
    QFETCH(QString, gear3);
    QFETCH(bool, escape);
    QFETCH(QString, said);
    // Only a platform with a screen reader bridge (xcb with an accessibility bus: the
    // ui-results-test-screen-reader test) passes the events on; the bridge comes up once it has
    // reached the bus.
    if (QGuiApplication::platformName() == "offscreen")
        QSKIP("no screen reader bridge on the offscreen platform");
    QAccessible::setActive(true);
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
        QSKIP("accessibility cannot be activated here (no accessibility bus)");
    QAccessible::installUpdateHandler(&Listen);
    const auto stopListening = qScopeGuard([] {
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
    });

    Start();
    SetUpBoxford(maxError, "40");
    Field("g3")->setText(gear3);
    Find<QWidget>(inpt_.get(), "Bt1")->setFocus();
    heard.clear();
    if (escape)
        RunWithHook([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    else
        Click("Bt1");
    const std::int64_t lines = inpt_->Results().LineCount();
    if (!escape && !gear3.isEmpty()) {
        const std::string listing = ExpectedListing(maxError, "40");
        QCOMPARE(lines, std::count(listing.begin(), listing.end(), '\n'));
    }
    QVERIFY(lines != 1); // the texts below are plural
    const QString description =
        (lines == 0 ? QString("No lines.") : QString("%L1 lines.").arg(lines)) +
        " Cut & paste results from here for printing";
    if (said.contains("%L1"))
        said = said.arg(lines);
    QCOMPARE(heard, (QStringList{"described: " + description, "said: " + said}));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Bt1"));
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(&View());
    QCOMPARE(area->text(QAccessible::Description), description);
}

QTEST_MAIN(ResultsViewTest)
#include "results_view_test.moc"
