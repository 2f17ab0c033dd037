#include "ChartPaper.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace morrick {

namespace {

constexpr qreal kBodyPoints[] = {10, 9}; // the body type tried, the larger first
constexpr qreal kTitleScale = 1.5;       // the first page's title over the body type
constexpr qreal kLineSpacing = 1.4;      // line height over type size
constexpr qreal kGapEms = 1.0;           // between columns
constexpr qreal kBlockGapEms = 2.5;      // between blocks of rows

QFont TypeOf(qreal size, bool bold = false) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, qRound(size)));
    font.setBold(bold);
    return font;
}

// The sheet at one body type on one device, every length in device pixels.
struct Sheet {
    ChartSheetLayout layout;
    QPaintDevice* device = nullptr;
    QSizeF room;
    qreal em = 0;
    qreal line = 0;
    qreal gap = 0;
    qreal blockWidth = 0;
    std::vector<qreal> columnWidth; // each column's widest cell or heading
    qreal rowsWidth = 0;            // the columns side by side
};

// The lines a text takes wrapped within the width.
qreal WrappedLines(const Sheet& s, const QFont& font, const QString& text, qreal width) {
    const QFontMetricsF metrics(font, s.device);
    const QRectF box =
        metrics.boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 1e9), Qt::TextWordWrap, text);
    return std::max<qreal>(1, std::ceil(box.height() / metrics.lineSpacing() - 0.01));
}

qreal WrappedHeight(const Sheet& s, const QFont& font, const QString& text, qreal width) {
    return WrappedLines(s, font, text, width) * s.line;
}

// The type and the columns' widths; a short row's last cell runs across the rest, so it gives
// its column no width.
Sheet Measured(const ChartPage& page, qreal points, QPaintDevice& device, QSizeF room) {
    Sheet s;
    s.device = &device;
    s.room = room;
    s.layout.typePoints = points;
    s.em = points * device.logicalDpiY() / 72.0;
    s.line = s.em * kLineSpacing;
    s.gap = s.em * kGapEms;
    const QFontMetricsF plain(TypeOf(s.em), &device);
    const QFontMetricsF bold(TypeOf(s.em, true), &device);
    const qsizetype columns = page.columns.size();
    s.columnWidth.assign(std::size_t(columns), 0);
    for (qsizetype c = 0; c < columns; ++c)
        s.columnWidth[std::size_t(c)] = bold.horizontalAdvance(page.columns[c]);
    for (const QStringList& row : page.rows)
        for (qsizetype c = 0; c < row.size() && c < columns; ++c)
            if (c + 1 < row.size() || row.size() == columns)
                s.columnWidth[std::size_t(c)] =
                    std::max(s.columnWidth[std::size_t(c)], plain.horizontalAdvance(row[c]));
    for (qreal width : s.columnWidth)
        s.rowsWidth += width + s.gap;
    s.rowsWidth = std::max<qreal>(0, s.rowsWidth - s.gap);
    return s;
}

// Two blocks where the rows fit half the page, else one.
Sheet Arranged(const ChartPage& page, qreal points, QPaintDevice& device, QSizeF room) {
    Sheet s = Measured(page, points, device, room);
    const qreal half = (room.width() - kBlockGapEms * s.em) / 2;
    s.layout.blocks = s.rowsWidth <= half ? 2 : 1;
    s.blockWidth = s.layout.blocks == 2 ? half : room.width();
    return s;
}

// The columns on a row's first line: as many as the block's width takes, one at least.
qsizetype LineColumns(const Sheet& s) {
    qreal x = 0;
    qsizetype k = 0;
    while (k < qsizetype(s.columnWidth.size()) &&
           (k == 0 || x + s.columnWidth[std::size_t(k)] <= s.blockWidth)) {
        x += s.columnWidth[std::size_t(k)] + s.gap;
        ++k;
    }
    return k;
}

// Where the cells after the first line's begin: under the second column.
qreal Indent(const Sheet& s) {
    return s.columnWidth.empty() ? 0 : s.columnWidth[0] + s.gap;
}

// Where column c begins on the first line.
qreal ColumnX(const Sheet& s, qsizetype c) {
    qreal x = 0;
    for (qsizetype i = 0; i < c; ++i)
        x += s.columnWidth[std::size_t(i)] + s.gap;
    return x;
}

// Where column c begins below the first line.
qreal BelowX(const Sheet& s, qsizetype c) {
    qreal x = Indent(s);
    for (qsizetype i = s.layout.lineColumns; s.layout.restOnOneLine && i < c; ++i)
        x += s.columnWidth[std::size_t(i)] + s.gap;
    return x;
}

// Whether the cells the first line has no room for fit side by side on one line below it.
bool RestFitsOneLine(const Sheet& s) {
    const qsizetype columns = qsizetype(s.columnWidth.size());
    if (s.layout.lineColumns >= columns)
        return false;
    qreal x = Indent(s);
    for (qsizetype c = s.layout.lineColumns; c < columns; ++c)
        x += s.columnWidth[std::size_t(c)] + s.gap;
    return x - s.gap <= s.blockWidth;
}

// Whether a cell is the last of a short row, which runs across the rest of its line.
bool Spans(const QStringList& row, qsizetype c, qsizetype columns) {
    return c + 1 == row.size() && row.size() < columns;
}

// The width a cell below the first line is written within.
qreal BelowWidth(const Sheet& s, const QStringList& row, qsizetype c, qsizetype columns) {
    return s.layout.restOnOneLine && !Spans(row, c, columns) ? s.columnWidth[std::size_t(c)]
                                                             : s.blockWidth - BelowX(s, c);
}

qreal RowHeight(const Sheet& s, const QStringList& row, qsizetype columns) {
    const QFont plain = TypeOf(s.em);
    const qsizetype k = s.layout.lineColumns;
    qreal first = s.line;
    qreal below = 0;
    for (qsizetype c = 0; c < row.size() && c < columns; ++c) {
        if (c >= k) {
            const qreal h = row[c].isEmpty()
                                ? 0
                                : WrappedHeight(s, plain, row[c], BelowWidth(s, row, c, columns));
            below = s.layout.restOnOneLine ? std::max(below, h) : below + h;
        } else if (Spans(row, c, columns)) {
            first = std::max(first, WrappedHeight(s, plain, row[c], s.blockWidth - ColumnX(s, c)));
        }
    }
    return first + below;
}

// The heading's height: on the first page the title and the lathe, on the others the title
// continued; then half a line.
qreal HeadingHeight(const Sheet& s, const ChartPage& page, bool first) {
    if (!first)
        return 1.5 * s.line;
    const QFont title = TypeOf(s.em * kTitleScale, true);
    qreal height = WrappedLines(s, title, page.title, s.room.width()) * s.line * kTitleScale;
    if (!page.lathe.isEmpty())
        height += WrappedHeight(s, TypeOf(s.em), page.lathe, s.room.width());
    return height + s.line / 2;
}

// The column headings: the first line's, then those of the cells below it, side by side on one
// line or one to a line as the rows have them.
qreal HeadsHeight(const Sheet& s, const ChartPage& page) {
    const qsizetype below = page.columns.size() - s.layout.lineColumns;
    return s.line * qreal(1 + (s.layout.restOnOneLine ? std::min<qsizetype>(below, 1) : below));
}

// The rows' room on a page: all but the heading, the column headings and the page's number.
qreal RowsRoom(const Sheet& s, const ChartPage& page, bool first) {
    return s.room.height() - HeadingHeight(s, page, first) - HeadsHeight(s, page) - s.line;
}

// The rows page by page, each block filled before the next, each page before the next; a
// row higher than the room still has a block to itself. The two blocks of the last page take
// even shares.
void Paginate(Sheet& s, const ChartPage& page, const std::vector<qreal>& heights) {
    const std::size_t rows = heights.size();
    std::size_t r = 0;
    do {
        const qreal room = RowsRoom(s, page, s.layout.pages.empty());
        std::vector<SheetBlock> blocks;
        for (int b = 0; b < s.layout.blocks; ++b) {
            SheetBlock block{r, r};
            for (qreal used = 0; block.end < rows &&
                                 (block.end == block.first || used + heights[block.end] <= room);)
                used += heights[block.end++];
            r = block.end;
            blocks.push_back(block);
        }
        s.layout.pages.push_back(std::move(blocks));
    } while (r < rows);
    std::vector<SheetBlock>& last = s.layout.pages.back();
    if (last.size() != 2)
        return;
    qreal total = 0;
    for (std::size_t i = last[0].first; i < last[1].end; ++i)
        total += heights[i];
    std::size_t middle = last[0].first;
    for (qreal left = 0; middle < last[1].end && left < total / 2;)
        left += heights[middle++];
    last[0].end = last[1].first = middle;
}

// Of the body types, the one that takes the fewest pages, the larger of two that take as many.
Sheet LaidOut(const ChartPage& page, QPagedPaintDevice& device) {
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    std::optional<Sheet> best;
    for (qreal points : kBodyPoints) {
        Sheet s = Arranged(page, points, device, paint.size());
        s.layout.lineColumns = LineColumns(s);
        s.layout.restOnOneLine = RestFitsOneLine(s);
        std::vector<qreal> heights;
        for (const QStringList& row : page.rows)
            heights.push_back(RowHeight(s, row, page.columns.size()));
        Paginate(s, page, heights);
        if (!best || s.layout.pages.size() < best->layout.pages.size())
            best = std::move(s);
    }
    return *best;
}

} // namespace

QPageSize::PageSizeId PaperFor(const QLocale& locale) {
    const bool letter = locale.territory() == QLocale::UnitedStates ||
                        locale.territory() == QLocale::Canada ||
                        locale.measurementSystem() == QLocale::ImperialUSSystem;
    return letter ? QPageSize::Letter : QPageSize::A4;
}

QPageLayout PortraitPage(const QLocale& locale) {
    return QPageLayout(QPageSize(PaperFor(locale)), QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

QPageLayout LandscapePage(const QLocale& locale) {
    return QPageLayout(QPageSize(PaperFor(locale)), QPageLayout::Landscape,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

ChartSheetLayout LayOutChartSheet(const ChartPage& page, QPagedPaintDevice& device) {
    return LaidOut(page, device).layout;
}

namespace {

// The title and the lathe, or the title continued; gives where the column headings go.
qreal PaintHeading(QPainter& painter, const Sheet& s, const ChartPage& page, std::size_t index) {
    const int wrapped = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    if (index > 0) {
        painter.setFont(TypeOf(s.em, true));
        const QString title = page.title + " (continued)";
        painter.drawText(QRectF(0, 0, s.room.width(), s.line), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(painter.font(), s.device)
                             .elidedText(title, Qt::ElideRight, s.room.width()));
        return HeadingHeight(s, page, false);
    }
    const QFont title = TypeOf(s.em * kTitleScale, true);
    const qreal titleHeight =
        WrappedLines(s, title, page.title, s.room.width()) * s.line * kTitleScale;
    painter.setFont(title);
    painter.drawText(QRectF(0, 0, s.room.width(), titleHeight), wrapped, page.title);
    if (!page.lathe.isEmpty()) {
        const QFont plain = TypeOf(s.em);
        painter.setFont(plain);
        painter.drawText(QRectF(0, titleHeight, s.room.width(),
                                WrappedHeight(s, plain, page.lathe, s.room.width())),
                         wrapped, page.lathe);
    }
    return HeadingHeight(s, page, true);
}

// The column headings of a block and the rule below them; gives where the rows begin.
qreal PaintHeads(QPainter& painter, const Sheet& s, const ChartPage& page, qreal left, qreal top) {
    painter.setFont(TypeOf(s.em, true));
    const qsizetype k = s.layout.lineColumns;
    for (qsizetype c = 0; c < page.columns.size(); ++c) {
        const qreal x = left + (c < k ? ColumnX(s, c) : BelowX(s, c));
        const qreal y = top + (c < k                    ? 0
                               : s.layout.restOnOneLine ? s.line
                                                        : qreal(c - k + 1) * s.line);
        painter.drawText(QRectF(x, y, s.blockWidth - (x - left), s.line),
                         Qt::AlignLeft | Qt::AlignVCenter, page.columns[c]);
    }
    const qreal bottom = top + HeadsHeight(s, page);
    painter.setPen(QPen(Qt::black, std::max<qreal>(1, s.em / 12)));
    painter.drawLine(QPointF(left, bottom), QPointF(left + s.blockWidth, bottom));
    painter.setPen(Qt::black);
    return bottom;
}

// A row: its first line's cells in their columns, a short row's last cell across the rest, and
// the cells the first line has no room for below it (BelowX).
void PaintRow(QPainter& painter, const Sheet& s, const QStringList& row, qsizetype columns,
              QPointF at, bool shaded) {
    const qreal height = RowHeight(s, row, columns);
    if (shaded)
        painter.fillRect(QRectF(at.x(), at.y(), s.blockWidth, height), QColor(232, 232, 232));
    const QFont plain = TypeOf(s.em);
    painter.setFont(plain);
    const int wrapped = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    const qsizetype k = s.layout.lineColumns;
    qreal below = at.y() + s.line;
    for (qsizetype c = 0; c < row.size() && c < columns; ++c) {
        if (c >= k) {
            if (row[c].isEmpty())
                continue;
            const qreal width = BelowWidth(s, row, c, columns);
            const qreal h = WrappedHeight(s, plain, row[c], width);
            painter.drawText(QRectF(at.x() + BelowX(s, c), below, width, h), wrapped, row[c]);
            below += s.layout.restOnOneLine ? 0 : h;
            continue;
        }
        const qreal x = ColumnX(s, c);
        const qreal width =
            Spans(row, c, columns) ? s.blockWidth - x : s.columnWidth[std::size_t(c)];
        const qreal h = Spans(row, c, columns) ? WrappedHeight(s, plain, row[c], width) : s.line;
        painter.drawText(QRectF(at.x() + x, at.y(), width, h), wrapped, row[c]);
        below = std::max(below, at.y() + h);
    }
}

void PaintSheetPage(QPainter& painter, const Sheet& s, const ChartPage& page, std::size_t index) {
    painter.setPen(Qt::black);
    const qreal top = PaintHeading(painter, s, page, index);
    const std::vector<SheetBlock>& blocks = s.layout.pages[index];
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const qreal left = qreal(b) * (s.blockWidth + kBlockGapEms * s.em);
        qreal y = PaintHeads(painter, s, page, left, top);
        for (std::size_t r = blocks[b].first; r < blocks[b].end; ++r) {
            PaintRow(painter, s, page.rows[r], page.columns.size(), QPointF(left, y),
                     (r - blocks[b].first) % 2 == 1);
            y += RowHeight(s, page.rows[r], page.columns.size());
        }
    }
    if (s.layout.pages.size() > 1) {
        painter.setFont(TypeOf(s.em));
        painter.drawText(QRectF(0, s.room.height() - s.line, s.room.width(), s.line),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString("Page %1 of %2").arg(index + 1).arg(s.layout.pages.size()));
    }
}

} // namespace

void PaintChartSheet(QPagedPaintDevice& device, const ChartPage& page) {
    const Sheet s = LaidOut(page, device);
    QPainter painter(&device);
    for (std::size_t p = 0; p < s.layout.pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        PaintSheetPage(painter, s, page, p);
    }
}

} // namespace morrick
