/*
 * Builds its widgets once and afterwards only refills them: ShowCuts fills the table, Clear
 * empties the table and the drawing. The train itself is drawn through View, and the two buttons
 * just emit the panel's signals, so writing a file is up to whoever connects to them.
 */
#include "DrawingPanel.h"

#include "PanelParts.h"
#include "chart/TrainCuts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morrick {

DrawingPanel::DrawingPanel(QWidget* tab) {
    drawing_ = new TrainView(tab);
    drawing_->setObjectName("trainDrawing");
    drawing_->setAccessibleName("Drawing of the train");
    // The drawing's own Clear, not the panel's, which would reach for cuts_ before it exists.
    drawing_->Clear();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(drawing_, 1);
    // What the drawn train cuts at each gearbox setting, as threadcalc cuts lists it.
    cuts_ = new QTableWidget(this);
    cuts_->setObjectName("trainCuts");
    cuts_->setAccessibleName("What the drawn train cuts at each gearbox setting");
    cuts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cuts_->setTabKeyNavigation(false);
    cuts_->verticalHeader()->hide();
    cuts_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cuts_->horizontalHeader()->setStretchLastSection(true);
    QStringList headings;
    for (const std::string& heading : TrainCutHeadings())
        headings << FromUtf8(heading);
    // The column count comes first, since setHorizontalHeaderLabels labels only columns that
    // exist.
    cuts_->setColumnCount(int(headings.size()));
    cuts_->setHorizontalHeaderLabels(headings);
    layout->addWidget(cuts_);
    auto* buttons = new QHBoxLayout;
    AddButton(this, buttons, "drawingSvg", "Drawing as SVG...", this, &DrawingPanel::AsSvg);
    AddButton(this, buttons, "drawingPdf", "Drawing as PDF...", this, &DrawingPanel::AsPdf);
    layout->addLayout(buttons);
}

void DrawingPanel::ShowCuts(const std::vector<std::vector<std::string>>& rows) {
    // Going down to no rows deletes the old items, so a short row leaves no text of an earlier
    // train in its other cells.
    cuts_->setRowCount(0);
    cuts_->setRowCount(int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            cuts_->setItem(int(r), int(c), new QTableWidgetItem(FromUtf8(rows[r][c])));
    // A single row of a single cell is a message and gets the width of the whole table.
    if (rows.size() == 1 && rows[0].size() == 1)
        cuts_->setSpan(0, 0, 1, cuts_->columnCount());
}

void DrawingPanel::Clear() {
    drawing_->Clear();
    cuts_->clearSpans();
    cuts_->setRowCount(0);
}

} // namespace morrick
