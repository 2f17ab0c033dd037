// Beside the chart: the drawing of the chosen row's train, what it cuts at each gearbox setting,
// and its way to a file.
#pragma once

#include "TrainView.h"

#include <QWidget>

#include <string>
#include <vector>

class QTableWidget;

namespace morrick {

class DrawingPanel final : public QWidget {
    Q_OBJECT

public:
    // The drawing is made a child of tab, as the panel is once laid out in it.
    explicit DrawingPanel(QWidget* tab);

    TrainView& View() const { return *drawing_; }
    // The cuts' rows, a row of one cell saying why there is no figure.
    void ShowCuts(const std::vector<std::vector<std::string>>& rows);
    // No train: the drawing asks for a row, and no cuts.
    void Clear();

signals:
    void AsSvg();
    void AsPdf();

private:
    TrainView* drawing_;
    QTableWidget* cuts_;
};

} // namespace morrick
