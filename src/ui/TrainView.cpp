#include "TrainView.h"

#include "ChartPaper.h"
#include "FileChoice.h"
#include "chart/NearMiss.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace morrick {

namespace {

const QColor kWarning(200, 0, 0);
const QColor kLayerFill[2] = {QColor(70, 130, 200, 60), QColor(230, 150, 40, 60)};
const QColor kInk(30, 30, 30);

// The shaft's name; the stud is "stud 1" where there is a stud 2.
QString ShaftName(Shaft shaft, const TrainLayout& layout) {
    switch (shaft) {
    case Shaft::Driver:
        return "driver shaft";
    case Shaft::Stud:
        return std::any_of(layout.shafts.begin(), layout.shafts.end(),
                           [](const PlacedShaft& s) { return s.shaft == Shaft::Stud2; })
                   ? "stud 1"
                   : "stud";
    case Shaft::Stud2:
        return "stud 2";
    case Shaft::Leadscrew:
        return "leadscrew";
    }
    return {};
}

// The drawing's extent in mm (ExtentOf), y upwards.
QRectF Extent(const TrainLayout& layout) {
    const LayoutExtent extent = ExtentOf(layout);
    return QRectF(QPointF(extent.left, extent.bottom), QPointF(extent.right, extent.top));
}

// Where a gear's teeth may be written, the first choice first: at the centre's foot, or for the
// larger of two gears sharing the stud, in the ring between the smaller one's outside circle and
// its own pitch circle; then the same on the other side, then beside.
std::vector<QPointF> LabelPoints(const TrainLayout& layout, const PlacedGear& gear) {
    double offset = gear.pitchRadius / 2;
    for (const PlacedGear& other : layout.gears) {
        if (&other == &gear || other.x != gear.x || other.y != gear.y)
            continue;
        if (other.pitchRadius < gear.pitchRadius ||
            (other.pitchRadius == gear.pitchRadius && other.layer < gear.layer)) {
            offset = -(other.outsideRadius + gear.pitchRadius) / 2;
        }
        break;
    }
    return {{gear.x, gear.y + offset},
            {gear.x, gear.y - offset},
            {gear.x + std::abs(offset), gear.y},
            {gear.x - std::abs(offset), gear.y}};
}

bool Touches(const QRectF& box, const DrawnCircle& circle) {
    const qreal x = std::clamp(circle.centre.x(), box.left(), box.right());
    const qreal y = std::clamp(circle.centre.y(), box.top(), box.bottom());
    return std::hypot(x - circle.centre.x(), y - circle.centre.y()) < circle.radius;
}

// The first of the boxes that overlaps no word written and touches no gear but those allowed
// (and stays within the area, when one is given); else the one with the fewest such troubles.
// Words keep a gap of a third of their height between them.
template <typename Allowed>
QRectF ClearestBox(const std::vector<QRectF>& candidates, const DrawnTrain& drawn, Allowed allowed,
                   QRectF area = {}) {
    QRectF best = candidates.front();
    int fewest = std::numeric_limits<int>::max();
    for (const QRectF& box : candidates) {
        const qreal gap = box.height() / 3;
        const QRectF spaced = box.adjusted(-gap, -gap, gap, gap);
        int troubles = area.isNull() || area.contains(box) ? 0 : 1;
        for (const DrawnWord& word : drawn.words)
            troubles += word.box.intersects(spaced) ? 1 : 0;
        for (std::size_t g = 0; g < drawn.gears.size(); ++g)
            troubles += !allowed(g) && Touches(box, drawn.gears[g]) ? 1 : 0;
        if (troubles < fewest) {
            fewest = troubles;
            best = box;
        }
        if (troubles == 0)
            break;
    }
    return best;
}

} // namespace

std::vector<LegendEntry> TrainLegend(const TrainLayout& layout) {
    if (layout.gears.empty())
        return {};
    if (std::none_of(layout.gears.begin(), layout.gears.end(),
                     [](const PlacedGear& gear) { return gear.layer == 1; }))
        return {{0, "All gears in one layer"}};
    return {{0, "Gears in front (the driver's layer)"}, {1, "Gears behind"}};
}

QString TrainCaption(const TrainSides& sides, const TrainLayout& layout, BanjoFileState banjo) {
    const auto side = [](const std::vector<std::int32_t>& teeth) {
        const auto at = [&](std::size_t i) { return i < teeth.size() ? teeth[i] : 0; };
        return QString::fromStdString(SideTeeth(at(0), at(1), at(2)));
    };
    QString text = QString("Driven %1, driver %2").arg(side(sides.driven)).arg(side(sides.driver));
    if (layout.onLathe)
        return text + (layout.clashes.empty() ? ": as mounted on the lathe"
                                              : ": cannot be mounted this way");
    return text + ": side view, gears in mesh order (drawn for module 1, " +
           (banjo == BanjoFileState::Unreadable ? "banjo.txt could not be read" : "no banjo.txt") +
           ")";
}

namespace {

// mm to the area: the same scale both ways, y turned downwards, the extent centred.
struct ToArea {
    QPointF middle;
    QRectF extent;
    qreal scale = 0;
    QPointF operator()(double x, double y) const {
        return QPointF(middle.x() + (x - extent.center().x()) * scale,
                       middle.y() - (y - extent.center().y()) * scale);
    }
};

// The legend's entries from the point given, each a swatch of its layer's fill and its words, on
// one line while they fit the width; gives the bottom of the last line, the top given when the
// legend is empty.
qreal WriteLegend(QPainter& painter, const TrainLayout& layout, QPointF at, qreal width, qreal unit,
                  DrawnTrain& drawn) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal lineHeight = metrics.height();
    qreal x = at.x();
    qreal y = at.y();
    qreal bottom = at.y() - unit / 2;
    for (const LegendEntry& entry : TrainLegend(layout)) {
        const qreal entryWidth = unit * 1.5 + metrics.horizontalAdvance(entry.text);
        if (x > at.x() && x + entryWidth > at.x() + width) {
            x = at.x();
            y += lineHeight * 1.2;
        }
        const QRectF swatch(x, y + (lineHeight - unit) / 2, unit, unit);
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(kLayerFill[entry.layer]);
        painter.drawRect(swatch);
        painter.setBrush(Qt::NoBrush);
        const QRectF box(x + unit * 1.5, y, std::min(entryWidth, width) - unit * 1.5, lineHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        drawn.words.push_back({DrawnWord::Kind::kLegend, entry.text, box});
        x += entryWidth + unit * 2;
        bottom = y + lineHeight;
    }
    return bottom;
}

// The caption at the top and the reasons at the bottom, each wrapped within the width; gives
// the picture's room between them, with a line's room below it for the lowest shaft's name.
QRectF WriteCaptionAndReasons(QPainter& painter, const TrainLayout& layout, const QString& caption,
                              QRectF area, qreal unit, DrawnTrain& drawn) {
    const auto write = [&](DrawnWord::Kind kind, const QString& text, QRectF box, int flags) {
        const QRectF used = painter.boundingRect(box, flags, text);
        painter.drawText(box, flags, text);
        drawn.words.push_back({kind, text, used});
        return used;
    };
    const int wrapped = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const qreal lineHeight = unit * 1.4;
    const QRectF captionBox = write(DrawnWord::Kind::kCaption, caption, area, wrapped);
    qreal top = WriteLegend(painter, layout, QPointF(area.left(), captionBox.bottom() + unit / 2),
                            area.width(), unit, drawn);
    if (const QString note = QString::fromStdString(ReversalNote(layout.meshes)); !note.isEmpty())
        top = write(DrawnWord::Kind::kNote, note,
                    QRectF(area.left(), top + unit / 3, area.width(), area.bottom() - top), wrapped)
                  .bottom();
    qreal reasonsTop = area.bottom();
    std::vector<QRectF> reasonBoxes;
    for (auto reason = layout.clashes.rbegin(); reason != layout.clashes.rend(); ++reason) {
        const QRectF box = painter.boundingRect(area, wrapped, QString::fromStdString(*reason));
        reasonsTop -= box.height();
        reasonBoxes.insert(reasonBoxes.begin(),
                           QRectF(area.left(), reasonsTop, area.width(), box.height()));
    }
    painter.setPen(kWarning);
    for (std::size_t c = 0; c < layout.clashes.size(); ++c)
        write(DrawnWord::Kind::kReason, QString::fromStdString(layout.clashes[c]), reasonBoxes[c],
              wrapped);
    painter.setPen(kInk);
    return QRectF(QPointF(area.left() + unit, top + unit),
                  QPointF(area.right() - unit, reasonsTop - unit / 2 - lineHeight));
}

// Each gear's outside and (dashed) pitch circle: the leadscrew's layer behind, the driver's
// layer in front.
void DrawGears(QPainter& painter, const TrainLayout& layout, const ToArea& at, DrawnTrain& drawn) {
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
        painter.drawEllipse(centre, gear->outsideRadius * at.scale, gear->outsideRadius * at.scale);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(line, 1, Qt::DashLine));
        painter.drawEllipse(centre, gear->pitchRadius * at.scale, gear->pitchRadius * at.scale);
    }
    for (const PlacedGear& gear : layout.gears)
        drawn.gears.push_back({at(gear.x, gear.y), gear.outsideRadius * at.scale});
}

// The teeth numbers, in bold, each in its own gear where it touches no word already written and
// no gear but its own and the one it sits on.
void WriteTeeth(QPainter& painter, const TrainLayout& layout, const ToArea& at, QFont bold,
                DrawnTrain& drawn) {
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetricsF boldMetrics(bold, painter.device());
    for (std::size_t g = 0; g < layout.gears.size(); ++g) {
        const PlacedGear& gear = layout.gears[g];
        const QString teeth = QString::number(gear.teeth);
        const QSizeF size = boldMetrics.size(0, teeth);
        std::vector<QRectF> candidates;
        for (const QPointF& label : LabelPoints(layout, gear)) {
            const QPointF point = at(label.x(), label.y());
            candidates.push_back(
                QRectF(point - QPointF(size.width() / 2, size.height() / 2), size));
        }
        const QRectF box = ClearestBox(candidates, drawn, [&](std::size_t other) {
            const PlacedGear& o = layout.gears[other];
            return other == g || (o.x == gear.x && o.y == gear.y); // its own, or the one it sits on
        });
        painter.setPen(gear.clash ? kWarning : kInk);
        painter.drawText(box, Qt::AlignCenter, teeth);
        drawn.words.push_back({DrawnWord::Kind::kTeeth, teeth, box});
    }
}

// Each shaft's cross, the circle a gear of the other layer must clear, and its name outside its
// gears (below, above, right or left of its largest), within the area where there is room.
void DrawShafts(QPainter& painter, const TrainLayout& layout, const ToArea& at, const QFont& font,
                qreal unit, QRectF area, DrawnTrain& drawn) {
    const QFontMetricsF metrics(font, painter.device());
    for (const PlacedShaft& shaft : layout.shafts) {
        const QPointF centre = at(shaft.x, shaft.y);
        if (shaft.clearRadius > 0) {
            painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
            painter.drawEllipse(centre, shaft.clearRadius * at.scale, shaft.clearRadius * at.scale);
        }
        painter.setPen(QPen(kInk, 1.5));
        painter.drawLine(centre - QPointF(unit / 2, 0), centre + QPointF(unit / 2, 0));
        painter.drawLine(centre - QPointF(0, unit / 2), centre + QPointF(0, unit / 2));
        double around = shaft.clearRadius;
        for (const PlacedGear& gear : layout.gears)
            if (gear.shaft == shaft.shaft)
                around = std::max(around, gear.outsideRadius);
        const qreal reach = around * at.scale + unit / 4;
        const QString name = ShaftName(shaft.shaft, layout);
        const QSizeF size = metrics.size(0, name);
        const std::vector<QRectF> candidates = {
            QRectF(QPointF(centre.x() - size.width() / 2, centre.y() + reach), size),
            QRectF(QPointF(centre.x() - size.width() / 2, centre.y() - reach - size.height()),
                   size),
            QRectF(QPointF(centre.x() + reach, centre.y() - size.height() / 2), size),
            QRectF(QPointF(centre.x() - reach - size.width(), centre.y() - size.height() / 2),
                   size),
        };
        const QRectF box = ClearestBox(
            candidates, drawn, [](std::size_t) { return false; }, area);
        painter.setPen(kInk);
        painter.drawText(box, Qt::AlignCenter, name);
        drawn.words.push_back({DrawnWord::Kind::kShaft, name, box});
    }
}

} // namespace

DrawnTrain PaintTrain(QPainter& painter, const TrainLayout& layout, const QString& caption,
                      QRectF area) {
    DrawnTrain drawn;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = std::max<qreal>(8, std::min(area.width(), area.height()) / 30);
    QFont font = painter.font();
    font.setPixelSize(int(unit));
    painter.setFont(font);
    painter.setPen(kInk);
    const QRectF picture = WriteCaptionAndReasons(painter, layout, caption, area, unit, drawn);
    if (layout.gears.empty() || picture.width() <= 0 || picture.height() <= 0) {
        painter.restore();
        return drawn;
    }
    const QRectF extent = Extent(layout);
    const qreal scale =
        std::min(picture.width() / extent.width(), picture.height() / extent.height());
    if (!std::isfinite(scale) || scale <= 0) {
        painter.restore();
        return drawn;
    }
    const ToArea at{picture.center(), extent, scale};
    DrawGears(painter, layout, at, drawn);
    // The teeth numbers first, then the shafts' names; each word where it touches no word
    // already written and no gear it does not name.
    WriteTeeth(painter, layout, at, font, drawn);
    painter.setFont(font);
    DrawShafts(painter, layout, at, font, unit, area, drawn);
    painter.restore();
    return drawn;
}

QString TrainText(const TrainLayout& layout, const QString& caption) {
    QStringList sentences = {caption};
    for (const Shaft shaft : {Shaft::Driver, Shaft::Stud, Shaft::Stud2, Shaft::Leadscrew}) {
        QStringList teeth;
        for (const PlacedGear& gear : layout.gears)
            if (gear.shaft == shaft)
                teeth << QString::number(gear.teeth);
        if (!teeth.isEmpty()) {
            QString name = ShaftName(shaft, layout);
            name[0] = name[0].toUpper();
            sentences << name + ": " + teeth.join(" and ");
        }
    }
    for (const std::string& reason : layout.clashes)
        sentences << QString::fromStdString(reason);
    if (const QString note = QString::fromStdString(ReversalNote(layout.meshes)); !note.isEmpty())
        sentences << note.chopped(1); // its full stop is the last
    return sentences.join(". ") + '.';
}

TrainView::TrainView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(280, 240);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TrainView::Show(TrainLayout layout, QString caption) {
    layout_ = std::move(layout);
    caption_ = std::move(caption);
    // A screen reader reads what the picture shows: the train, where each gear goes, and why it
    // cannot be mounted.
    setAccessibleDescription(TrainText(layout_, caption_));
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
        pdf.setPageLayout(LandscapePage()); // the chart's paper, landscape
        QPainter painter(&pdf);
        const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
        PaintTrain(painter, layout_, caption_, QRectF(QPointF(0, 0), page.size()));
    }
    SaveFileBytes(fileName, buffer.data());
}

} // namespace morrick
