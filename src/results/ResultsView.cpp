// The results area's control: its state, the edits made through it, the cursor's blink and the
// wheel. Keys, layout and painting, and selection with the clipboard each have a file of their
// own (ResultsViewKeys.cpp, ResultsViewLayout.cpp, ResultsViewSelection.cpp).
#include "ResultsView.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace morrick {

// User edits and direct changes to the document reach the screen by different routes. An edit
// passes the ends of the selection, in text order, to the document, and Edited then takes the
// position that comes back, drops the laid-out lines, places the cursor, scrolls, and tells screen
// readers. Code that changes the document itself calls TextReplaced or LinesAppended afterwards.
// The blink and the scrolling during a drag run on two timers that share timerEvent.
ResultsView::ResultsView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateRowHeight();
    SyncScrollBar();
}

ResultsView::~ResultsView() = default;

void ResultsView::TextReplaced() {
    ForgetLayouts();
    cursor_ = anchor_ = {};
    desiredX_ = -1;
    top_ = {};
    SyncScrollBar();
    viewport()->update();
}

void ResultsView::LinesAppended() {
    SyncScrollBar();
    viewport()->update();
}

void ResultsView::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

void ResultsView::ShowRunCount(std::optional<std::int64_t> lines, const QString& runToolTip) {
    // Only the first call of a run saves the area's own tip; on later calls toolTip() already
    // returns the run's.
    if (lines && !runCount_)
        ownToolTip_ = toolTip();
    const QString tip = lines ? runToolTip : ownToolTip_;
    if (lines || runCount_)
        setToolTip(tip);
    // A tip already up follows the count.
    if (QToolTip::isVisible() && underMouse())
        QToolTip::showText(QCursor::pos(), tip, this);
    // Set last, because the tests above need to know whether a count was shown before this call.
    runCount_ = lines;
    viewport()->update();
}

// ---- screen readers

void ResultsView::ShowPosition(TextPosition position) {
    const Row row = RowOf(document_.Clamped(position));
    if (!RowsDownTo(row))
        ScrollTo(row);
}

void ResultsView::AnnounceText() {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent counted(this, QAccessible::DescriptionChanged); // the count of lines
    QAccessible::updateAccessibility(&counted);
    // No more lines than fit in the view, so a listing of millions is not copied into one string.
    const std::int64_t lines = std::min<std::int64_t>(RowsShown(), document_.LineCount());
    QAccessibleTextInsertEvent inserted(
        this, 0, document_.Text({}, {lines - 1, document_.Line(lines - 1).size()}));
    QAccessible::updateAccessibility(&inserted);
}

void ResultsView::CursorMoved() {
    if (!QAccessible::isActive())
        return;
    // Offsets are 64-bit but the events take an int, so one past INT_MAX is held there rather than
    // wrapping to a negative number.
    const int at = static_cast<int>(std::min<std::int64_t>(document_.OffsetOf(cursor_), INT_MAX));
    if (HasSelection()) {
        const int anchor =
            static_cast<int>(std::min<std::int64_t>(document_.OffsetOf(anchor_), INT_MAX));
        QAccessibleTextSelectionEvent selected(this, std::min(at, anchor), std::max(at, anchor));
        selected.setCursorPosition(at);
        QAccessible::updateAccessibility(&selected);
    }
    QAccessibleTextCursorEvent moved(this, at);
    QAccessible::updateAccessibility(&moved);
}

// ---- editing

void ResultsView::Edited(TextPosition cursor) {
    // Layouts are kept by line number and an edit can renumber lines, so they go before any row is
    // measured below.
    ForgetLayouts();
    cursor_ = anchor_ = document_.Clamped(cursor);
    desiredX_ = -1;
    ScrollTo(top_); // the text may have become shorter
    EnsureCursorVisible();
    RestartBlink();
    CursorMoved();
    viewport()->update();
}

void ResultsView::Insert(const QString& text, bool typing) {
    if (readOnly_)
        return;
    // The cursor may stand before the anchor, hence min and max. Typing over a selection is not
    // passed as typing, so it does not join the undo step of earlier typing.
    Edited(document_.Replace(std::min(cursor_, anchor_), std::max(cursor_, anchor_), text,
                             typing && !HasSelection()));
}

void ResultsView::DeleteTo(TextPosition other) {
    if (readOnly_)
        return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    // Backspace at the very start of the text arrives here with nothing to delete; an empty edit
    // would still reach the document.
    if (other == cursor_)
        return;
    Edited(document_.Replace(std::min(cursor_, other), std::max(cursor_, other), QString()));
}

void ResultsView::Undo() {
    if (readOnly_)
        return;
    if (const auto cursor = document_.Undo())
        Edited(*cursor);
}

void ResultsView::Redo() {
    if (readOnly_)
        return;
    if (const auto cursor = document_.Redo())
        Edited(*cursor);
}

// ---- wheel, focus and the cursor's blink

void ResultsView::wheelEvent(QWheelEvent* event) {
    // Rows as the system's wheel setting asks, in whole rows however finely the wheel turns.
    wheelRemainder_ += event->angleDelta().y();
    // Three turns of 50 add up to 150: one notch, with 30 carried over. Division truncates toward
    // zero, so turning the other way works alike.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0)
        ScrollRows(-static_cast<std::int64_t>(notches) * QApplication::wheelScrollLines());
    event->accept();
}

void ResultsView::focusInEvent(QFocusEvent* event) {
    RestartBlink();
    QAbstractScrollArea::focusInEvent(event);
}

void ResultsView::focusOutEvent(QFocusEvent* event) {
    // The timer may stop while the cursor is lit, so it is hidden explicitly.
    blink_.stop();
    cursorShown_ = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void ResultsView::RestartBlink() {
    if (!hasFocus())
        return;
    cursorShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers on and off together, so 1000 ms toggles every 500. Below 2 the half
    // would be zero, and the cursor stays lit instead.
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

} // namespace morrick
