// The results area's keys: cursor movement and selection, and the edits typed into it.
#include "ResultsView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace morrick {

namespace {

bool IsTypedText(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isPrint() && c != QLatin1Char('\t'))
            return false;
    return true;
}

// A key that would change the text: taken, and ignored, while the area is read only.
bool IsEditingKey(const QKeyEvent* key) {
    return key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
           key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
           key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || IsTypedText(key->text());
}

} // namespace

bool ResultsView::event(QEvent* event) {
    // The editing keys belong to the area, not to a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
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

void ResultsView::keyPressEvent(QKeyEvent* event) {
    bool taken = true;
    if (event->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10))
        OpenMenuByKeyboard();
    else if (event->matches(QKeySequence::SelectAll))
        SelectAll();
    else if (event->matches(QKeySequence::Copy))
        Copy();
    else if (MoveByKey(event))
        ;
    else if (readOnly_)
        taken = IsEditingKey(event); // does nothing while the text is read only
    else
        taken = EditByKey(event);
    if (taken)
        event->accept();
    else
        event->ignore();
}

// The context menu at the cursor, as the menu key opens it; sent as an event, so that whatever
// holds the menu back (a calculation under way) holds this one back too.
void ResultsView::OpenMenuByKeyboard() {
    QRect at = CursorRect();
    if (at.isEmpty())
        at = viewport()->rect();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at.center(),
                           viewport()->mapToGlobal(at.center()));
    QCoreApplication::sendEvent(viewport(), &menu);
}

// ---- movement

std::optional<ResultsView::KeyMove> ResultsView::MoveOfKey(const QKeyEvent* event) {
    using K = QKeySequence;
    struct Entry {
        K::StandardKey move;
        K::StandardKey select;
        Move kind;
    };
    static const Entry kEntries[] = {
        {K::MoveToNextChar, K::SelectNextChar, Move::kNextChar},
        {K::MoveToPreviousChar, K::SelectPreviousChar, Move::kPreviousChar},
        {K::MoveToNextWord, K::SelectNextWord, Move::kNextWord},
        {K::MoveToPreviousWord, K::SelectPreviousWord, Move::kPreviousWord},
        {K::MoveToNextLine, K::SelectNextLine, Move::kNextRow},
        {K::MoveToPreviousLine, K::SelectPreviousLine, Move::kPreviousRow},
        {K::MoveToStartOfLine, K::SelectStartOfLine, Move::kRowStart},
        {K::MoveToEndOfLine, K::SelectEndOfLine, Move::kRowEnd},
        {K::MoveToStartOfBlock, K::SelectStartOfBlock, Move::kLineStart},
        {K::MoveToEndOfBlock, K::SelectEndOfBlock, Move::kLineEnd},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, Move::kDocumentStart},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, Move::kDocumentEnd},
        {K::MoveToNextPage, K::SelectNextPage, Move::kNextPage},
        {K::MoveToPreviousPage, K::SelectPreviousPage, Move::kPreviousPage},
    };
    for (const Entry& entry : kEntries) {
        if (event->matches(entry.move))
            return KeyMove{entry.kind, false};
        if (event->matches(entry.select))
            return KeyMove{entry.kind, true};
    }
    return std::nullopt;
}

// Cursor movement and selection by key; false when the key is no movement.
bool ResultsView::MoveByKey(QKeyEvent* event) {
    const std::optional<KeyMove> key = MoveOfKey(event);
    if (!key)
        return false;
    switch (key->move) {
    case Move::kNextRow:
    case Move::kPreviousRow:
    case Move::kNextPage:
    case Move::kPreviousPage:
        MoveVertically(key->move, key->select);
        break;
    default:
        cursor_ = MovedAlongText(key->move);
        if (!key->select)
            anchor_ = cursor_;
        desiredX_ = -1;
        break;
    }
    EnsureCursorVisible();
    RestartBlink();
    CursorMoved();
    viewport()->update();
    return true;
}

// Where a movement along the text (not up or down) takes the cursor.
TextPosition ResultsView::MovedAlongText(Move move) const {
    const QTextLayout& layout = Layout(cursor_.line);
    switch (move) {
    case Move::kNextChar:
        return NextPosition(QTextLayout::SkipCharacters);
    case Move::kNextWord:
        return NextPosition(QTextLayout::SkipWords);
    case Move::kPreviousChar:
        return PreviousPosition(QTextLayout::SkipCharacters);
    case Move::kPreviousWord:
        return PreviousPosition(QTextLayout::SkipWords);
    case Move::kRowStart:
    case Move::kRowEnd: {
        const int row = RowOf(cursor_).row;
        const QTextLine textLine = layout.lineAt(row);
        if (move == Move::kRowStart)
            return {cursor_.line, textLine.textStart()};
        // The end of a wrapped row is before the space it breaks at, so that the cursor stays
        // on the row.
        const bool wrapped = row + 1 < layout.lineCount();
        return {cursor_.line, textLine.textStart() + textLine.textLength() - (wrapped ? 1 : 0)};
    }
    case Move::kLineStart:
        return {cursor_.line, 0};
    case Move::kLineEnd:
        return {cursor_.line, layout.text().size()};
    case Move::kDocumentStart:
        return {};
    case Move::kDocumentEnd:
        return document_.End();
    default:
        return cursor_;
    }
}

// Up, down and the page keys keep the column the cursor had, in pixels, across short rows.
void ResultsView::MoveVertically(Move move, bool select) {
    const Row from = RowOf(cursor_);
    if (desiredX_ < 0) {
        const QTextLine textLine = Layout(cursor_.line).lineAt(from.row);
        desiredX_ = textLine.isValid() ? textLine.cursorToX(static_cast<int>(cursor_.column)) : 0;
    }
    const bool page = move == Move::kNextPage || move == Move::kPreviousPage;
    const std::int64_t rows = page ? RowsShown() : 1;
    const std::int64_t down = move == Move::kNextRow || move == Move::kNextPage ? rows : -rows;
    const Row row = Advance(from, down);
    if (page)
        ScrollRows(down);
    if (row != from)
        MoveToRow(row, select);
}

void ResultsView::MoveToRow(Row row, bool keepAnchor) {
    const QTextLayout& layout = Layout(row.line);
    const QTextLine textLine = layout.lineAt(row.row);
    int column = textLine.xToCursor(desiredX_);
    if (row.row + 1 < layout.lineCount() && column >= textLine.textStart() + textLine.textLength())
        column = textLine.textStart() + textLine.textLength() - 1;
    cursor_ = {row.line, column};
    if (!keepAnchor)
        anchor_ = cursor_;
}

// After the character or word at the cursor; at the end of a line, the start of the next.
TextPosition ResultsView::NextPosition(QTextLayout::CursorMode mode) const {
    const QTextLayout& layout = Layout(cursor_.line);
    const int column = static_cast<int>(cursor_.column);
    if (column < layout.text().size())
        return {cursor_.line, layout.nextCursorPosition(column, mode)};
    return cursor_.line + 1 < document_.LineCount() ? TextPosition{cursor_.line + 1, 0} : cursor_;
}

// Before the character or word at the cursor; at the start of a line, the end of the previous.
TextPosition ResultsView::PreviousPosition(QTextLayout::CursorMode mode) const {
    const int column = static_cast<int>(cursor_.column);
    if (column > 0)
        return {cursor_.line, Layout(cursor_.line).previousCursorPosition(column, mode)};
    if (cursor_.line == 0)
        return cursor_;
    return {cursor_.line - 1, document_.Line(cursor_.line - 1).size()};
}

// ---- edits

// Backspace takes one character (a surrogate pair whole), not a whole cluster, or joins the
// line to the one above.
TextPosition ResultsView::CharacterBefore() const {
    TextPosition back = cursor_;
    if (back.column > 0) {
        const QString line = document_.Line(back.line);
        --back.column;
        if (back.column > 0 && line.at(back.column).isLowSurrogate() &&
            line.at(back.column - 1).isHighSurrogate())
            --back.column;
    } else if (back.line > 0) {
        back = {back.line - 1, document_.Line(back.line - 1).size()};
    }
    return back;
}

// An editing key of a writable area; false when the key is none.
bool ResultsView::EditByKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cut))
        Cut();
    else if (event->matches(QKeySequence::Paste))
        Paste();
    else if (event->matches(QKeySequence::Undo))
        Undo();
    else if (event->matches(QKeySequence::Redo))
        Redo();
    else if (event->matches(QKeySequence::DeleteEndOfWord) && !HasSelection())
        DeleteTo(NextPosition(QTextLayout::SkipWords));
    else if (event->matches(QKeySequence::DeleteStartOfWord) && !HasSelection())
        DeleteTo(PreviousPosition(QTextLayout::SkipWords));
    else if (event->key() == Qt::Key_Backspace)
        DeleteTo(CharacterBefore());
    else if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete)
        DeleteTo(NextPosition(QTextLayout::SkipCharacters));
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Insert(QStringLiteral("\n"), false);
    else if (IsTypedText(event->text()) &&
             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        Insert(event->text(), true);
    else
        return false;
    return true;
}

// ---- input methods

void ResultsView::inputMethodEvent(QInputMethodEvent* event) {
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
        return document_.Line(cursor_.line);
    case Qt::ImCursorPosition:
        return static_cast<int>(cursor_.column);
    case Qt::ImAnchorPosition:
        return static_cast<int>(anchor_.line == cursor_.line ? anchor_.column : cursor_.column);
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace morrick
