/*
 * Shows and edits a text of many lines in a scroll area, laying out only the lines it needs. A
 * TextPosition is a line and a column in the text, while a Row is a line and one of its wrapped
 * rows on the screen; Layout is what converts between the two. top_ is the first row in view, and
 * the selection runs between anchor_ and cursor_ in either order. Keys, menu and input methods
 * edit through document_, and Edited then brings layouts, cursor and scrolling back into step.
 * Text changed from outside must be followed by TextReplaced or LinesAppended.
 */
#include "ResultsView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace morrick {

namespace {

// The blank around the text, as a text area has.
constexpr int kMargin = 4;
// Layouts kept for lines recently shown; more are dropped and made again when needed.
constexpr qsizetype kLayoutsKept = 2000;

// Tells text to insert from the control characters that keys such as Escape carry as their text.
// One unprintable character other than a tab rejects the whole string, and an empty string is no
// typing.
bool IsTypedText(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isPrint() && c != QLatin1Char('\t'))
            return false;
    return true;
}

} // namespace

ResultsView::ResultsView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Rounded up to whole pixels, so a font height of 16.3 gives 17. It must not be 0, because
    // RowsShown and PositionAt divide by it.
    rowHeight_ = std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
    SyncScrollBar();
}

ResultsView::~ResultsView() = default;

// The old positions and layouts may name lines that no longer exist, so all of them go back to the
// start before the scroll bar takes its range from the new text.
void ResultsView::TextReplaced() {
    ForgetLayouts();
    cursor_ = anchor_ = {};
    desiredX_ = -1;
    top_ = {};
    SyncScrollBar();
    viewport()->update();
}

// Layouts, cursor and scroll position are kept, which is right only while the lines already there
// are unchanged.
void ResultsView::LinesAppended() {
    SyncScrollBar();
    viewport()->update();
}

// The input method is switched off along with editing, so that no text is composed which could not
// go in.
void ResultsView::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

// An empty value takes the count box away again.
void ResultsView::ShowRunCount(std::optional<std::int64_t> lines) {
    runCount_ = lines;
    viewport()->update();
}

// With keepAnchor the selection stretches to the new position; without it the selection collapses.
// A desiredX_ of -1 means that no horizontal place is remembered for moves up and down.
void ResultsView::SetCursor(TextPosition position, bool keepAnchor) {
    cursor_ = document_.Clamped(position);
    if (!keepAnchor)
        anchor_ = cursor_;
    desiredX_ = -1;
    EnsureCursorVisible();
    RestartBlink();
    viewport()->update();
}

QString ResultsView::SelectedText() const {
    return document_.Text(std::min(cursor_, anchor_), std::max(cursor_, anchor_));
}

// ---- layout and rows

const QTextLayout& ResultsView::Layout(std::int64_t line) const {
    // The reference holds only while the cache does: asking for another line may empty a full
    // cache. Callers therefore finish with one layout before they call Advance or lay out a
    // different line.
    if (const auto found = layouts_.constFind(line); found != layouts_.constEnd())
        return **found;
    if (layouts_.size() >= kLayoutsKept)
        layouts_.clear();
    auto layout = std::make_shared<QTextLayout>(document_.Line(line), font(), viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // The margin is taken off both sides, so a viewport 300 wide leaves 292 for text. The lower
    // limit of 1 keeps the width positive in a very narrow window.
    const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout->createLine();
        if (!textLine.isValid())
            break;
        // Rows stand at exact multiples of rowHeight_, whatever height Qt gives the row itself.
        // Scrolling, painting and hit testing all count on this even spacing.
        textLine.setLineWidth(width);
        textLine.setPosition(QPointF(0, row * rowHeight_));
    }
    layout->endLayout();
    return *layouts_.insert(line, std::move(layout)).value();
}

// Never less than 1, so that row 0 exists for each line and the upper limit in ScrollTo's clamp
// cannot fall below 0.
int ResultsView::RowsOf(std::int64_t line) const {
    return std::max(1, Layout(line).lineCount());
}

ResultsView::Row ResultsView::RowOf(TextPosition position) const {
    // Where a line wraps, the column between two rows counts as the start of the lower one. That
    // is why code placing the cursor at the end of a wrapped row goes one column less.
    const QTextLine textLine = Layout(position.line)
                                   .lineForTextPosition(static_cast<int>(std::min<qsizetype>(
                                       position.column, std::numeric_limits<int>::max())));
    return {position.line, textLine.isValid() ? textLine.lineNumber() : 0};
}

// The row a number of rows further down (or up, when negative), stopping at either end.
ResultsView::Row ResultsView::Advance(Row from, std::int64_t rows) const {
    const std::int64_t lines = document_.LineCount();
    // Going down, each pass uses up the rest of a line plus the step onto the next. From row 1 of
    // a 3-row line, 4 rows down leaves one row below, uses 2, and goes on with 2 from row 0 of the
    // next line. Each line passed is laid out, so the cost grows with the distance.
    while (rows > 0) {
        const int left = RowsOf(from.line) - 1 - from.row;
        if (rows <= left) {
            from.row += static_cast<int>(rows);
            break;
        }
        if (from.line + 1 >= lines) {
            from.row += left;
            break;
        }
        rows -= left + 1;
        from = {from.line + 1, 0};
    }
    // Going up mirrors this: from row 1, 3 rows up uses 2 to reach the last row of the line above,
    // and 1 remains.
    while (rows < 0) {
        if (-rows <= from.row) {
            from.row += static_cast<int>(rows);
            break;
        }
        if (from.line == 0) {
            from.row = 0;
            break;
        }
        rows += from.row + 1;
        from = {from.line - 1, RowsOf(from.line - 1) - 1};
    }
    return from;
}

int ResultsView::RowsShown() const {
    // Counts whole rows only and allows for the top margin even when it is scrolled away: a height
    // of 300 with rows of 17 gives 296 / 17, so 17 rows.
    return std::max(1, (viewport()->height() - kMargin) / rowHeight_);
}

// The lowest the view goes: the last row at the bottom.
ResultsView::Row ResultsView::LastTop() const {
    const std::int64_t last = document_.LineCount() - 1;
    // Steps back one row fewer than the view holds, so the last row stays in sight. A text shorter
    // than the view ends at the very first row. The document must have at least one line.
    return Advance({last, RowsOf(last) - 1}, -(RowsShown() - 1));
}

// The document's top margin shows only when the view is at the start.
qreal ResultsView::FirstRowY() const {
    return top_ == Row{} ? kMargin : 0;
}

// Points outside the text still give a position: above the first row the top row is used, and
// below the last one Advance stops at the end. With the margin of 4 and rows of 17, y 40 is 36 /
// 17, two rows below the top.
TextPosition ResultsView::PositionAt(QPoint point) const {
    qreal y = FirstRowY();
    Row row = top_;
    if (point.y() >= y) {
        const std::int64_t rows = static_cast<std::int64_t>((point.y() - y) / rowHeight_);
        row = Advance(top_, rows);
    }
    const QTextLayout& layout = Layout(row.line);
    const QTextLine textLine = layout.lineAt(row.row);
    if (!textLine.isValid())
        return {row.line, 0};
    int column = textLine.xToCursor(point.x() - kMargin);
    // Beyond the end of a wrapped row is its end, not the start of the next row.
    if (row.row + 1 < layout.lineCount() && column >= textLine.textStart() + textLine.textLength())
        column = textLine.textStart() + textLine.textLength() - 1;
    return {row.line, column};
}

QRect ResultsView::CursorRect() const {
    const Row row = RowOf(cursor_);
    std::int64_t rowsDown = 0;
    // Counting stops just beyond the view, so a cursor far below does not cause the lines in
    // between to be laid out.
    for (Row r = top_; r < row && rowsDown <= RowsShown(); r = Advance(r, 1))
        ++rowsDown;
    // Out of view gives a null rectangle. A count equal to RowsShown() still passes, since a
    // partly visible row may stand below the whole ones.
    if (row < top_ || rowsDown > RowsShown())
        return {};
    const QTextLine textLine = Layout(cursor_.line).lineAt(row.row);
    const qreal x = textLine.isValid() ? textLine.cursorToX(static_cast<int>(cursor_.column)) : 0;
    return QRect(static_cast<int>(x) + kMargin,
                 static_cast<int>(FirstRowY()) + static_cast<int>(rowsDown) * rowHeight_, 1,
                 rowHeight_);
}

// ---- scrolling

void ResultsView::ScrollTo(Row top) {
    // The line is limited first because the range of the row depends on it. Callers may pass a
    // top_ left over from before an edit or a resize, whose line or row is gone.
    top.line = std::clamp<std::int64_t>(top.line, 0, document_.LineCount() - 1);
    top.row = std::clamp(top.row, 0, RowsOf(top.line) - 1);
    top_ = std::min(top, LastTop());
    SyncScrollBar();
    viewport()->update();
}

void ResultsView::ScrollRows(std::int64_t rows) {
    ScrollTo(Advance(top_, rows));
}

void ResultsView::EnsureCursorVisible() {
    const Row row = RowOf(cursor_);
    if (row < top_) {
        ScrollTo(row);
        return;
    }
    // Rows from the top of the view to the cursor, counted only as far as the view reaches.
    const int shown = RowsShown();
    // A line takes at least one row, so a greater distance in lines already proves the cursor is
    // below, with no layout made.
    bool below = row.line - top_.line > shown;
    if (!below) {
        std::int64_t rowsDown = 0;
        for (Row r = top_; r < row; r = Advance(r, 1))
            if (++rowsDown >= shown) {
                below = true;
                break;
            }
    }
    // Makes the cursor's row the last whole one in view. With 17 rows shown and the cursor 30 rows
    // down, the top becomes row 14, and rows 14 to 30 are seen.
    if (below)
        ScrollTo(Advance(row, -(shown - 1)));
}

void ResultsView::SyncScrollBar() {
    // Changing the bar calls scrollContentsBy at once. Without this flag that call would scroll to
    // row 0 of the line and lose the place inside a long wrapped line.
    syncingBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    const std::int64_t last = document_.LineCount() - 1;
    // The bar counts lines, not wrapped rows, because counting rows would mean laying out the
    // whole text. Beyond the range of int it stays at its maximum.
    bar->setRange(0,
                  static_cast<int>(std::min<std::int64_t>(last, std::numeric_limits<int>::max())));
    bar->setPageStep(RowsShown());
    bar->setValue(static_cast<int>(std::min<std::int64_t>(top_.line, bar->maximum())));
    syncingBar_ = false;
}

// The hidden bar moved (by a program: the user has none): the view follows.
void ResultsView::scrollContentsBy(int, int) {
    if (syncingBar_)
        return;
    const int line = verticalScrollBar()->value();
    // The bar knows only the line, so when that is unchanged the row within it is left alone.
    if (line != top_.line)
        ScrollTo({line, 0});
}

void ResultsView::ForgetLayouts() {
    layouts_.clear();
}

// ---- editing

void ResultsView::Edited(TextPosition cursor) {
    // Layouts are kept by line number, and adding or removing a line renumbers those below it, so
    // none can be trusted after an edit.
    ForgetLayouts();
    cursor_ = anchor_ = document_.Clamped(cursor);
    desiredX_ = -1;
    ScrollTo(top_); // the text may have become shorter
    EnsureCursorVisible();
    RestartBlink();
    viewport()->update();
}

// Replaces the selection, or inserts at the cursor when there is none. An empty text with a
// selection deletes it, which DeleteSelection relies on. The typing flag is passed on only when
// nothing is being replaced.
void ResultsView::Insert(const QString& text, bool typing) {
    if (readOnly_)
        return;
    Edited(document_.Replace(std::min(cursor_, anchor_), std::max(cursor_, anchor_), text,
                             typing && !HasSelection()));
}

// A selection takes precedence: it is deleted and the target is ignored. The target may lie on
// either side of the cursor, and one equal to the cursor means there is nothing to delete in that
// direction.
void ResultsView::DeleteTo(TextPosition other) {
    if (readOnly_)
        return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (other == cursor_)
        return;
    Edited(document_.Replace(std::min(cursor_, other), std::max(cursor_, other), QString()));
}

// Where Delete at the end of a line goes: the start of the next line, if there is one.
TextPosition ResultsView::NextLineStart() const {
    return cursor_.line + 1 < document_.LineCount() ? TextPosition{cursor_.line + 1, 0} : cursor_;
}

void ResultsView::DeleteSelection() {
    if (!readOnly_ && HasSelection())
        Insert(QString(), false);
}

void ResultsView::SelectAll() {
    // The cursor goes to the end without EnsureCursorVisible, so the view stays where the user was
    // reading.
    anchor_ = {};
    cursor_ = document_.End();
    desiredX_ = -1;
    viewport()->update();
}

void ResultsView::Copy() {
    if (!HasSelection())
        return;
    // As UTF-8 bytes, shared by both names of plain text: half the memory of a QString for a
    // selection of millions of lines.
    const QByteArray text = document_.Utf8(std::min(cursor_, anchor_), std::max(cursor_, anchor_));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), text);
    data->setData(QStringLiteral("text/plain;charset=utf-8"), text);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void ResultsView::Cut() {
    if (readOnly_ || !HasSelection())
        return;
    // Must come before the deletion, which removes the very selection being copied.
    Copy();
    DeleteSelection();
}

void ResultsView::Paste() {
    if (readOnly_)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty() || HasSelection())
        Insert(text, false);
}

void ResultsView::Undo() {
    if (readOnly_)
        return;
    // The document gives back the cursor to restore, or nothing when there is no step to undo, and
    // then the view is left as it is.
    if (const auto cursor = document_.Undo())
        Edited(*cursor);
}

void ResultsView::Redo() {
    if (readOnly_)
        return;
    if (const auto cursor = document_.Redo())
        Edited(*cursor);
}

// ---- keys

bool ResultsView::event(QEvent* event) {
    // The editing keys belong to the area, not to a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // reaches keyPressEvent. Typed text counts too, unless Ctrl is held, so single-letter
        // shortcuts do not swallow it.
        const bool editing =
            key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll) ||
            key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->matches(QKeySequence::Delete) ||
            key->matches(QKeySequence::MoveToStartOfDocument) ||
            key->matches(QKeySequence::MoveToEndOfDocument) ||
            (IsTypedText(key->text()) && !(key->modifiers() & Qt::ControlModifier));
        if (editing) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Puts the cursor in the given row as near as possible to desiredX_, which the caller must have
// set and which stays as it is for the next move.
void ResultsView::MoveToRow(Row row, bool keepAnchor) {
    const QTextLine textLine = Layout(row.line).lineAt(row.row);
    int column = textLine.xToCursor(desiredX_);
    const QTextLayout& layout = Layout(row.line);
    // In a row starting at column 0 with 40 characters, column 40 already belongs to the row
    // below. Column 39 keeps the cursor on the row asked for.
    if (row.row + 1 < layout.lineCount() && column >= textLine.textStart() + textLine.textLength())
        column = textLine.textStart() + textLine.textLength() - 1;
    cursor_ = {row.line, column};
    if (!keepAnchor)
        anchor_ = cursor_;
}

// Cursor movement and selection by key; false when the key is no movement.
bool ResultsView::MoveByKey(QKeyEvent* event) {
    using K = QKeySequence;
    struct Move {
        K::StandardKey move;
        K::StandardKey select;
        int kind;
    };
    enum {
        kNextChar,
        kPreviousChar,
        kNextWord,
        kPreviousWord,
        kNextRow,
        kPreviousRow,
        kRowStart,
        kRowEnd,
        kLineStart,
        kLineEnd,
        kDocumentStart,
        kDocumentEnd,
        kNextPage,
        kPreviousPage
    };
    // The keys come from the platform's own bindings through Qt. The table is tried in order, the
    // plain move before its selecting form, and the first match is taken.
    static const Move kMoves[] = {
        {K::MoveToNextChar, K::SelectNextChar, kNextChar},
        {K::MoveToPreviousChar, K::SelectPreviousChar, kPreviousChar},
        {K::MoveToNextWord, K::SelectNextWord, kNextWord},
        {K::MoveToPreviousWord, K::SelectPreviousWord, kPreviousWord},
        {K::MoveToNextLine, K::SelectNextLine, kNextRow},
        {K::MoveToPreviousLine, K::SelectPreviousLine, kPreviousRow},
        {K::MoveToStartOfLine, K::SelectStartOfLine, kRowStart},
        {K::MoveToEndOfLine, K::SelectEndOfLine, kRowEnd},
        {K::MoveToStartOfBlock, K::SelectStartOfBlock, kLineStart},
        {K::MoveToEndOfBlock, K::SelectEndOfBlock, kLineEnd},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, kDocumentStart},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, kDocumentEnd},
        {K::MoveToNextPage, K::SelectNextPage, kNextPage},
        {K::MoveToPreviousPage, K::SelectPreviousPage, kPreviousPage},
    };
    int kind = -1;
    bool select = false;
    for (const Move& move : kMoves) {
        if (event->matches(move.move)) {
            kind = move.kind;
            break;
        }
        if (event->matches(move.select)) {
            kind = move.kind;
            select = true;
            break;
        }
    }
    if (kind < 0)
        return false;

    const QTextLayout& layout = Layout(cursor_.line);
    const int column = static_cast<int>(cursor_.column);
    const std::int64_t lastLine = document_.LineCount() - 1;
    TextPosition to = cursor_;
    bool vertical = false;
    switch (kind) {
    case kNextChar:
    case kNextWord:
        // At the end of a line the next step goes to the start of the line below; at the end of
        // the text the cursor stays.
        if (column >= layout.text().size()) {
            if (cursor_.line < lastLine)
                to = {cursor_.line + 1, 0};
        } else {
            to.column = layout.nextCursorPosition(
                column, kind == kNextWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
        }
        break;
    case kPreviousChar:
    case kPreviousWord:
        if (column == 0) {
            if (cursor_.line > 0)
                to = {cursor_.line - 1, document_.Line(cursor_.line - 1).size()};
        } else {
            to.column = layout.previousCursorPosition(column, kind == kPreviousWord
                                                                  ? QTextLayout::SkipWords
                                                                  : QTextLayout::SkipCharacters);
        }
        break;
    case kRowStart:
    case kRowEnd: {
        const Row row = RowOf(cursor_);
        const QTextLine textLine = layout.lineAt(row.row);
        if (kind == kRowStart) {
            to.column = textLine.textStart();
        } else {
            to.column = textLine.textStart() + textLine.textLength();
            // One column short on a wrapped row, for the reason given in MoveToRow. The last row
            // of a line has no row after it and keeps its true end.
            if (row.row + 1 < layout.lineCount())
                --to.column;
        }
        break;
    }
    case kLineStart:
        to.column = 0;
        break;
    case kLineEnd:
        to.column = layout.text().size();
        break;
    case kDocumentStart:
        to = {};
        break;
    case kDocumentEnd:
        to = document_.End();
        break;
    case kNextRow:
    case kPreviousRow:
    case kNextPage:
    case kPreviousPage: {
        vertical = true;
        // Remembered at the first move up or down and kept through those that follow, so passing a
        // short row does not lose the original place. Other moves, edits and clicks reset it to
        // -1.
        if (desiredX_ < 0) {
            const QTextLine textLine = layout.lineAt(RowOf(cursor_).row);
            desiredX_ = textLine.isValid() ? textLine.cursorToX(column) : 0;
        }
        const int page = RowsShown();
        const std::int64_t rows = kind == kNextRow       ? 1
                                  : kind == kPreviousRow ? -1
                                  : kind == kNextPage    ? page
                                                         : -page;
        const Row from = RowOf(cursor_);
        const Row row = Advance(from, rows);
        // A page moves the view and the cursor by the same number of rows, so the cursor keeps its
        // height on the screen unless an end of the text stops either of them.
        if (kind == kNextPage || kind == kPreviousPage)
            ScrollRows(rows);
        if (row != from)
            MoveToRow(row, select);
        break;
    }
    }
    // Moves up and down have already set the cursor in MoveToRow and must keep desiredX_; the
    // others set it here and forget it.
    if (!vertical) {
        cursor_ = to;
        if (!select)
            anchor_ = cursor_;
        desiredX_ = -1;
    }
    EnsureCursorVisible();
    RestartBlink();
    viewport()->update();
    return true;
}

// The order of the tests matters. Select all, copy and movement come first because they also work
// on read-only text; MoveByKey does its work inside the condition, so its branch is empty. The
// read-only branch then catches whatever remains before any editing key is reached.
void ResultsView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (MoveByKey(event)) {
    } else if (readOnly_) {
        // Keys that would edit do nothing while the text is read only.
        if (!event->matches(QKeySequence::Cut) && !event->matches(QKeySequence::Paste) &&
            !event->matches(QKeySequence::Undo) && !event->matches(QKeySequence::Redo) &&
            event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete &&
            event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter &&
            !IsTypedText(event->text())) {
            // Keys that mean nothing here are passed on to the parent. The editing keys named
            // above are accepted without effect, so they do not turn into commands elsewhere.
            event->ignore();
            return;
        }
    } else if (event->matches(QKeySequence::Cut)) {
        Cut();
    } else if (event->matches(QKeySequence::Paste)) {
        Paste();
    } else if (event->matches(QKeySequence::Undo)) {
        Undo();
    } else if (event->matches(QKeySequence::Redo)) {
        Redo();
    } else if (event->matches(QKeySequence::DeleteEndOfWord) && !HasSelection()) {
        const QTextLayout& layout = Layout(cursor_.line);
        const int column = static_cast<int>(cursor_.column);
        // At the end of a line this joins the next one. On the last line NextLineStart gives the
        // cursor itself, and DeleteTo then does nothing.
        DeleteTo(column < layout.text().size()
                     ? TextPosition{cursor_.line,
                                    layout.nextCursorPosition(column, QTextLayout::SkipWords)}
                     : NextLineStart());
    } else if (event->matches(QKeySequence::DeleteStartOfWord) && !HasSelection()) {
        const QTextLayout& layout = Layout(cursor_.line);
        const int column = static_cast<int>(cursor_.column);
        DeleteTo(column > 0 ? TextPosition{cursor_.line, layout.previousCursorPosition(
                                                             column, QTextLayout::SkipWords)}
                 : cursor_.line > 0
                     ? TextPosition{cursor_.line - 1, document_.Line(cursor_.line - 1).size()}
                     : cursor_);
    } else if (event->key() == Qt::Key_Backspace) {
        // One character back, or the line joined to the one above.
        TextPosition back = cursor_;
        if (back.column > 0) {
            // A character outside the basic plane takes two columns, and both must go together or
            // half a pair would remain. With such a pair in columns 3 and 4 and the cursor at 5,
            // the target is 3. A combining accent is removed by itself, whereas Delete takes the
            // whole cluster.
            const QString line = document_.Line(back.line);
            --back.column;
            if (back.column > 0 && line.at(back.column).isLowSurrogate() &&
                line.at(back.column - 1).isHighSurrogate())
                --back.column;
        } else if (back.line > 0) {
            back = {back.line - 1, document_.Line(back.line - 1).size()};
        }
        DeleteTo(back);
    } else if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete) {
        const QTextLayout& layout = Layout(cursor_.line);
        const int column = static_cast<int>(cursor_.column);
        DeleteTo(column < layout.text().size()
                     ? TextPosition{cursor_.line, layout.nextCursorPosition(column)}
                     : NextLineStart());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Insert(QStringLiteral("\n"), false);
    } else if (IsTypedText(event->text()) &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Insert(event->text(), true);
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

void ResultsView::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text goes into the document, by the same route as typed keys.
    if (!readOnly_ && !event->commitString().isEmpty())
        Insert(event->commitString(), true);
    event->accept();
}

QVariant ResultsView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        return CursorRect();
    case Qt::ImSurroundingText:
        // The input method is given just the cursor's line, so the positions below are columns in
        // that line.
        return document_.Line(cursor_.line);
    case Qt::ImCursorPosition:
        return static_cast<int>(cursor_.column);
    case Qt::ImAnchorPosition:
        // An anchor on another line has no column in this text, so the cursor's own is given,
        // which reads as no selection.
        return static_cast<int>(anchor_.line == cursor_.line ? anchor_.column : cursor_.column);
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- mouse

void ResultsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const TextPosition at = PositionAt(event->position().toPoint());
    cursor_ = at;
    // With Shift held the old anchor stays, so the click extends the selection.
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = at;
    desiredX_ = -1;
    dragging_ = true;
    EnsureCursorVisible();
    RestartBlink();
    viewport()->update();
}

void ResultsView::DragTo(QPoint point) {
    // Kept for the timer, which repeats this call with the same point, so that scrolling goes on
    // while the mouse is held still outside the view.
    dragPoint_ = point;
    const int height = viewport()->height();
    if (point.y() < 0 || point.y() >= height) {
        // Started only when idle: starting it again on each mouse movement would keep putting off
        // the next tick.
        if (!dragScroll_.isActive())
            dragScroll_.start(50, this);
        ScrollRows(point.y() < 0 ? -1 : 1);
    } else {
        dragScroll_.stop();
    }
    // A point outside is brought to the nearest edge, so the selection reaches the row just
    // scrolled in.
    cursor_ = PositionAt({point.x(), std::clamp(point.y(), 0, std::max(0, height - 1))});
    desiredX_ = -1;
    viewport()->update();
}

void ResultsView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        DragTo(event->position().toPoint());
}

void ResultsView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        dragScroll_.stop();
    }
}

void ResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    SelectWordAt(PositionAt(event->position().toPoint()));
}

// Selects the piece between two word boundaries around the position. In "cut 8 tpi", column 7 goes
// back to 6 and on to 9, selecting "tpi". An empty line gives an empty selection.
void ResultsView::SelectWordAt(TextPosition position) {
    const QString line = document_.Line(position.line);
    qsizetype start = position.column;
    qsizetype end = position.column;
    if (!line.isEmpty()) {
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
        words.setPosition(position.column);
        // At the start of a word the position is kept; stepping back from there would take the
        // piece before it. At the end of a word it does step back, so that word is chosen.
        const bool atStart =
            words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem);
        if (!atStart)
            start = std::max<qsizetype>(0, words.toPreviousBoundary());
        words.setPosition(start);
        end = words.toNextBoundary();
        if (end < 0)
            end = line.size();
    }
    anchor_ = {position.line, start};
    cursor_ = {position.line, end};
    desiredX_ = -1;
    viewport()->update();
}

void ResultsView::wheelEvent(QWheelEvent* event) {
    // Rows as the system's wheel setting asks, in whole rows however finely the wheel turns.
    wheelRemainder_ += event->angleDelta().y();
    // Qt reports 120 for one notch, and finer wheels send less. Three turns of 50 add up to 150,
    // which scrolls one notch and keeps 30. The division rounds towards zero, so turning the other
    // way works alike.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0)
        ScrollRows(-static_cast<std::int64_t>(notches) * QApplication::wheelScrollLines());
    event->accept();
}

void ResultsView::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu](const QString& text, QKeySequence::StandardKey key, bool enabled,
                            auto&& run) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        // Text after a tab is shown in the menu's shortcut column. The keys themselves are handled
        // by keyPressEvent, so no second shortcut is registered.
        QAction* action = menu->addAction(shortcut.isEmpty() ? text : text + '\t' + shortcut);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, run);
    };
    const bool editable = !readOnly_;
    add(tr("&Undo"), QKeySequence::Undo, editable && document_.CanUndo(), [this] { Undo(); });
    add(tr("&Redo"), QKeySequence::Redo, editable && document_.CanRedo(), [this] { Redo(); });
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, editable && HasSelection(), [this] { Cut(); });
    add(tr("&Copy"), QKeySequence::Copy, HasSelection(), [this] { Copy(); });
    add(tr("&Paste"), QKeySequence::Paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { Paste(); });
    QAction* erase = menu->addAction(tr("Delete"));
    erase->setEnabled(editable && HasSelection());
    connect(erase, &QAction::triggered, this, &ResultsView::DeleteSelection);
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, true, [this] { SelectAll(); });
    // Returns at once while the menu stays open, which is why the menu is on the heap and deletes
    // itself when closed.
    menu->popup(event->globalPos());
}

// ---- focus, blink, painting

void ResultsView::focusInEvent(QFocusEvent* event) {
    RestartBlink();
    QAbstractScrollArea::focusInEvent(event);
}

void ResultsView::focusOutEvent(QFocusEvent* event) {
    blink_.stop();
    cursorShown_ = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void ResultsView::RestartBlink() {
    if (!hasFocus())
        return;
    // Shown at once, so that the cursor can be seen right after it moves and does not wait for the
    // next blink.
    cursorShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers both on and off, so 1000 ms switches every 500. A value below 2, such
    // as 0 for no blinking, leaves the cursor steadily visible.
    if (flash >= 2)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
    viewport()->update();
}

void ResultsView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        cursorShown_ = !cursorShown_;
        viewport()->update();
    } else if (event->timerId() == dragScroll_.timerId()) {
        if (dragging_)
            DragTo(dragPoint_);
        else
            dragScroll_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void ResultsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The wrapping depends on the width. A wider view may leave the top line with fewer rows, and
    // ScrollTo brings top_ back into range.
    ForgetLayouts();
    ScrollTo(top_);
}

void ResultsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Set before any line is laid out again, because Layout places its rows by this height.
        rowHeight_ = std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
        ForgetLayouts();
        ScrollTo(top_);
    }
    QAbstractScrollArea::changeEvent(event);
}

void ResultsView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    const int width = viewport()->width();
    const int height = viewport()->height();
    painter.setClipRect(QRect(0, static_cast<int>(FirstRowY()), width, height));

    const TextPosition selStart = std::min(cursor_, anchor_);
    const TextPosition selEnd = std::max(cursor_, anchor_);
    const bool showCursor = cursorShown_ && hasFocus() && !readOnly_;
    QTextCharFormat selected;
    selected.setBackground(colours.brush(QPalette::Highlight));
    selected.setForeground(colours.brush(QPalette::HighlightedText));

    // Whole lines are drawn, so painting starts above the view by the rows scrolled past: with
    // top_.row at 2 and rows of 17, y begins at -34.
    qreal y = FirstRowY() - top_.row * rowHeight_;
    for (std::int64_t line = top_.line; line < document_.LineCount() && y < height; ++line) {
        const QTextLayout& layout = Layout(line);
        const QPointF at(kMargin, y);
        QList<QTextLayout::FormatRange> selections;
        if (HasSelection() && line >= selStart.line && line <= selEnd.line) {
            const qsizetype from = line == selStart.line ? selStart.column : 0;
            const qsizetype to = line == selEnd.line ? selEnd.column : layout.text().size();
            if (to > from)
                selections.append({static_cast<int>(from), static_cast<int>(to - from), selected});
            if (line < selEnd.line) {
                // The selected line end, a space wide, so that selected empty lines show.
                const QTextLine last = layout.lineAt(layout.lineCount() - 1);
                const qreal x = kMargin + last.naturalTextWidth();
                painter.fillRect(QRectF(x, y + last.y(),
                                        painter.fontMetrics().horizontalAdvance(QLatin1Char(' ')),
                                        rowHeight_),
                                 colours.brush(QPalette::Highlight));
            }
        }
        layout.draw(&painter, at, selections);
        if (showCursor && line == cursor_.line)
            layout.drawCursor(&painter, at, static_cast<int>(cursor_.column), 1);
        y += RowsOf(line) * rowHeight_;
    }

    if (runCount_) {
        // The count is drawn last, over the text in the bottom right corner, and the clip set for
        // the text no longer applies. %L1 groups the digits as the locale does.
        painter.setClipping(false);
        const QString text = tr("%L1 lines").arg(*runCount_);
        const QRect box =
            painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2).translated(0, 0);
        const QRect placed(width - box.width() - 2, height - box.height() - 2, box.width(),
                           box.height());
        painter.fillRect(placed, colours.brush(QPalette::Highlight));
        painter.setPen(colours.color(QPalette::HighlightedText));
        painter.drawText(placed, Qt::AlignCenter, text);
    }
}

} // namespace morrick
