// The threading chart on paper: one landscape page with a heading naming the lathe, the
// columns of the chart, and the rows set in as many side-by-side blocks as make the largest
// type, so that it reads at arm's length pinned beside the lathe.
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
    QString heading;
    QStringList columns;
    // A row's cells; a row with fewer cells than columns (a thread without a train) gives its
    // last cell the rest of the row.
    std::vector<QStringList> rows;
};

// Letter where the locale's paper is (the United States and Canada), A4 elsewhere.
QPageSize::PageSizeId PaperFor(const QLocale& locale);

// A landscape page layout on the locale's paper with margins of 12 mm: the chart's, and the
// drawing's of a train.
QPageLayout LandscapePage(const QLocale& locale = QLocale());

// Paints the page into the area.
void PaintChartPage(QPainter& painter, const ChartPage& page, QRectF area);

// Paints the page onto a paged device (a printer, a PDF writer) set up with its layout.
void PaintChartPage(QPagedPaintDevice& device, const ChartPage& page);

} // namespace morrick
