// The results area with listings of hundreds of thousands of lines: its text kept exactly
// through appends, edits, undo and copies, the view scrolled, selected and typed into as a user
// does (keys and mouse on the control named RESULTS), and calculations long enough that the
// windows must stay alive while they run.
#include "Calculation.h"
#include "CalculationRun.h"
#include "ErrorBox.h"
#include "GearFiles.h"
#include "MorrickU.h"
#include "NumberText.h"
#include "ProgramEnd.h"
#include "ResultsArea.h"
#include "ResultsDocument.h"
#include "ResultsView.h"
#include "TandrelU3.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>

using namespace morrick;

namespace {

const QStringList kBoxfordGears = {"20", "24", "25", "28", "30", "32", "35", "36",
                                   "38", "40", "42", "44", "45", "46", "48", "50",
                                   "52", "54", "55", "56", "57", "60", "63", "127"};
const QStringList kBoxfordRatios = {
    "2.8",   "2.4889",  "2.24", "2.0364",  "1.9478",  "1.8666",  "1.7231",  "1.6",
    "1.4",   "1.244",   "1.12", "1.0182",  "0.9739",  "0.9333",  "0.8615",  "0.8",
    "0.7",   "0.6222",  "0.56", "0.5091",  "0.48696", "0.46667", "0.43077", "0.4",
    "0.35",  "0.3111",  "0.28", "0.25455", "0.2435",  "0.2333",  "0.2154",  "0.2",
    "0.175", "0.15556", "0.14", "0.1273",  "0.1217",  "0.11667", "0.1077",  "0.1"};

// Line n of the test listings: about 40 characters, so that 200,000 of them fill two chunks of
// the line store.
QString PatternLine(qsizetype n) {
    return QString("line %1 of a long listing, ratio %2").arg(n).arg(n % 40);
}

QStringList PatternLines(qsizetype first, qsizetype count) {
    QStringList lines;
    lines.reserve(count);
    for (qsizetype n = first; n < first + count; ++n)
        lines << PatternLine(n);
    return lines;
}

QString PatternText(qsizetype first, qsizetype count) {
    return PatternLines(first, count).join('\n');
}

// The listing as a calculation hands it over: blocks of about 64 KiB of whole lines.
template <typename Take> void PatternBlocks(qsizetype count, Take&& take) {
    std::string block;
    for (qsizetype n = 0; n < count; ++n) {
        block += PatternLine(n).toStdString();
        block += '\n';
        if (block.size() >= 64 * 1024) {
            take(block);
            block.clear();
        }
    }
    if (!block.empty())
        take(block);
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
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

    void documentEdits_data();
    void documentEdits();
    void undoKeepsTheLatestSteps();
    void linesAcrossChunks();
    void startsWithResultsAndReplaces();
    void longLinesWrap();
    void wheelAndKeysScroll();
    void selectAndCopyAcrossChunks_data();
    void selectAndCopyAcrossChunks();
    void dragSelects();
    void selectAllAndCopy();
    void copyOfAMillionLines();
    void typingIntoAStoredListing();
    void deletingAcrossChunksAndUndo();
    void pastingLines();
    void contextMenuCopies();
    void readOnlyAreaTakesNoTyping();

    void shortRunNeverYields();
    void faultAfterAFewLines();
    void nextRunClearsTheArea();
    void longRunKeepsTheWindowsAlive();
    void escapeStopsARun();
    void pressToStopEndsTheProgramDuringARun();
    void closingTheWindowDuringARun();
    void faultAfterALongListing();

private:
    void Start();
    ResultsView& View() const { return inpt_->Results().View(); }
    void Listing(qsizetype lines);
    // Points in the view: the start and the end of a row on screen (0 = the top row).
    QPoint RowStart(int row) const;
    QPoint RowEnd(int row) const;
    void ClickAt(QPoint point, Qt::KeyboardModifiers modifiers = {});
    void ScrollToLine(int line);
    void Key(int key, Qt::KeyboardModifiers modifiers = {}, int times = 1);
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
    SaveGearFields([](int slot) { return kBoxfordGears[slot - 1].toStdString(); });
    SaveRatioFields([] { return std::string("40"); },
                    [](int slot) { return kBoxfordRatios[slot - 1].toStdString(); });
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

QPoint ResultsViewTest::RowEnd(int row) const {
    return {View().viewport()->width() - 1, RowStart(row).y()};
}

void ResultsViewTest::ClickAt(QPoint point, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(View().viewport(), Qt::LeftButton, modifiers, point);
}

// The view jumps to a line as the hidden scroll bar moves.
void ResultsViewTest::ScrollToLine(int line) {
    View().verticalScrollBar()->setValue(line);
    QCOMPARE(View().TopLine(), line);
}

void ResultsViewTest::Key(int key, Qt::KeyboardModifiers modifiers, int times) {
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&View(), static_cast<Qt::Key>(key), modifiers);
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
        fields.gears[slot] = kBoxfordGears[slot - 1].toStdString();
    TextCollector text;
    try {
        FindGearTrains(CollectCalcInput(fields, [] {}), text, "\n");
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

// ---- the text

void ResultsViewTest::documentEdits_data() {
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<int>("toColumn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("cursorLine"); // where the cursor stands after the edit
    QTest::addColumn<int>("cursorColumn");

    QString twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += QString("p%1\n").arg(i);
    QTest::newRow("typed in a line") << 1 << 1 << 1 << 1 << "X"
                                     << "abc\ndXef\nghi" << 1 << 2;
    QTest::newRow("line break") << 0 << 3 << 0 << 3 << "\n"
                                << "abc\n\ndef\nghi" << 1 << 0;
    QTest::newRow("deleted across lines") << 0 << 1 << 2 << 1 << ""
                                          << "ahi" << 0 << 1;
    QTest::newRow("every line deleted") << 0 << 0 << 2 << 3 << ""
                                        << "" << 0 << 0;
    QTest::newRow("a line replaced by three") << 1 << 0 << 1 << 3 << "1\n2\n3"
                                              << "abc\n1\n2\n3\nghi" << 3 << 1;
    QTest::newRow("CR LF and a lone CR") << 2 << 3 << 2 << 3 << "\r\nx\ry"
                                         << "abc\ndef\nghi\nx\ny" << 4 << 1;
    QTest::newRow("twenty lines pasted, kept with the listing")
        << 1 << 1 << 1 << 2 << twenty << "abc\nd" + twenty + "f\nghi" << 21 << 0;
    QTest::newRow("backwards range") << 2 << 1 << 0 << 2 << "-"
                                     << "ab-hi" << 0 << 3;
    QTest::newRow("beyond the end, clamped") << 9 << 9 << 9 << 9 << "!"
                                             << "abc\ndef\nghi!" << 2 << 4;
}

void ResultsViewTest::documentEdits() {
    QFETCH(int, fromLine);
    QFETCH(int, fromColumn);
    QFETCH(int, toLine);
    QFETCH(int, toColumn);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, cursorLine);
    QFETCH(int, cursorColumn);

    ResultsDocument document;
    document.AppendText("abc\ndef\nghi\n");
    const TextPosition after = document.Replace({fromLine, fromColumn}, {toLine, toColumn}, text);
    QCOMPARE(document.Text(), expected);
    QCOMPARE(document.LineCount(), expected.count('\n') + 1);
    QCOMPARE(after, (TextPosition{cursorLine, cursorColumn}));

    // Undo gives the text back, redo the edit again; output forgets both.
    QVERIFY(document.Undo().has_value());
    QCOMPARE(document.Text(), QString("abc\ndef\nghi"));
    QVERIFY(!document.Undo().has_value());
    QCOMPARE(document.Redo(), std::optional(after));
    QCOMPARE(document.Text(), expected);
    document.AppendLines({"more"});
    QVERIFY(!document.CanUndo());
    QVERIFY(!document.CanRedo());
}

// Edits on thousands of different lines: undo keeps as many of the latest steps as its memory
// allows, and undoing them gives exactly the earlier text.
void ResultsViewTest::undoKeepsTheLatestSteps() {
    constexpr int kEdits = 3000;
    ResultsDocument document;
    PatternBlocks(3 * kEdits, [&](const std::string& block) { document.AppendText(block); });
    for (int i = 0; i < kEdits; ++i)
        document.Replace({3 * i, 0}, {3 * i, 0}, "x");
    int undone = 0;
    while (document.Undo())
        ++undone;
    QVERIFY(undone > 100);
    QVERIFY(undone < kEdits);
    QStringList expected = PatternLines(0, 3 * kEdits);
    for (int i = 0; i < kEdits - undone; ++i)
        expected[3 * i].prepend('x');
    QCOMPARE(document.Text(), expected.join('\n'));
}

void ResultsViewTest::linesAcrossChunks() {
    constexpr qsizetype kLines = 200000;
    ResultsDocument document;
    std::string whole;
    PatternBlocks(kLines, [&](const std::string& block) {
        document.AppendText(block);
        whole += block;
    });
    QCOMPARE(document.LineCount(), kLines);
    QVERIFY(document.StoredBytes() > LineStore::kChunkBytes); // more than one chunk
    for (qsizetype n = 0; n < kLines; ++n)
        if (document.Line(n) != PatternLine(n))
            QFAIL(qPrintable(QString("line %1: %2").arg(n).arg(document.Line(n))));
    whole.pop_back();
    QCOMPARE(document.Utf8({}, document.End()), QByteArray::fromStdString(whole));

    document.Clear();
    QVERIFY(document.IsEmpty());
    QCOMPARE(document.LineCount(), 1);
    QCOMPARE(document.Text(), QString());
    QCOMPARE(document.StoredBytes(), std::size_t(0));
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

void ResultsViewTest::longLinesWrap() {
    Start();
    QString longLine;
    for (int i = 0; i < 40; ++i)
        longLine += QString("word%1 ").arg(i);
    inpt_->Results().Replace({longLine, "short"});
    ClickAt(RowStart(0));
    QCOMPARE(View().Cursor(), TextPosition{});

    // Down goes to the next row of the same line; End to the end of the row, not of the line.
    Key(Qt::Key_Down);
    QCOMPARE(View().Cursor().line, 0);
    QVERIFY(View().Cursor().column > 0);
    Key(Qt::Key_Home);
    const qsizetype secondRow = View().Cursor().column;
    QVERIFY(secondRow > 0);
    Key(Qt::Key_End);
    QCOMPARE(View().Cursor().line, 0);
    QVERIFY(View().Cursor().column > secondRow);
    QVERIFY(View().Cursor().column < longLine.size());

    // Every row of the line is within the view's width: a click at the right edge of the top
    // row lands before the second row's start.
    ClickAt(RowEnd(0));
    QVERIFY(View().Cursor().column < secondRow);
    // The rows after the long line's: "short" is several rows down.
    int rows = 0;
    ClickAt(RowStart(0));
    while (View().Cursor().line == 0 && rows < 20) {
        Key(Qt::Key_Down);
        ++rows;
    }
    QVERIFY(rows >= 3);
    QCOMPARE(View().Cursor().line, 1);
}

void ResultsViewTest::wheelAndKeysScroll() {
    Start();
    Listing(200000);
    ResultsView& view = View();
    const int shown = view.RowsShown();
    QVERIFY(shown >= 10);

    QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QCOMPARE(view.TopLine(), QApplication::wheelScrollLines());

    ClickAt(RowStart(0));
    Key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.Cursor(), (TextPosition{199999, PatternLine(199999).size()}));
    QCOMPARE(view.TopLine(), 200000 - shown); // the last line at the bottom
    Key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view.TopLine(), 0);
    Key(Qt::Key_PageDown);
    QCOMPARE(view.TopLine(), shown);
    QCOMPARE(view.Cursor().line, shown);
    Key(Qt::Key_Up); // above the top row: the view follows the cursor
    QCOMPARE(view.Cursor().line, shown - 1);
    QCOMPARE(view.TopLine(), shown - 1);
}

void ResultsViewTest::selectAndCopyAcrossChunks_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click, shift+click") << "mouse";
    QTest::newRow("shift and the arrow keys") << "keys";
    QTest::newRow("shift+ctrl+end") << "to the end";
}

void ResultsViewTest::selectAndCopyAcrossChunks() {
    QFETCH(QString, how);
    Start();
    Listing(200000);
    QString expected;
    if (how == "mouse") {
        ScrollToLine(90000);
        ClickAt(RowStart(0));
        ScrollToLine(130000);
        ClickAt(RowEnd(2), Qt::ShiftModifier);
        expected = PatternText(90000, 40003);
    } else if (how == "keys") {
        ScrollToLine(110000);
        ClickAt(RowStart(1));
        Key(Qt::Key_Right, {}, 5);
        Key(Qt::Key_Down, Qt::ShiftModifier, 3);
        Key(Qt::Key_End, Qt::ShiftModifier);
        expected = PatternText(110001, 4).mid(5);
    } else {
        ScrollToLine(60000);
        ClickAt(RowStart(0));
        Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        expected = PatternText(60000, 140000);
    }
    Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard().size(), expected.size());
    QCOMPARE(Clipboard(), expected);
    QCOMPARE(View().SelectedText(), expected);
}

void ResultsViewTest::dragSelects() {
    Start();
    Listing(1000);
    ScrollToLine(500);
    QWidget* viewport = View().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowStart(1));
    QMouseEvent move(QEvent::MouseMove, RowEnd(3), viewport->mapToGlobal(QPointF(RowEnd(3))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowEnd(3));
    QCOMPARE(View().SelectedText(), PatternText(501, 3));
}

void ResultsViewTest::selectAllAndCopy() {
    Start();
    Listing(200000);
    ClickAt(RowStart(3));
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QString expected = PatternText(0, 200000);
    QCOMPARE(Clipboard().size(), expected.size());
    QCOMPARE(Clipboard(), expected);
    QCOMPARE(View().TopLine(), 0); // selecting everything does not move the view
}

void ResultsViewTest::copyOfAMillionLines() {
    Start();
    Listing(1200000);
    View().SetCursor({100000, 0});
    View().SetCursor({1100000, 0}, true);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QString expected = PatternText(100000, 1000000) + '\n';
    QCOMPARE(Clipboard().size(), expected.size());
    QCOMPARE(Clipboard(), expected);
}

void ResultsViewTest::typingIntoAStoredListing() {
    Start();
    Listing(200000);
    QStringList expected = PatternLines(0, 200000);

    ScrollToLine(120000);
    ClickAt(RowStart(0));
    QTest::keyClicks(&View(), "Ab");
    Key(Qt::Key_Return);
    QTest::keyClicks(&View(), "cd");
    Key(Qt::Key_Backspace);
    expected[120000] = "Ab";
    expected.insert(120001, "c" + PatternLine(120000));

    Key(Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(&View(), "X");
    Key(Qt::Key_Delete);
    expected[0] = "X" + PatternLine(0).mid(1);

    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Backspace, {}, 3);
    expected.last().chop(3);
    Key(Qt::Key_Delete); // nothing after the end
    Key(Qt::Key_Delete, Qt::ControlModifier);

    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QString text = expected.join('\n');
    QCOMPARE(Clipboard().size(), text.size());
    QCOMPARE(Clipboard(), text);
    QCOMPARE(inpt_->Results().Text(), text);
}

void ResultsViewTest::deletingAcrossChunksAndUndo() {
    Start();
    Listing(200000);
    const QString original = PatternText(0, 200000);
    ScrollToLine(90000);
    ClickAt(RowStart(0));
    Key(Qt::Key_Right, {}, 5);
    ScrollToLine(130000);
    ClickAt(RowStart(0), Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier, 7);
    Key(Qt::Key_Delete);

    QStringList expected = PatternLines(0, 200000);
    expected[90000] = PatternLine(90000).left(5) + PatternLine(130000).mid(7);
    expected.remove(90001, 40000);
    QCOMPARE(inpt_->Results().LineCount(), 160000);
    QCOMPARE(inpt_->Results().Text(), expected.join('\n'));
    QCOMPARE(View().Cursor(), (TextPosition{90000, 5}));

    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(inpt_->Results().Text(), original);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(inpt_->Results().Text(), expected.join('\n'));

    // Typed characters undo as one step.
    QTest::keyClicks(&View(), "abc");
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(inpt_->Results().Text(), expected.join('\n'));
}

void ResultsViewTest::pastingLines() {
    Start();
    Listing(1000);
    ScrollToLine(100);
    ClickAt(RowStart(0));
    Key(Qt::Key_Down, Qt::ShiftModifier, 30);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right, {}, 2);
    Key(Qt::Key_V, Qt::ControlModifier);

    QStringList expected = PatternLines(0, 1000);
    const QString head = PatternLine(0).left(2);
    const QString tail = PatternLine(0).mid(2);
    expected[0] = head + PatternLine(100);
    for (int i = 1; i < 30; ++i)
        expected.insert(i, PatternLine(100 + i));
    expected.insert(30, tail);
    QCOMPARE(inpt_->Results().Text(), expected.join('\n'));
    QCOMPARE(View().Cursor(), (TextPosition{30, 0}));
}

void ResultsViewTest::contextMenuCopies() {
    Start();
    Listing(100);
    ClickAt(RowStart(2));
    Key(Qt::Key_Down, Qt::ShiftModifier, 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, RowStart(2),
                            View().viewport()->mapToGlobal(RowStart(2)));
    QApplication::sendEvent(View().viewport(), &event);
    auto* menu = View().findChild<QMenu*>();
    QVERIFY(menu != nullptr);
    QAction* copy = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith("&Copy"))
            copy = action;
    QVERIFY(copy != nullptr);
    QVERIFY(copy->isEnabled());
    copy->trigger();
    menu->close();
    QCOMPARE(Clipboard(), PatternText(2, 2) + '\n');
}

void ResultsViewTest::readOnlyAreaTakesNoTyping() {
    Start();
    Listing(10);
    View().SetReadOnly(true);
    ClickAt(RowStart(1));
    QTest::keyClicks(&View(), "typed");
    Key(Qt::Key_Return);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(inpt_->Results().Text(), PatternText(0, 10));
    Key(Qt::Key_Down, Qt::ShiftModifier); // still selects and copies
    Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), PatternLine(1) + '\n');
    View().SetReadOnly(false);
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

// During a long run the windows repaint and show they are busy, and no command starts: not
// the help text, not a second calculation, not typing into a field or the area.
void ResultsViewTest::longRunKeepsTheWindowsAlive() {
    Start();
    Click("Loadgearset"); // the ratio window is open: its buttons must not start either
    SetUpBoxford("20", "40");
    const std::string expected = ExpectedListing("20", "40");

    struct Seen {
        bool busyCursor = false;
        bool readOnly = false;
        std::int64_t linesSoFar = 0;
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
        Click("Bt3");
        Click("Bt1");
        Click("Qboxsamples");
        Click("Savegearset");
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

QTEST_MAIN(ResultsViewTest)
#include "results_view_test.moc"
