// A train drawn to scale: each gear's outside circle and (dashed) pitch circle with its teeth
// written in, the driver shaft, the stud and the leadscrew, and any clash in the warning colour
// with its reason. The same painting serves the screen, PDF and SVG.
#pragma once

#include "mount/Fit.h"
#include "mount/TrainLayout.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

namespace morrick {

// A word of the drawing and the box it is written in.
struct DrawnWord {
    enum class Kind { kCaption, kReason, kShaft, kTeeth, kLegend, kNote };
    Kind kind;
    QString text;
    QRectF box;
};
// A gear's outside circle as drawn.
struct DrawnCircle {
    QPointF centre;
    qreal radius = 0;
};
// What a painting put where: the words in the order written, and the gears in the layout's order.
struct DrawnTrain {
    std::vector<DrawnWord> words;
    std::vector<DrawnCircle> gears;
};

// The legend of the layers a drawing fills, each entry's layer (PlacedGear::layer) and words:
// "Gears in front (the driver's layer)" and "Gears behind", or "All gears in one layer" for a
// simple train; none without gears.
struct LegendEntry {
    int layer = 0;
    QString text;
};
std::vector<LegendEntry> TrainLegend(const TrainLayout& layout);

// Paints the layout into the area, scaled to fit, with the caption above it, under the caption
// the legend of its layers and the note of a train that turns the leadscrew the other way
// (ReversalNote), and the reasons it cannot be mounted below, all wrapped within the area's
// width. The gears' teeth and the shafts'
// names are written where they touch no other word and no gear they do not name, where the
// drawing leaves such a place.
DrawnTrain PaintTrain(QPainter& painter, const TrainLayout& layout, const QString& caption,
                      QRectF area);

// The drawing in words, for screen readers: the caption, the gears on each shaft, each reason
// and the note of a train that turns the leadscrew the other way.
QString TrainText(const TrainLayout& layout, const QString& caption);

// What is known of banjo.txt where a train is drawn: read, not there, or there but not read.
enum class BanjoFileState { Read, Missing, Unreadable };

// What a drawing of the train says it shows: "Driven 40 50, driver 20 60: ...", each side as
// given (MountedOrder: as mounted on the lathe, where the drawing mounts it). A train not on the
// lathe says why: no banjo.txt, or one that could not be read.
QString TrainCaption(const TrainSides& sides, const TrainLayout& layout, BanjoFileState banjo);

class TrainView final : public QWidget {
    Q_OBJECT

public:
    explicit TrainView(QWidget* parent = nullptr);

    void Show(TrainLayout layout, QString caption);
    void Clear();
    const TrainLayout& Layout() const { return layout_; }
    const QString& Caption() const { return caption_; }

    // The drawing as a file; throws Failure when it cannot be written.
    void SaveSvg(const QString& fileName) const;
    void SavePdf(const QString& fileName) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrainLayout layout_;
    QString caption_;
};

} // namespace morrick
