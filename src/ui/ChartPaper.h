// The threading chart on paper, to hang beside the lathe: portrait pages in type that reads at
// arm's length (10 pt, or 9 pt where that takes fewer pages), the rows in two columns where they
// fit half the page, over as many pages as they take, each page with the column headings.
#pragma once

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace morrick {

struct ChartPage {
    QString title; // "Threading chart: 8 TPI leadscrew, within 0.5 %"
    QString lathe; // the gears and the gearbox, below the title on the first page
    QStringList columns;
    // A row's cells; a row with fewer cells than columns (a thread without a train) gives its
    // last cell the rest of the row.
    std::vector<QStringList> rows;
};

// Where the rows go: the rows [first, end) of each block of a page, the blocks side by side.
struct SheetBlock {
    std::size_t first = 0;
    std::size_t end = 0;
};
struct ChartSheetLayout {
    qreal typePoints = 0; // the body type, in points
    int blocks = 1;       // blocks of rows side by side on a page: 2 where a row fits half the page
    // The columns on a row's first line; a row too wide for the page goes on below it, from
    // the second column, with the rest: side by side where they fit a line, else one to a line.
    qsizetype lineColumns = 0;
    bool restOnOneLine = false; // the rest side by side on one line below the first
    std::vector<std::vector<SheetBlock>> pages;
};

// How the page's rows go on pages of the device's page layout.
ChartSheetLayout LayOutChartSheet(const ChartPage& page, QPagedPaintDevice& device);

// Letter where the locale's paper is (the United States and Canada), A4 elsewhere.
QPageSize::PageSizeId PaperFor(const QLocale& locale);

// The page layouts on the locale's paper with margins of 12 mm: portrait for the chart,
// landscape for the drawing of a train.
QPageLayout PortraitPage(const QLocale& locale = QLocale());
QPageLayout LandscapePage(const QLocale& locale = QLocale());

// Paints the chart onto a paged device (a printer, a PDF writer) set up with its layout, as many
// pages as it takes.
void PaintChartSheet(QPagedPaintDevice& device, const ChartPage& page);

} // namespace morrick
