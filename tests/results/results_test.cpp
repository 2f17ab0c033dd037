// The results area on its own, with listings of hundreds of thousands of lines: its text kept
// exactly through appends, edits, undo and copies, and the view scrolled, selected and typed
// into as a user does, with the keys and the mouse, at the size the main window gives it.
#include "ListingPattern.h"
#include "ResultsArea.h"
#include "ResultsDocument.h"
#include "ResultsView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace morrick;

namespace {

// Tests compare this text after a copy. init() empties the clipboard first, so text left by an
// earlier test cannot pass for a fresh copy.
QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Qt Test runs each private slot as a test, once per data row where a _data slot exists, with
// init() before and cleanup() after each run. No test therefore sees the text, scroll position or
// undo steps of another.
class ResultsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void documentEdits_data();
    void documentEdits();
    void undoKeepsTheLatestSteps();
    void linesAcrossChunks();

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

    void screenReaderSeesAnEditableText();
    void screenReaderReadsLineByLine_data();
    void screenReaderReadsLineByLine();
    void screenReaderOffsetsAcrossBlocksAndEdits();
    void screenReaderCaretAndSelection();

private:
    // Valid only between init() and cleanup(), since area_ is null outside them.
    ResultsArea& Area() const { return *area_; }
    ResultsView& View() const { return area_->View(); }
    // Qt owns and caches the interface, so callers must not delete it.
    QAccessibleInterface* Accessible() const {
        return QAccessible::queryAccessibleInterface(&View());
    }
    QAccessibleTextInterface* AccessibleText() const { return Accessible()->textInterface(); }
    void Listing(qsizetype lines);
    // Points in the view: the start and the end of a row on screen (0 = the top row).
    QPoint RowStart(int row) const;
    QPoint RowEnd(int row) const;
    void ClickAt(QPoint point, Qt::KeyboardModifiers modifiers = {});
    void ScrollToLine(int line);
    void Key(int key, Qt::KeyboardModifiers modifiers = {}, int times = 1);

    // A window holding the area where the main window has it, in an 8-point font.
    std::unique_ptr<QWidget> window_;
    // Declared after window_ so that it is also destroyed first if cleanup() has not run.
    std::unique_ptr<ResultsArea> area_;
};

// The window must be on screen before a test sends clicks or counts rows, hence the wait. If it is
// not exposed in time, the check fails and the test function is not run.
void ResultsTest::init() {
    window_ = std::make_unique<QWidget>();
    QFont font = window_->font();
    font.setPointSize(8);
    window_->setFont(font);
    window_->resize(415, 554);
    area_ = std::make_unique<ResultsArea>(window_.get(), QRect{8, 304, 393, 217});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QGuiApplication::clipboard()->clear();
}

// The area goes before the window it was built on, the reverse of the order in init().
void ResultsTest::cleanup() {
    area_.reset();
    window_.reset();
}

// Replaces what the area holds with the given number of pattern lines, fed in block by block
// through AppendText. PatternLine, PatternLines and PatternText give the same lines again as the
// expected text.
void ResultsTest::Listing(qsizetype lines) {
    ResultsArea& area = Area();
    area.Clear();
    PatternBlocks(lines, [&area](const std::string& block) { area.AppendText(block); });
}

// Aims at the middle of the row's height, at the left edge. A 4-pixel margin lies above the first
// row only while the view is at the very top: with 12-pixel rows, row 2 is at y = 4 + 24 + 6 = 34
// there and at 30 once scrolled. Work the point out after scrolling, not before.
QPoint ResultsTest::RowStart(int row) const {
    const ResultsView& view = View();
    const int top = view.TopLine() == 0 && view.TopRow() == 0 ? 4 : 0;
    return {0, top + row * view.RowHeight() + view.RowHeight() / 2};
}

// The x is the viewport's last pixel, past the text of a short row, so a click there puts the
// cursor at the end of that row.
QPoint ResultsTest::RowEnd(int row) const {
    return {View().viewport()->width() - 1, RowStart(row).y()};
}

// Mouse events go to the viewport, the child widget that shows the text, while Key() sends to the
// view itself.
void ResultsTest::ClickAt(QPoint point, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(View().viewport(), Qt::LeftButton, modifiers, point);
}

// The view jumps to a line as the hidden scroll bar moves.
void ResultsTest::ScrollToLine(int line) {
    // A scroll bar clamps its value to its range. The comparison catches a line too near the end
    // to be at the top, which would otherwise put later clicks on other lines.
    View().verticalScrollBar()->setValue(line);
    QCOMPARE(View().TopLine(), line);
}

// Each repeat is a full press and release, so 30 times Shift+Down extends the selection by 30
// separate steps.
void ResultsTest::Key(int key, Qt::KeyboardModifiers modifiers, int times) {
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&View(), static_cast<Qt::Key>(key), modifiers);
}

// ---- the text

void ResultsTest::documentEdits_data() {
    // Lines and columns count from 0. Each row edits the same three lines, "abc", "def" and "ghi",
    // and an equal start and end make the edit a pure insertion.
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
    // Keeps the "a" before the start and the "hi" after the end, and joins them on one line.
    QTest::newRow("deleted across lines") << 0 << 1 << 2 << 1 << ""
                                          << "ahi" << 0 << 1;
    // No text is left, yet the document still counts one line, with the cursor at its start.
    QTest::newRow("every line deleted") << 0 << 0 << 2 << 3 << ""
                                        << "" << 0 << 0;
    QTest::newRow("a line replaced by three") << 1 << 0 << 1 << 3 << "1\n2\n3"
                                              << "abc\n1\n2\n3\nghi" << 3 << 1;
    QTest::newRow("CR LF and a lone CR") << 2 << 3 << 2 << 3 << "\r\nx\ry"
                                         << "abc\ndef\nghi\nx\ny" << 4 << 1;
    QTest::newRow("twenty lines pasted, kept with the listing")
        << 1 << 1 << 1 << 2 << twenty << "abc\nd" + twenty + "f\nghi" << 21 << 0;
    // The ends are put in order first: (0,2) to (2,1) is replaced, leaving "ab", the dash and
    // "hi".
    QTest::newRow("backwards range") << 2 << 1 << 0 << 2 << "-"
                                     << "ab-hi" << 0 << 3;
    QTest::newRow("beyond the end, clamped") << 9 << 9 << 9 << 9 << "!"
                                             << "abc\ndef\nghi!" << 2 << 4;
}

void ResultsTest::documentEdits() {
    QFETCH(int, fromLine);
    QFETCH(int, fromColumn);
    QFETCH(int, toLine);
    QFETCH(int, toColumn);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, cursorLine);
    QFETCH(int, cursorColumn);

    ResultsDocument document;
    // The last line feed ends "ghi" and does not open a fourth, empty line, so the text read back
    // has no line break at its end.
    document.AppendText("abc\ndef\nghi\n");
    const TextPosition after = document.Replace({fromLine, fromColumn}, {toLine, toColumn}, text);
    QCOMPARE(document.Text(), expected);
    // Lines are counted as breaks plus one, which gives 1 for an empty text.
    QCOMPARE(document.LineCount(), expected.count('\n') + 1);
    QCOMPARE(after, (TextPosition{cursorLine, cursorColumn}));

    // Undo gives the text back, redo the edit again; output forgets both.
    QVERIFY(document.Undo().has_value());
    QCOMPARE(document.Text(), QString("abc\ndef\nghi"));
    // Appended output is not an undo step: once the single edit is undone, nothing is left to
    // undo.
    QVERIFY(!document.Undo().has_value());
    // Redo reports the same cursor position as the edit did.
    QCOMPARE(document.Redo(), std::optional(after));
    QCOMPARE(document.Text(), expected);
    document.AppendLines({"more"});
    QVERIFY(!document.CanUndo());
    QVERIFY(!document.CanRedo());
}

// Edits on thousands of different lines: undo keeps as many of the latest steps as its memory
// allows, and undoing them gives exactly the earlier text.
void ResultsTest::undoKeepsTheLatestSteps() {
    constexpr int kEdits = 3000;
    ResultsDocument document;
    PatternBlocks(3 * kEdits, [&](const std::string& block) { document.AppendText(block); });
    for (int i = 0; i < kEdits; ++i)
        document.Replace({3 * i, 0}, {3 * i, 0}, "x");
    // The number of steps kept depends on the memory limit, so it is counted here and only
    // bounded: more than 100, but fewer than were made.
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

void ResultsTest::linesAcrossChunks() {
    constexpr qsizetype kLines = 200000;
    ResultsDocument document;
    std::string whole;
    // Keeps a plain copy of the same bytes next to the document, to compare with at the end.
    PatternBlocks(kLines, [&](const std::string& block) {
        document.AppendText(block);
        whole += block;
    });
    QCOMPARE(document.LineCount(), kLines);
    // Without this the loop below could pass with all lines in one chunk and say nothing about
    // lines read across a boundary.
    QVERIFY(document.StoredBytes() > LineStore::kChunkBytes); // more than one chunk
    for (qsizetype n = 0; n < kLines; ++n)
        if (document.Line(n) != PatternLine(n))
            QFAIL(qPrintable(QString("line %1: %2").arg(n).arg(document.Line(n))));
    // The blocks end with a line feed after the last line, which the document does not give back.
    whole.pop_back();
    QCOMPARE(document.Utf8({}, document.End()), QByteArray::fromStdString(whole));

    document.Clear();
    QVERIFY(document.IsEmpty());
    // An emptied document stores no bytes but still counts one line, the one the cursor stands on.
    QCOMPARE(document.LineCount(), 1);
    QCOMPARE(document.Text(), QString());
    QCOMPARE(document.StoredBytes(), std::size_t(0));
}

// ---- the control

void ResultsTest::longLinesWrap() {
    // 270 characters: ten words of six with their space, and thirty of seven. That is several rows
    // at this width.
    QString longLine;
    for (int i = 0; i < 40; ++i)
        longLine += QString("word%1 ").arg(i);
    Area().Replace({longLine, "short"});
    ClickAt(RowStart(0));
    QCOMPARE(View().Cursor(), TextPosition{});

    // Down goes to the next row of the same line; End to the end of the row, not of the line.
    Key(Qt::Key_Down);
    QCOMPARE(View().Cursor().line, 0);
    QVERIFY(View().Cursor().column > 0);
    Key(Qt::Key_Home);
    // Home stops at the start of the row, so this is the column where the second row begins. The
    // checks below use it as the limit between the first two rows.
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

// The line counts here hold because a pattern line takes one row: a page of rows is then also a
// page of lines.
void ResultsTest::wheelAndKeysScroll() {
    Listing(200000);
    ResultsView& view = View();
    const int shown = view.RowsShown();
    QVERIFY(shown >= 10);

    // An angle of -120 is one notch of the wheel towards the user, which scrolls down by the
    // number of lines set for the system.
    QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QCOMPARE(view.TopLine(), QApplication::wheelScrollLines());

    ClickAt(RowStart(0));
    Key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.Cursor(), (TextPosition{199999, PatternLine(199999).size()}));
    // With 16 rows shown, for instance, the top line would be 199984.
    QCOMPARE(view.TopLine(), 200000 - shown); // the last line at the bottom
    Key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view.TopLine(), 0);
    // The view and the cursor both move down by a page, which leaves the cursor on the top row for
    // the next step.
    Key(Qt::Key_PageDown);
    QCOMPARE(view.TopLine(), shown);
    QCOMPARE(view.Cursor().line, shown);
    Key(Qt::Key_Up); // above the top row: the view follows the cursor
    QCOMPARE(view.Cursor().line, shown - 1);
    QCOMPARE(view.TopLine(), shown - 1);
}

void ResultsTest::selectAndCopyAcrossChunks_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click, shift+click") << "mouse";
    QTest::newRow("shift and the arrow keys") << "keys";
    QTest::newRow("shift+ctrl+end") << "to the end";
}

void ResultsTest::selectAndCopyAcrossChunks() {
    QFETCH(QString, how);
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
    // The sizes are compared first, so a missing or extra part shows as two numbers before the
    // long texts are compared.
    QCOMPARE(Clipboard().size(), expected.size());
    QCOMPARE(Clipboard(), expected);
    QCOMPARE(View().SelectedText(), expected);
}

void ResultsTest::dragSelects() {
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

void ResultsTest::selectAllAndCopy() {
    Listing(200000);
    ClickAt(RowStart(3));
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QString expected = PatternText(0, 200000);
    QCOMPARE(Clipboard().size(), expected.size());
    QCOMPARE(Clipboard(), expected);
    QCOMPARE(View().TopLine(), 0); // selecting everything does not move the view
}

void ResultsTest::copyOfAMillionLines() {
    Listing(1200000);
    View().SetCursor({100000, 0});
    // The second argument keeps the other end of the selection where the first call put it, so the
    // million lines are selected without keys or scrolling.
    View().SetCursor({1100000, 0}, true);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QString expected = PatternText(100000, 1000000) + '\n';
    QCOMPARE(Clipboard().size(), expected.size());
    QCOMPARE(Clipboard(), expected);
}

void ResultsTest::typingIntoAStoredListing() {
    Listing(200000);
    QStringList expected = PatternLines(0, 200000);

    ScrollToLine(120000);
    ClickAt(RowStart(0));
    QTest::keyClicks(&View(), "Ab");
    Key(Qt::Key_Return);
    QTest::keyClicks(&View(), "cd");
    Key(Qt::Key_Backspace);
    // Return splits the line after "Ab". "cd" goes before the old text on the new line and
    // Backspace takes the "d" away, so the listing grows by one line.
    expected[120000] = "Ab";
    expected.insert(120001, "c" + PatternLine(120000));

    Key(Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(&View(), "X");
    Key(Qt::Key_Delete);
    // Delete removes the character after the typed "X", the first of the original line.
    expected[0] = "X" + PatternLine(0).mid(1);

    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Backspace, {}, 3);
    expected.last().chop(3);
    Key(Qt::Key_Delete); // nothing after the end
    Key(Qt::Key_Delete, Qt::ControlModifier);

    // Copying everything checks the edits through the selection as well as through the area's own
    // text.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QString text = expected.join('\n');
    QCOMPARE(Clipboard().size(), text.size());
    QCOMPARE(Clipboard(), text);
    QCOMPARE(Area().Text(), text);
}

void ResultsTest::deletingAcrossChunksAndUndo() {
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
    QCOMPARE(Area().LineCount(), 160000);
    QCOMPARE(Area().Text(), expected.join('\n'));
    QCOMPARE(View().Cursor(), (TextPosition{90000, 5}));

    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Area().Text(), original);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Area().Text(), expected.join('\n'));

    // Typed characters undo as one step.
    QTest::keyClicks(&View(), "abc");
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Area().Text(), expected.join('\n'));
}

void ResultsTest::pastingLines() {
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
    // The pasted text ends with a break, so the rest of the old first line gets a line of its own,
    // with the cursor at its start.
    expected.insert(30, tail);
    QCOMPARE(Area().Text(), expected.join('\n'));
    QCOMPARE(View().Cursor(), (TextPosition{30, 0}));
}

void ResultsTest::contextMenuCopies() {
    Listing(100);
    ClickAt(RowStart(2));
    Key(Qt::Key_Down, Qt::ShiftModifier, 2);
    // The click is inside the selection, which must survive it for Copy to have something to take.
    QContextMenuEvent event(QContextMenuEvent::Mouse, RowStart(2),
                            View().viewport()->mapToGlobal(RowStart(2)));
    QApplication::sendEvent(View().viewport(), &event);
    // The menu has to be open without blocking: sendEvent must return while it is still there to
    // be found.
    auto* menu = View().findChild<QMenu*>();
    QVERIFY(menu != nullptr);
    QAction* copy = nullptr;
    // Only the start of the text is compared, so anything after the word, such as a shortcut, does
    // not matter.
    for (QAction* action : menu->actions())
        if (action->text().startsWith("&Copy"))
            copy = action;
    QVERIFY(copy != nullptr);
    QVERIFY(copy->isEnabled());
    copy->trigger();
    // An open popup would take the mouse and keyboard input of what follows.
    menu->close();
    QCOMPARE(Clipboard(), PatternText(2, 2) + '\n');
}

void ResultsTest::readOnlyAreaTakesNoTyping() {
    Listing(10);
    View().SetReadOnly(true);
    ClickAt(RowStart(1));
    QTest::keyClicks(&View(), "typed");
    Key(Qt::Key_Return);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Area().Text(), PatternText(0, 10));
    Key(Qt::Key_Down, Qt::ShiftModifier); // still selects and copies
    Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), PatternLine(1) + '\n');
    View().SetReadOnly(false);
}

// ---- screen readers

void ResultsTest::screenReaderSeesAnEditableText() {
    // The trailing space is deliberate: the descriptions expected below end without it.
    View().setToolTip("Cut & paste results from here for printing ");
    QAccessibleInterface* accessible = Accessible();
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Results"));
    // How many lines it holds, then its hint.
    QCOMPARE(accessible->text(QAccessible::Description),
             QString("1 line. Cut & paste results from here for printing"));
    QCOMPARE(accessible->text(QAccessible::Value), QString("RESULTS"));
    QVERIFY(accessible->state().multiLine);
    QVERIFY(accessible->state().editable);
    QVERIFY(!accessible->state().readOnly);
    // The same interface is asked again after the change, so its state must be read from the view
    // each time and not kept from when it was made.
    View().SetReadOnly(true); // while a run writes
    QVERIFY(accessible->state().readOnly);
    QVERIFY(!accessible->state().editable);
    View().SetReadOnly(false);
    QVERIFY(AccessibleText() != nullptr);

    Area().Clear();
    // An empty area is described as having no lines, although an empty document's LineCount() is
    // 1.
    QCOMPARE(accessible->text(QAccessible::Description),
             QString("No lines. Cut & paste results from here for printing"));
    QStringList lines;
    for (int i = 0; i < 1234; ++i)
        lines << QString::number(i);
    // The first line appended takes the place of the empty one, giving 1,234 lines and not 1,235.
    Area().Append(lines);
    QCOMPARE(accessible->text(QAccessible::Description),
             QString("1,234 lines. Cut & paste results from here for printing"));
}

void ResultsTest::screenReaderReadsLineByLine_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("atStart");

    // "Driven gear  40   Driver gear  32" at 0, "" at 34, "ratio \u00bd \U0001D11E" at 35
    // (the clef is two UTF-16 units), "Gear ratio 1" at 46.
    const QString first = "Driven gear  40   Driver gear  32";
    const QString clef = "ratio \u00bd \U0001D11E";
    const int line = QAccessible::LineBoundary;
    // Both neighbours are empty for different reasons: no line comes before the first, and the
    // line after it has no text.
    QTest::newRow("line, at its start") << 0 << line << "" << first << "" << 0;
    QTest::newRow("line, within") << 20 << line << "" << first << "" << 0;
    // Offset 33 is the line feed, which belongs to the line it ends, though the text returned
    // leaves it out.
    QTest::newRow("line, at its end") << 33 << line << "" << first << "" << 0;
    QTest::newRow("empty line") << 34 << line << first << "" << clef << 34;
    QTest::newRow("surrogate pair") << 40 << line << "" << clef << "Gear ratio 1" << 35;
    QTest::newRow("last line") << 50 << line << clef << "Gear ratio 1"
                               << "" << 46;
    // Offset 58 equals the character count, so no character is there. It still belongs to the last
    // line, where the caret can stand.
    QTest::newRow("at the very end") << 58 << line << clef << "Gear ratio 1"
                                     << "" << 46;
    const int word = QAccessible::WordBoundary;
    // A run of spaces counts as a word of its own, so the neighbours of "40" are the two spaces
    // before it and the three after it.
    QTest::newRow("word") << 14 << word << "  "
                          << "40"
                          << "   " << 13;
    // The offset is right only if the clef counts as two units: "Gear " then starts at 46 and
    // "ratio" at 51.
    QTest::newRow("word after the surrogate pair") << 51 << word << " "
                                                   << "ratio"
                                                   << " " << 51;
    const int character = QAccessible::CharBoundary;
    QTest::newRow("character") << 1 << character << "D"
                               << "r"
                               << "i" << 1;
    // The character after this line feed is another one, at 34, which ends the empty line.
    QTest::newRow("line feed") << 33 << character << "2"
                               << "\n"
                               << "\n"
                               << 33;
}

void ResultsTest::screenReaderReadsLineByLine() {
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(QString, before);
    QFETCH(QString, at);
    QFETCH(QString, after);
    QFETCH(int, atStart);
    Area().Replace(
        {"Driven gear  40   Driver gear  32", "", "ratio \u00bd \U0001D11E", "Gear ratio 1"});
    QAccessibleTextInterface* text = AccessibleText();
    // The four lines have 33, 0, 10 and 12 units, and three line feeds join them: 55 + 3 = 58.
    QCOMPARE(text->characterCount(), 58);
    QCOMPARE(text->text(35, 45), QString("ratio \u00bd \U0001D11E"));
    const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
    // No real offset is -1, so a call that leaves its results unset fails the comparisons.
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(offset, type, &start, &end), at);
    QCOMPARE(start, atStart);
    // The end is exclusive, so an empty line has its end equal to its start.
    QCOMPARE(end, atStart + at.size());
    QCOMPARE(text->textBeforeOffset(offset, type, &start, &end), before);
    QCOMPARE(text->textAfterOffset(offset, type, &start, &end), after);
}

// Offsets deep in a listing of several thousand lines, before and after an edit moves them.
void ResultsTest::screenReaderOffsetsAcrossBlocksAndEdits() {
    Listing(5000);
    QAccessibleTextInterface* text = AccessibleText();
    QString whole = PatternText(0, 5000);
    QCOMPARE(text->characterCount(), whole.size());
    for (const int line : {0, 1023, 1024, 2500, 4999}) {
        // Searching with the line feed keeps a longer line that only begins with the same text
        // from matching. The last line has no line feed to search for.
        const int offset =
            static_cast<int>(whole.indexOf(PatternLine(line) + (line < 4999 ? "\n" : "")));
        int start = -1;
        int end = -1;
        // Three characters into the line, so the start has to be found and is not just the offset
        // passed in.
        QCOMPARE(text->textAtOffset(offset + 3, QAccessible::LineBoundary, &start, &end),
                 PatternLine(line));
        QCOMPARE(start, offset);
        QCOMPARE(end, offset + PatternLine(line).size());
    }
    QCOMPARE(text->text(whole.size() - 10, whole.size()), whole.right(10));

    // Typing in line 1500 moves every later offset; undo moves them back.
    View().SetCursor({1500, 0});
    QTest::keyClicks(&View(), "xy");
    whole = Area().Text();
    QCOMPARE(text->characterCount(), whole.size());
    const int line3000 = static_cast<int>(whole.indexOf(PatternLine(3000)));
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(line3000, QAccessible::LineBoundary, &start, &end),
             PatternLine(3000));
    QCOMPARE(start, line3000);
    // "xy" was typed in one go and is a single undo step, so one key brings the count back.
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text->characterCount(), PatternText(0, 5000).size());
}

void ResultsTest::screenReaderCaretAndSelection() {
    Area().Replace({"abc", "def", "ghi"});
    QAccessibleTextInterface* text = AccessibleText();
    QCOMPARE(text->cursorPosition(), 0);
    QCOMPARE(text->selectionCount(), 0);
    QTest::keyClick(&View(), Qt::Key_Down);
    QTest::keyClick(&View(), Qt::Key_Right, Qt::ShiftModifier);
    // "abc" and its line feed take offsets 0 to 3, so Down reaches 4 and Shift+Right 5.
    QCOMPARE(text->cursorPosition(), 5);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 4);
    QCOMPARE(end, 5);

    // A screen reader moves the caret and selects: the view follows.
    text->setSelection(0, 2, 9);
    QCOMPARE(View().SelectedText(), QString("c\ndef\ng"));
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    text->setCursorPosition(10);
    // The last line starts at offset 8, so offset 10 is its column 2.
    QCOMPARE(View().Cursor(), (TextPosition{2, 2}));
    // Accessibility points are in screen coordinates. This one is just inside the first row, below
    // the 4-pixel margin at the top.
    QCOMPARE(
        text->offsetAtPoint(View().viewport()->mapToGlobal(QPoint(1, 4 + View().RowHeight() / 2))),
        0);
    // Goes to the rectangle of the "d" and back: its centre must give the character under the
    // point, not the gap after it.
    const QRect rect = text->characterRect(4);
    QVERIFY(!rect.isEmpty());
    QCOMPARE(text->offsetAtPoint(rect.center()), 4);
}

// Makes a main() with the QApplication that widgets and the clipboard need. The class is declared
// in a .cpp file, so its moc output has to be included here.
QTEST_MAIN(ResultsTest)
#include "results_test.moc"
