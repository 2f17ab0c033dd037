// The chart tab: the chart, and beside it the drawing of the chosen row's train; the chart on
// paper below, and the choice of the fewest gear changes down it.
#pragma once

#include "chart/Chart.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QTableWidget;

namespace morrick {

class DrawingPanel;

class ChartTablePanel final : public QWidget {
    Q_OBJECT

public:
    ChartTablePanel();

    DrawingPanel& Drawing() const { return *drawing_; }
    bool FewestChanges() const;
    // The rows, those outside the error marked, under the headings they need; no train drawn.
    void ShowRows(const std::vector<ChartRow>& rows, const std::string& maxError);
    // The top row chosen, or -1.
    int ChosenRow() const;
    void ClearChoice();

signals:
    void RowChosen();
    void Print();
    void ExportPdf();
    void ExportCsv();
    void FewestChangesToggled();

private:
    void AddTable();
    void MarkRow(const ChartRow& row, int r, int cells);

    QTableWidget* table_ = nullptr;
    DrawingPanel* drawing_ = nullptr;
    QCheckBox* fewestChanges_ = nullptr;
};

} // namespace morrick
