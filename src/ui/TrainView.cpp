#include "TrainView.h"

#include "FileChoice.h"

#include <QBuffer>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace morrick {

namespace {

const QColor kWarning(200, 0, 0);
const QColor kLayerFill[2] = {QColor(70, 130, 200, 60), QColor(230, 150, 40, 60)};
const QColor kInk(30, 30, 30);

QString ShaftName(Shaft shaft) {
    switch (shaft) {
    case Shaft::Driver:
        return "driver shaft";
    case Shaft::Stud:
        return "stud";
    case Shaft::Leadscrew:
        return "leadscrew";
    }
    return {};
}

// The drawing's extent in mm: every outside circle and every shaft's circle.
QRectF Extent(const TrainLayout& layout) {
    QRectF extent;
    const auto take = [&extent](double x, double y, double r) {
        extent = extent.united(QRectF(x - r, y - r, 2 * r, 2 * r));
    };
    for (const PlacedGear& gear : layout.gears)
        take(gear.x, gear.y, gear.outsideRadius);
    for (const PlacedShaft& shaft : layout.shafts)
        take(shaft.x, shaft.y, std::max(shaft.clearRadius, 1.0));
    return extent;
}

// Where a gear's teeth are written: at the centre, or for the larger of two gears sharing the
// stud, in the ring between the smaller one's outside circle and its own pitch circle.
QPointF LabelPoint(const TrainLayout& layout, const PlacedGear& gear) {
    for (const PlacedGear& other : layout.gears) {
        if (&other == &gear || other.x != gear.x || other.y != gear.y)
            continue;
        if (other.pitchRadius < gear.pitchRadius ||
            (other.pitchRadius == gear.pitchRadius && other.layer < gear.layer))
            return {gear.x, gear.y - (other.outsideRadius + gear.pitchRadius) / 2};
        return {gear.x, gear.y + gear.pitchRadius / 2};
    }
    return {gear.x, gear.y + gear.pitchRadius / 2};
}

} // namespace

QString TrainCaption(const Train& train, const TrainLayout& layout) {
    QString text = train.compound
                       ? QString("Driven %1 %2, driver %3 %4")
                             .arg(train.driven1)
                             .arg(train.driven2)
                             .arg(train.driver1)
                             .arg(train.driver2)
                       : QString("Driven %1, driver %2").arg(train.driven1).arg(train.driver1);
    if (layout.onLathe)
        return text + (layout.clashes.empty() ? ": as mounted on the lathe"
                                              : ": cannot be mounted this way");
    return text + ": side view, gears in mesh order (drawn for module 1, no banjo.txt)";
}

void PaintTrain(QPainter& painter, const TrainLayout& layout, const QString& caption, QRectF area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = std::max<qreal>(8, std::min(area.width(), area.height()) / 30);
    QFont font = painter.font();
    font.setPixelSize(int(unit));
    painter.setFont(font);
    painter.setPen(kInk);

    const qreal lineHeight = unit * 1.4;
    // Two lines at least, more for a caption with a remark below it.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const qreal captionHeight = std::max(
        2 * lineHeight, painter.boundingRect(area, flags, caption).height() + lineHeight * 0.4);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), captionHeight), flags, caption);
    QRectF picture = area.adjusted(unit, captionHeight + unit, -unit,
                                   -(unit + lineHeight * qreal(layout.clashes.size() + 1)));
    for (std::size_t c = 0; c < layout.clashes.size(); ++c) {
        painter.setPen(kWarning);
        painter.drawText(QRectF(area.left(), picture.bottom() + unit / 2 + lineHeight * qreal(c),
                                area.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(layout.clashes[c]));
    }
    if (layout.gears.empty() || picture.width() <= 0 || picture.height() <= 0) {
        painter.restore();
        return;
    }

    // mm to the area: the same scale both ways, y turned downwards, centred.
    const QRectF extent = Extent(layout);
    const qreal scale =
        std::min(picture.width() / extent.width(), picture.height() / extent.height());
    const QPointF middle = picture.center();
    const auto at = [&](double x, double y) {
        return QPointF(middle.x() + (x - extent.center().x()) * scale,
                       middle.y() - (y - extent.center().y()) * scale);
    };

    // The leadscrew's layer behind, the driver's layer in front.
    std::vector<const PlacedGear*> order;
    for (const PlacedGear& gear : layout.gears)
        order.push_back(&gear);
    std::stable_sort(order.begin(), order.end(),
                     [](const PlacedGear* a, const PlacedGear* b) { return a->layer > b->layer; });
    for (const PlacedGear* gear : order) {
        const QPointF centre = at(gear->x, gear->y);
        const QColor line = gear->clash ? kWarning : kInk;
        painter.setPen(QPen(line, gear->clash ? 3 : 1.5));
        painter.setBrush(gear->clash ? QColor(kWarning.red(), 0, 0, 50) : kLayerFill[gear->layer]);
        painter.drawEllipse(centre, gear->outsideRadius * scale, gear->outsideRadius * scale);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(line, 1, Qt::DashLine));
        painter.drawEllipse(centre, gear->pitchRadius * scale, gear->pitchRadius * scale);
    }

    for (const PlacedShaft& shaft : layout.shafts) {
        const QPointF centre = at(shaft.x, shaft.y);
        if (shaft.clearRadius > 0) {
            painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
            painter.drawEllipse(centre, shaft.clearRadius * scale, shaft.clearRadius * scale);
        }
        painter.setPen(QPen(kInk, 1.5));
        painter.drawLine(centre - QPointF(unit / 2, 0), centre + QPointF(unit / 2, 0));
        painter.drawLine(centre - QPointF(0, unit / 2), centre + QPointF(0, unit / 2));
        // The shaft's name below its largest gear, clear of the neighbours' teeth numbers.
        double below = shaft.clearRadius;
        for (const PlacedGear& gear : layout.gears)
            if (gear.shaft == shaft.shaft)
                below = std::max(below, gear.outsideRadius);
        painter.drawText(QRectF(centre.x() - 6 * unit, centre.y() + below * scale + unit / 4,
                                12 * unit, lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, ShaftName(shaft.shaft));
    }

    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    for (const PlacedGear& gear : layout.gears) {
        const QPointF label = LabelPoint(layout, gear);
        const QPointF point = at(label.x(), label.y());
        painter.setPen(gear.clash ? kWarning : kInk);
        painter.drawText(
            QRectF(point.x() - 3 * unit, point.y() - lineHeight / 2, 6 * unit, lineHeight),
            Qt::AlignCenter, QString::number(gear.teeth));
    }
    painter.restore();
}

TrainView::TrainView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(280, 240);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TrainView::Show(TrainLayout layout, QString caption) {
    layout_ = std::move(layout);
    caption_ = std::move(caption);
    setAccessibleDescription(caption_);
    update();
}

void TrainView::Clear() {
    Show({}, "Choose a row of the chart to see how to mount its gears.");
}

void TrainView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintTrain(painter, layout_, caption_, QRectF(rect()).adjusted(8, 8, -8, -8));
}

void TrainView::SaveSvg(const QString& fileName) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(1000, 750));
        svg.setViewBox(QRect(0, 0, 1000, 750));
        svg.setTitle(caption_);
        QPainter painter(&svg);
        PaintTrain(painter, layout_, caption_, QRectF(20, 20, 960, 710));
    }
    SaveFileBytes(fileName, buffer.data());
}

void TrainView::SavePdf(const QString& fileName) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(caption_);
        pdf.setCreator("MorrickP");
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        QPainter painter(&pdf);
        const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
        PaintTrain(painter, layout_, caption_, QRectF(QPointF(0, 0), page.size()));
    }
    SaveFileBytes(fileName, buffer.data());
}

} // namespace morrick
