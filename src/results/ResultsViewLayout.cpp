// The results area's layout and painting: only the lines on screen are laid out, in rows of the
// font's height, and the place shown is a line and a wrapped row of it.
#include "ResultsView.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace morrick {

namespace {

// Layouts kept for lines recently shown; more are dropped and made again when needed.
constexpr qsizetype kLayoutsKept = 2000;

} // namespace

// Rows stand the font's height apart, ascent and descent with no leading, unless fewer than the
// rows wanted would fit: then the pitch is what fits them, but never less than the letters'
// own height. Fonts differ a lot in the room they ask for above and below their letters (at
// 8 point DejaVu Sans asks 13 pixels, Nimbus Sans 16 for letters of the same size), so the
// 217 pixels of the results area hold its sixteen rows with any of them.
void ResultsView::UpdateRowHeight() {
    const QFontMetricsF metrics(font());
    const int fontHeight = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    int pitch = fontHeight;
    if (rowsWanted_ > 0) {
        const int fitting = (viewport()->height() - kMargin) / rowsWanted_;
        const int letters = static_cast<int>(std::ceil(metrics.capHeight() + metrics.descent()));
        pitch = std::clamp(fitting, std::max(1, letters), fontHeight);
    }
    rowShift_ = pitch < metrics.height() ? (metrics.height() - pitch) / 2 : 0;
    if (pitch == rowHeight_)
        return;
    rowHeight_ = pitch;
    ForgetLayouts();
}

void ResultsView::SetRowsWanted(int rows) {
    rowsWanted_ = rows;
    UpdateRowHeight();
    ScrollTo(top_);
}

const QTextLayout& ResultsView::Layout(std::int64_t line) const {
    if (const auto found = layouts_.constFind(line); found != layouts_.constEnd())
        return **found;
    if (layouts_.size() >= kLayoutsKept)
        layouts_.clear();
    auto layout = std::make_shared<QTextLayout>(document_.Line(line), font(), viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout->createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(width);
        textLine.setPosition(QPointF(0, row * rowHeight_ - rowShift_));
    }
    layout->endLayout();
    return *layouts_.insert(line, std::move(layout)).value();
}

void ResultsView::ForgetLayouts() {
    layouts_.clear();
}

int ResultsView::RowsOf(std::int64_t line) const {
    return std::max(1, Layout(line).lineCount());
}

ResultsView::Row ResultsView::RowOf(TextPosition position) const {
    const QTextLine textLine = Layout(position.line)
                                   .lineForTextPosition(static_cast<int>(std::min<qsizetype>(
                                       position.column, std::numeric_limits<int>::max())));
    return {position.line, textLine.isValid() ? textLine.lineNumber() : 0};
}

// The row a number of rows further down (or up, when negative), stopping at either end.
ResultsView::Row ResultsView::Advance(Row from, std::int64_t rows) const {
    const std::int64_t lines = document_.LineCount();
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
    return std::max(1, (viewport()->height() - kMargin) / rowHeight_);
}

// The lowest the view goes: the last row at the bottom.
ResultsView::Row ResultsView::LastTop() const {
    const std::int64_t last = document_.LineCount() - 1;
    return Advance({last, RowsOf(last) - 1}, -(RowsShown() - 1));
}

// The document's top margin shows only when the view is at the start.
qreal ResultsView::FirstRowY() const {
    return top_ == Row{} ? kMargin : 0;
}

// Rows from the top of the view down to a row, counted no further than the view reaches;
// nothing when the row is above the view or below it.
std::optional<int> ResultsView::RowsDownTo(Row row) const {
    if (row < top_)
        return std::nullopt;
    const int shown = RowsShown();
    if (row.line - top_.line >= shown)
        return std::nullopt;
    int rowsDown = 0;
    for (Row r = top_; r < row; r = Advance(r, 1))
        if (++rowsDown >= shown)
            return std::nullopt;
    return rowsDown;
}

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

// Where a position is drawn, in the viewport: a character's box (or the cursor's line, one
// pixel wide, at its left); empty when the position is not on screen.
QRect ResultsView::PositionRect(TextPosition position, bool wholeCharacter) const {
    const Row row = RowOf(position);
    const std::optional<int> rowsDown = RowsDownTo(row);
    if (!rowsDown)
        return {};
    const QTextLine textLine = Layout(position.line).lineAt(row.row);
    const int column = static_cast<int>(position.column);
    const qreal x = textLine.isValid() ? textLine.cursorToX(column) : 0;
    int width = 1;
    if (wholeCharacter && textLine.isValid() &&
        column < textLine.textStart() + textLine.textLength())
        width = std::max(1, static_cast<int>(std::ceil(textLine.cursorToX(column + 1) - x)));
    return QRect(static_cast<int>(x) + kMargin,
                 static_cast<int>(FirstRowY()) + *rowsDown * rowHeight_, width, rowHeight_);
}

QRect ResultsView::CursorRect() const {
    return PositionRect(cursor_, false);
}

// ---- scrolling

void ResultsView::ScrollTo(Row top) {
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
    if (row < top_)
        ScrollTo(row);
    else if (!RowsDownTo(row))
        ScrollTo(Advance(row, -(RowsShown() - 1)));
}

void ResultsView::SyncScrollBar() {
    syncingBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    const std::int64_t last = document_.LineCount() - 1;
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
    if (line != top_.line)
        ScrollTo({line, 0});
}

void ResultsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    ForgetLayouts();
    UpdateRowHeight();
    ScrollTo(top_);
}

void ResultsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        ForgetLayouts();
        UpdateRowHeight();
        ScrollTo(top_);
    }
    QAbstractScrollArea::changeEvent(event);
}

// ---- painting

void ResultsView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    const int height = viewport()->height();
    painter.setClipRect(QRect(0, static_cast<int>(FirstRowY()), viewport()->width(), height));

    const bool showCursor = cursorShown_ && hasFocus() && !readOnly_;
    qreal y = FirstRowY() - top_.row * rowHeight_;
    for (std::int64_t line = top_.line; line < document_.LineCount() && y < height; ++line) {
        const QTextLayout& layout = Layout(line);
        const QPointF at(kMargin, y);
        layout.draw(&painter, at, PaintSelection(painter, line, y));
        if (showCursor && line == cursor_.line)
            layout.drawCursor(&painter, at, static_cast<int>(cursor_.column), 1);
        y += RowsOf(line) * rowHeight_;
    }
    if (runCount_)
        PaintRunCount(painter);
}

// The selected part of a line as the layout draws it; a selected line end is painted here, a
// space wide, so that selected empty lines show.
QList<QTextLayout::FormatRange> ResultsView::PaintSelection(QPainter& painter, std::int64_t line,
                                                            qreal y) const {
    const TextPosition start = std::min(cursor_, anchor_);
    const TextPosition end = std::max(cursor_, anchor_);
    if (!HasSelection() || line < start.line || line > end.line)
        return {};
    const QPalette& colours = palette();
    const QTextLayout& layout = Layout(line);
    QList<QTextLayout::FormatRange> selections;
    const qsizetype from = line == start.line ? start.column : 0;
    const qsizetype to = line == end.line ? end.column : layout.text().size();
    if (to > from) {
        QTextCharFormat selected;
        selected.setBackground(colours.brush(QPalette::Highlight));
        selected.setForeground(colours.brush(QPalette::HighlightedText));
        selections.append({static_cast<int>(from), static_cast<int>(to - from), selected});
    }
    if (line < end.line) {
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        const qreal x = kMargin + last.naturalTextWidth();
        painter.fillRect(QRectF(x, y + last.y() + rowShift_,
                                painter.fontMetrics().horizontalAdvance(QLatin1Char(' ')),
                                rowHeight_),
                         colours.brush(QPalette::Highlight));
    }
    return selections;
}

// The count of lines a run has listed so far, in the bottom right corner.
void ResultsView::PaintRunCount(QPainter& painter) const {
    const QPalette& colours = palette();
    painter.setClipping(false);
    const QString text = tr("%L1 lines").arg(*runCount_);
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    const QRect placed(viewport()->width() - box.width() - 2,
                       viewport()->height() - box.height() - 2, box.width(), box.height());
    painter.fillRect(placed, colours.brush(QPalette::Highlight));
    painter.setPen(colours.color(QPalette::HighlightedText));
    painter.drawText(placed, Qt::AlignCenter, text);
}

} // namespace morrick
