/*
 * Presents the results text to Qt's accessibility layer as one long string addressed by int
 * offsets in UTF-16 units. Calls coming in turn an offset into a line and column with the
 * document's PositionOf, and answers go back through OffsetOf and ToInt. Caret, selection and text
 * stay in the view and its document, so nothing is cached here and each call reads their present
 * state. The reading calls (at, before and after an offset) share UnitAt, which finds the bounds
 * of a unit, and Piece, which fetches its text. A small separate widget speaks short messages by
 * being shown afresh.
 */
#include "ResultsAccessible.h"

#include "ResultsView.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace morrick {

namespace {

// A text this long or shorter is also given whole as the value; a longer one only through the
// text interface, a piece at a time.
constexpr std::int64_t kWholeValueAtMost = 1 << 20;

// Qt's text interface counts in int while the document counts in 64 bits, so a larger offset stops
// at the top of the range: 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative
// number.
int ToInt(std::int64_t offset) {
    return static_cast<int>(std::min<std::int64_t>(offset, std::numeric_limits<int>::max()));
}

} // namespace

ResultsAccessible::ResultsAccessible(ResultsView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface* ResultsAccessible::Factory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ResultsView*>(object))
        return new ResultsAccessible(view);
    if (auto* announcement = qobject_cast<Announcement*>(object))
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    // Null leaves any other object to the other factories and to Qt's own interfaces.
    return nullptr;
}

ResultsView* ResultsAccessible::View() const {
    // The cast holds because the constructor accepts nothing but a ResultsView.
    return static_cast<ResultsView*>(widget());
}

void* ResultsAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The text interface is a second base class, so the pointer must be converted here, before it
    // becomes void*; the base class knows nothing of it.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ResultsAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = View()->IsReadOnly();
    state.editable = !View()->IsReadOnly();
    return state;
}

QString ResultsAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Description) {
        // How many lines the area holds, then its hint.
        const ResultsDocument& document = View()->Document();
        const std::int64_t lines = document.IsEmpty() ? 0 : document.LineCount();
        const QString count = lines == 0   ? QString("No lines.")
                              : lines == 1 ? QString("1 line.")
                                           : QString("%L1 lines.").arg(lines);
        const QString hint = QAccessibleWidget::text(type).trimmed();
        return hint.isEmpty() ? count : count + ' ' + hint;
    }
    if (type != QAccessible::Value)
        return QAccessibleWidget::text(type);
    const ResultsDocument& document = View()->Document();
    // The cheap line test comes first: each line after the first adds at least a line feed, so a
    // text with too many lines is turned down without its characters being counted.
    if (document.LineCount() > kWholeValueAtMost || document.CharacterCount() > kWholeValueAtMost)
        return {};
    return document.Text();
}

// ---- caret and selection

void ResultsAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const ResultsView* view = View();
    // There is at most one selection, index 0; any other index, or no selection, reports 0 to 0.
    // The cursor may lie before the anchor, so the two are put in order below.
    if (selectionIndex != 0 || !view->HasSelection())
        return;
    const ResultsDocument& document = view->Document();
    *startOffset = ToInt(document.OffsetOf(std::min(view->Cursor(), view->Anchor())));
    *endOffset = ToInt(document.OffsetOf(std::max(view->Cursor(), view->Anchor())));
}

int ResultsAccessible::selectionCount() const {
    return View()->HasSelection() ? 1 : 0;
}

void ResultsAccessible::addSelection(int startOffset, int endOffset) {
    // With room for one selection only, adding one replaces the present one.
    setSelection(0, startOffset, endOffset);
}

void ResultsAccessible::removeSelection(int selectionIndex) {
    // Setting the cursor where it already stands, without extending, drops the selection and
    // leaves the caret in place.
    if (selectionIndex == 0)
        View()->SetCursor(View()->Cursor());
}

void ResultsAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const ResultsDocument& document = View()->Document();
    // The order matters: the first call sets the anchor, the second extends from it, so the caret
    // ends at endOffset even when that is the smaller. PositionOf brings offsets outside the text
    // to its nearest end.
    View()->SetCursor(document.PositionOf(startOffset));
    View()->SetCursor(document.PositionOf(endOffset), true);
}

int ResultsAccessible::cursorPosition() const {
    return ToInt(View()->Document().OffsetOf(View()->Cursor()));
}

void ResultsAccessible::setCursorPosition(int position) {
    View()->SetCursor(View()->Document().PositionOf(position));
}

// ---- text

QString ResultsAccessible::text(int startOffset, int endOffset) const {
    const ResultsDocument& document = View()->Document();
    return document.Text(document.PositionOf(startOffset), document.PositionOf(endOffset));
}

int ResultsAccessible::characterCount() const {
    // The first call on a long listing makes and counts the whole text; the document keeps the
    // offsets of the blocks it has counted, which makes later calls cheaper.
    return ToInt(View()->Document().CharacterCount());
}

// A line of the text is a result, however many rows it wraps into: screen readers read the
// listing a result at a time. Sentences and paragraphs are lines too; words and characters are
// found within the line.
std::pair<int, int> ResultsAccessible::UnitAt(int offset,
                                              QAccessible::TextBoundaryType boundaryType) const {
    const ResultsDocument& document = View()->Document();
    const int count = characterCount();
    // The offset equal to count is valid, being the caret's place after the last character;
    // anything outside the range is read as that place too.
    if (offset < 0 || offset > count)
        offset = count;
    const TextPosition at = document.PositionOf(offset);
    const int lineStart = offset - static_cast<int>(at.column);
    const QString line = document.Line(at.line);
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        return {offset, std::min(offset + 1, count)};
    case QAccessible::WordBoundary: {
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
        words.setPosition(at.column);
        qsizetype start = at.column;
        // Inside a word, or at the line's end where no word starts, step back to the word's start.
        // In "cat dog" columns 5 and 7 both give 4 to 7, while column 3 is a boundary and gives
        // the space, 3 to 4. On an empty line the finder returns -1 both ways, and the unit
        // becomes empty.
        if (!words.isAtBoundary() || at.column == line.size())
            start = std::max<qsizetype>(0, words.toPreviousBoundary());
        words.setPosition(start);
        qsizetype end = words.toNextBoundary();
        if (end < 0)
            end = line.size();
        return {lineStart + static_cast<int>(start), lineStart + static_cast<int>(end)};
    }
    case QAccessible::NoBoundary:
        return {0, count};
    default: // sentence, paragraph, line
        return {lineStart, lineStart + static_cast<int>(line.size())};
    }
}

QString ResultsAccessible::Piece(std::pair<int, int> unit, int* startOffset, int* endOffset) const {
    *startOffset = unit.first;
    *endOffset = unit.second;
    return text(unit.first, unit.second);
}

QString ResultsAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return Piece(UnitAt(offset, boundaryType), startOffset, endOffset);
}

QString ResultsAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    const std::pair<int, int> at = UnitAt(offset, boundaryType);
    if (at.first == 0 || boundaryType == QAccessible::NoBoundary)
        return Piece({0, 0}, startOffset, endOffset);
    // The unit ending where this one starts (for a line: the one above, before its line feed).
    return Piece(UnitAt(at.first - 1, boundaryType), startOffset, endOffset);
}

QString ResultsAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    const int count = characterCount();
    const std::pair<int, int> at = UnitAt(offset, boundaryType);
    // A line's unit ends before its line feed: the next one starts after it.
    const bool line =
        boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::WordBoundary;
    // In "ab\ncde" the line at offset 0 ends at 2, so the next is looked up at 3, past the line
    // feed.
    const int next = at.second + (line ? 1 : 0);
    if (at.second >= count || next > count || boundaryType == QAccessible::NoBoundary)
        return Piece({count, count}, startOffset, endOffset);
    return Piece(UnitAt(next, boundaryType), startOffset, endOffset);
}

// ---- geometry

QRect ResultsAccessible::characterRect(int offset) const {
    const ResultsView* view = View();
    const QRect rect = view->CharacterRect(view->Document().PositionOf(offset));
    // An empty rectangle is returned as a null one, before it could be given a place on the
    // screen.
    if (rect.isEmpty())
        return {};
    return QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ResultsAccessible::offsetAtPoint(const QPoint& point) const {
    const ResultsView* view = View();
    const QPoint at = view->viewport()->mapFromGlobal(point);
    // The point arrives in screen coordinates; outside the visible viewport no character is there,
    // which -1 tells.
    if (!view->viewport()->rect().contains(at))
        return -1;
    return ToInt(view->Document().OffsetOf(view->PositionAtPoint(at)));
}

void ResultsAccessible::scrollToSubstring(int startIndex, int) {
    View()->ShowPosition(View()->Document().PositionOf(startIndex));
}

QString ResultsAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    // The whole text is one run without attributes.
    return {};
}

} // namespace morrick

namespace morrick {

Announcement::Announcement(QWidget* window) : QWidget(window) {
    setObjectName("announcement");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    hide();
}

// Screen readers speak a notification as it starts to show.
void Announcement::Say(const QString& text) {
    // Showing a widget that is already visible does nothing, so it is hidden first; the name is
    // set before it shows, ready to be read at that moment.
    hide();
    setAccessibleName(text);
    show();
}

} // namespace morrick
