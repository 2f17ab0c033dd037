// The results area's selection and clipboard: the cursor and its anchor set by the mouse and
// by the program, copy, cut and paste, and the context menu.
#include "ResultsView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace morrick {

// Clamps the position into the document, so callers may pass one past its end. With keepAnchor the
// anchor stays and the selection stretches from it to the new cursor; without it the two meet and
// nothing stays selected. The cursor is stored first because EnsureCursorVisible scrolls by it.
void ResultsView::SetCursor(TextPosition position, bool keepAnchor) {
    cursor_ = document_.Clamped(position);
    if (!keepAnchor)
        anchor_ = cursor_;
    desiredX_ = -1;
    EnsureCursorVisible();
    RestartBlink();
    CursorMoved();
    viewport()->update();
}

// The cursor lies before the anchor after a backward selection, so min and max put the two ends in
// document order.
QString ResultsView::SelectedText() const {
    return document_.Text(std::min(cursor_, anchor_), std::max(cursor_, anchor_));
}

// The cursor goes to the document's end without EnsureCursorVisible, which SetCursor would call to
// scroll there.
void ResultsView::SelectAll() {
    anchor_ = {};
    cursor_ = document_.End();
    desiredX_ = -1;
    CursorMoved();
    viewport()->update();
}

void ResultsView::Copy() {
    // With nothing selected the clipboard keeps what it had.
    if (!HasSelection())
        return;
    // As UTF-8 bytes, shared by both names of plain text: half the memory of a QString for a
    // selection of millions of lines.
    const QByteArray text = document_.Utf8(std::min(cursor_, anchor_), std::max(cursor_, anchor_));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), text);
    data->setData(QStringLiteral("text/plain;charset=utf-8"), text);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void ResultsView::Cut() {
    if (readOnly_ || !HasSelection())
        return;
    // Copy comes first, as it reads the text that DeleteSelection removes.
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

// Deleting is inserting an empty text over the selection, so it goes through Insert just as Paste
// does.
void ResultsView::DeleteSelection() {
    if (!readOnly_ && HasSelection())
        Insert(QString(), false);
}

// ---- mouse

void ResultsView::mousePressEvent(QMouseEvent* event) {
    // Other buttons leave cursor and anchor alone, so a right click keeps the selection for the
    // context menu.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const TextPosition at = PositionAt(event->position().toPoint());
    cursor_ = at;
    // A click at column 3 and then a Shift-click at column 9 select columns 3 to 9.
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = at;
    desiredX_ = -1;
    dragging_ = true;
    EnsureCursorVisible();
    RestartBlink();
    CursorMoved();
    viewport()->update();
}

// A drag above or below the view scrolls it, a row at a time while the mouse stays there.
void ResultsView::DragTo(QPoint point) {
    dragPoint_ = point;
    const int height = viewport()->height();
    if (point.y() < 0 || point.y() >= height) {
        // Starting a running timer again would put off its next tick, so steady mouse moves could
        // hold the scrolling back.
        if (!dragScroll_.isActive())
            dragScroll_.start(50, this);
        // Scrolls before PositionAt below, which reads the row from the view's new top.
        ScrollRows(point.y() < 0 ? -1 : 1);
    } else {
        dragScroll_.stop();
    }
    // Held inside the view: at a height of 200, a y of -30 becomes 0 and 250 becomes 199. The
    // inner max keeps the bounds in order when the height is 0.
    cursor_ = PositionAt({point.x(), std::clamp(point.y(), 0, std::max(0, height - 1))});
    desiredX_ = -1;
    CursorMoved();
    viewport()->update();
}

void ResultsView::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the held ones are asked; a double click does not set
    // dragging_, so moving after it leaves the word selected.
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

// In "foo bar", column 5 steps back to 4 and on to 7, selecting "bar". Column 4 already starts a
// word and stays. Column 3 only ends one, so it steps back to 0 and selects "foo". An empty line
// gives an empty selection.
void ResultsView::SelectWordAt(TextPosition position) {
    const QString line = document_.Line(position.line);
    qsizetype start = position.column;
    qsizetype end = position.column;
    if (!line.isEmpty()) {
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
        words.setPosition(position.column);
        const bool atStart =
            words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem);
        // The finder returns -1 when no boundary lies before, as at column 0 of a line that begins
        // with a space.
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
    CursorMoved();
    viewport()->update();
}

// ---- context menu

void ResultsView::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu must outlive this function and deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu](const QString& text, QKeySequence::StandardKey key, bool enabled,
                            auto&& run) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        // QMenu shows what follows the tab as the shortcut; it is text only, and no key is bound
        // to the action.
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
    if (menuExtension_) {
        menu->addSeparator();
        const bool fromMouse = event->reason() == QContextMenuEvent::Mouse;
        // A menu opened from the keyboard has no meaningful mouse point, so the cursor's position
        // is passed instead.
        menuExtension_(*menu, fromMouse ? PositionAt(event->pos()) : cursor_);
    }
    menu->popup(event->globalPos());
}

} // namespace morrick
