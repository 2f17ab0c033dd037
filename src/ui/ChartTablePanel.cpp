#include "ChartTablePanel.h"

#include "DecimalSeparator.h"
#include "DrawingPanel.h"
#include "NumberText.h"
#include "PanelParts.h"
#include "chart/ChartText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace morrick {

namespace {

// The selected cells as tab-separated lines; whole columns come with their headings.
QString SelectedCells(const QTableWidget& table) {
    const QList<QTableWidgetSelectionRange> ranges = table.selectedRanges();
    if (ranges.isEmpty())
        return {};
    int top = table.rowCount(), bottom = -1, left = table.columnCount(), right = -1;
    for (const QTableWidgetSelectionRange& r : ranges) {
        top = std::min(top, r.topRow());
        bottom = std::max(bottom, r.bottomRow());
        left = std::min(left, r.leftColumn());
        right = std::max(right, r.rightColumn());
    }
    QStringList lines;
    const auto take = [&](auto cell) {
        QStringList cells;
        for (int c = left; c <= right; ++c)
            cells << cell(c);
        lines << cells.join('\t');
    };
    if (top == 0 && bottom == table.rowCount() - 1)
        take([&](int c) { return table.horizontalHeaderItem(c)->text(); });
    for (int r = top; r <= bottom; ++r)
        take([&](int c) {
            const QTableWidgetItem* item = table.item(r, c);
            return item != nullptr && item->isSelected() ? item->text() : QString();
        });
    return lines.join('\n') + '\n';
}

} // namespace

ChartTablePanel::ChartTablePanel() {
    AddTable();
    drawing_ = new DrawingPanel(this);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(table_);
    splitter->addWidget(drawing_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* paperButtons = new QHBoxLayout;
    AddButton(this, paperButtons, "print", "Print...", this, &ChartTablePanel::Print);
    AddButton(this, paperButtons, "exportPdf", "Export PDF...", this, &ChartTablePanel::ExportPdf);
    AddButton(this, paperButtons, "exportCsv", "Export CSV...", this, &ChartTablePanel::ExportCsv);
    fewestChanges_ = new QCheckBox("Fewest gear changes", this);
    fewestChanges_->setObjectName("fewestChanges");
    fewestChanges_->setAccessibleName("Fewest gear changes");
    fewestChanges_->setToolTip("Of the trains within the error, those that walk down the chart "
                               "with the fewest gear changes");
    connect(fewestChanges_, &QCheckBox::toggled, this, &ChartTablePanel::FewestChangesToggled);
    paperButtons->addWidget(fewestChanges_);
    paperButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(paperButtons);
}

// By keyboard: Tab leaves the table (the arrow keys move between its cells); Ctrl+C copies the
// cells chosen.
void ChartTablePanel::AddTable() {
    table_ = new QTableWidget(this);
    table_->setObjectName("chartTable");
    table_->setAccessibleName("Threading chart");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAlternatingRowColors(true);
    table_->setTabKeyNavigation(false);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &ChartTablePanel::RowChosen);
    auto* copy = new QShortcut(QKeySequence::Copy, table_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this,
            [this] { QApplication::clipboard()->setText(SelectedCells(*table_)); });
}

bool ChartTablePanel::FewestChanges() const {
    return fewestChanges_->isChecked();
}

void ChartTablePanel::ShowRows(const std::vector<ChartRow>& rows, const std::string& maxError) {
    const QSignalBlocker quiet(table_);
    // Every row is made anew: clear() drops the items with their colours, tool tips and
    // accessible texts, but the view keeps its spans, and a note spanned across a row of the
    // chart before would cover the cells of the train that row has now.
    table_->clear();
    table_->clearSpans();
    QStringList headings;
    for (const std::string& heading : ChartHeadings(FitChecked(rows), false, {}, Indexed(rows)))
        headings << FromUtf8(heading);
    table_->setColumnCount(int(headings.size()));
    table_->setHorizontalHeaderLabels(headings);
    table_->setRowCount(int(rows.size()));
    const char separator = DecimalSeparator();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> cells = ChartCells(rows[r], maxError, separator);
        for (std::size_t c = 0; c < cells.size(); ++c)
            table_->setItem(int(r), int(c), new QTableWidgetItem(FromUtf8(cells[c])));
        MarkRow(rows[r], int(r), int(cells.size()));
        if (cells.size() < std::size_t(headings.size())) {
            table_->setSpan(int(r), int(cells.size()) - 1, 1,
                            int(headings.size()) - int(cells.size()) + 1);
            // A long note runs across the columns without widening the first, and shows whole
            // as its tool tip.
            QTableWidgetItem* note = table_->item(int(r), int(cells.size()) - 1);
            note->setData(Qt::SizeHintRole, QSize(0, 0));
            note->setToolTip(note->text());
        }
    }
    drawing_->Clear();
}

// A row whose train lies outside the error stands out in colour, and says so to a screen reader;
// a better train the banjo cannot take is the row's tool tip.
void ChartTablePanel::MarkRow(const ChartRow& row, int r, int cells) {
    const QString better = FromUtf8(BetterTrainNote(row, DecimalSeparator()));
    for (int c = 0; c < cells; ++c) {
        QTableWidgetItem* item = table_->item(r, c);
        if (row.nearest) {
            item->setBackground(QColor(255, 214, 153));
            item->setForeground(QColor(Qt::black));
            item->setData(Qt::AccessibleDescriptionRole, "Outside the error");
        }
        if (!better.isEmpty())
            item->setToolTip(better);
    }
}

int ChartTablePanel::ChosenRow() const {
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.front().topRow();
}

void ChartTablePanel::ClearChoice() {
    table_->clearSelection();
}

} // namespace morrick
