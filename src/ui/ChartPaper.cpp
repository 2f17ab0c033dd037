#include "ChartPaper.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace morrick {

namespace {

// How the rows stand on the page: blocks side by side, the type size in device pixels.
struct Arrangement {
    int blocks = 1;
    int rowsPerBlock = 0;
    qreal typeSize = 0;
    std::vector<qreal> columnWidth;
    qreal blockWidth = 0;
};

constexpr qreal kLineSpacing = 1.45; // line height over type size
constexpr qreal kGapEms = 1.2;       // between columns
constexpr qreal kBlockGapEms = 2.5;  // between blocks of rows

QFont TypeOf(qreal size, bool bold = false) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, int(size)));
    font.setBold(bold);
    return font;
}

// Widths of the columns at the type size; a short row's last cell runs across the rest.
Arrangement Measure(const ChartPage& page, int blocks, qreal typeSize, QPaintDevice* device) {
    Arrangement a;
    a.blocks = blocks;
    a.rowsPerBlock = int((page.rows.size() + blocks - 1) / blocks);
    a.typeSize = typeSize;
    const QFontMetricsF plain(TypeOf(typeSize), device);
    const QFontMetricsF bold(TypeOf(typeSize, true), device);
    const qsizetype columns = page.columns.size();
    a.columnWidth.assign(columns, 0);
    for (qsizetype c = 0; c < columns; ++c)
        a.columnWidth[c] = bold.horizontalAdvance(page.columns[c]);
    qreal spanned = 0;
    for (const QStringList& row : page.rows) {
        for (qsizetype c = 0; c < row.size() && c < columns; ++c) {
            const qreal width = plain.horizontalAdvance(row[c]);
            if (c + 1 == row.size() && row.size() < columns)
                spanned = std::max(spanned, width);
            else
                a.columnWidth[c] = std::max(a.columnWidth[c], width);
        }
    }
    const qreal gap = kGapEms * typeSize;
    qreal width = 0;
    for (qreal w : a.columnWidth)
        width += w + gap;
    a.blockWidth =
        std::max(width - gap, a.columnWidth.empty() ? 0 : a.columnWidth[0] + gap + spanned);
    return a;
}

// The largest type that fits, over one to three blocks.
Arrangement Arrange(const ChartPage& page, QSizeF room, QPaintDevice* device) {
    Arrangement best;
    for (int blocks = 1; blocks <= 3; ++blocks) {
        const int rowsPerBlock = std::max<int>(1, int((page.rows.size() + blocks - 1) / blocks));
        // The heading takes two lines and the column headings one.
        qreal size = room.height() / ((rowsPerBlock + 3) * kLineSpacing);
        Arrangement a = Measure(page, blocks, size, device);
        const qreal width = blocks * a.blockWidth + (blocks - 1) * kBlockGapEms * size;
        if (width > room.width()) {
            size *= room.width() / width * 0.98;
            a = Measure(page, blocks, size, device);
        }
        if (a.typeSize > best.typeSize)
            best = a;
    }
    return best;
}

} // namespace

QPageSize::PageSizeId PaperFor(const QLocale& locale) {
    const bool letter = locale.territory() == QLocale::UnitedStates ||
                        locale.territory() == QLocale::Canada ||
                        locale.measurementSystem() == QLocale::ImperialUSSystem;
    return letter ? QPageSize::Letter : QPageSize::A4;
}

QPageLayout LandscapePage(const QLocale& locale) {
    return QPageLayout(QPageSize(PaperFor(locale)), QPageLayout::Landscape,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

void PaintChartPage(QPainter& painter, const ChartPage& page, QRectF area) {
    painter.save();
    const Arrangement a = Arrange(page, area.size(), painter.device());
    const qreal line = a.typeSize * kLineSpacing;
    const qreal gap = kGapEms * a.typeSize;

    painter.setPen(Qt::black);
    painter.setFont(TypeOf(a.typeSize * 1.15, true));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), 2 * line),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, page.heading);

    const qreal top = area.top() + 2 * line;
    for (int b = 0; b < a.blocks; ++b) {
        const qreal left = area.left() + b * (a.blockWidth + kBlockGapEms * a.typeSize);
        painter.setFont(TypeOf(a.typeSize, true));
        qreal x = left;
        for (qsizetype c = 0; c < page.columns.size(); ++c) {
            painter.drawText(QRectF(x, top, a.columnWidth[c] + gap, line),
                             Qt::AlignLeft | Qt::AlignVCenter, page.columns[c]);
            x += a.columnWidth[c] + gap;
        }
        painter.setPen(QPen(Qt::black, std::max<qreal>(1, a.typeSize / 12)));
        painter.drawLine(QPointF(left, top + line), QPointF(left + a.blockWidth, top + line));

        painter.setFont(TypeOf(a.typeSize));
        const std::size_t first = std::size_t(b) * std::size_t(a.rowsPerBlock);
        const std::size_t end = std::min(page.rows.size(), first + std::size_t(a.rowsPerBlock));
        for (std::size_t r = first; r < end; ++r) {
            const qreal y = top + line * qreal(r - first + 1);
            if ((r - first) % 2 == 1)
                painter.fillRect(QRectF(left, y, a.blockWidth, line), QColor(232, 232, 232));
            painter.setPen(Qt::black);
            const QStringList& row = page.rows[r];
            x = left;
            for (qsizetype c = 0; c < row.size() && c < page.columns.size(); ++c) {
                const bool last = c + 1 == row.size() && row.size() < page.columns.size();
                const qreal width = last ? left + a.blockWidth - x : a.columnWidth[c] + gap;
                painter.drawText(QRectF(x, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                                 row[c]);
                x += width;
            }
        }
    }
    painter.restore();
}

void PaintChartPage(QPagedPaintDevice& device, const ChartPage& page) {
    QPainter painter(&device);
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    PaintChartPage(painter, page, QRectF(QPointF(0, 0), paint.size()));
}

} // namespace morrick
