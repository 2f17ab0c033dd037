// A train drawn to scale: each gear's outside circle and (dashed) pitch circle with its teeth
// written in, the driver shaft, the stud and the leadscrew, and any clash in the warning colour
// with its reason. The same painting serves the screen, PDF and SVG.
#pragma once

#include "TrainLayout.h"

#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace morrick {

// Paints the layout into the area, scaled to fit with the caption above it.
void PaintTrain(QPainter& painter, const TrainLayout& layout, const QString& caption, QRectF area);

// What a drawing of the train says it shows: "Driven 40 50, driver 20 60: ...".
QString TrainCaption(const Train& train, const TrainLayout& layout);

class TrainView final : public QWidget {
    Q_OBJECT

public:
    explicit TrainView(QWidget* parent = nullptr);

    void Show(TrainLayout layout, QString caption);
    void Clear();
    bool HasTrain() const { return !layout_.gears.empty(); }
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
