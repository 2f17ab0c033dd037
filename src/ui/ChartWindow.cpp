#include "ChartWindow.h"

#include "ChartPaper.h"
#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "FileChoice.h"
#include "NumberText.h"
#include "SuggestRun.h"
#include "TrainView.h"
#include "WindowHabits.h"
#include "WindowLook.h"
#include "chart/ChartSheet.h"
#include "chart/FewestChanges.h"
#include "chart/TrainCuts.h"
#include "threads/ThreadSeries.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace morrick {

namespace {

// The typed thread list's length at most (the line edit's own limit, 32767, cut a longer paste
// without a word); a list that reaches it is refused rather than read cut.
constexpr int kThreadListMost = 1 << 20;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

ChartWindow::ChartWindow(FieldReader readFields, QWidget* parent)
    : QWidget(parent, Qt::Window), readFields_(std::move(readFields)) {
    setObjectName("ChartWindow");
    setWindowTitle("Threading chart");
    resize(1000, 640);

    QLayout* threadsBar = ThreadsBar();
    heading_ = new QLabel(this);
    heading_->setObjectName("chartHeading");
    heading_->setWordWrap(true);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    tabs_->setAccessibleName("Chart and gear to buy");
    tabs_->addTab(ChartTab(), "Chart");
    tabs_->addTab(GearTab(), "Gear to buy");
    tabs_->addTab(BanjoTab(), "Banjo");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(threadsBar);
    layout->addLayout(HeadingRow());
    layout->addWidget(tabs_, 1);

    suggestRun_ = new SuggestRun(this);
    chartRun_ = new ChartRun(this);
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    auto* copy = new QShortcut(QKeySequence::Copy, table_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(refresh, &QShortcut::activated, this, &ChartWindow::ReadAgain);
    connect(copy, &QShortcut::activated, this,
            [this] { QApplication::clipboard()->setText(SelectedCells(*table_)); });
    connect(series_, &QComboBox::activated, this, &ChartWindow::ThreadsChosen);
    connect(threadList_, &QLineEdit::returnPressed, this, &ChartWindow::ThreadsChosen);
    // New starts chart the threads chosen again; an empty typed list waits for its threads.
    connect(starts_, &QSpinBox::valueChanged, this, [this] {
        if (TypedListChosen() && threadList_->text().trimmed().isEmpty())
            return;
        RunCommand(this, [this] {
            threads_ = ChosenThreads();
            Chart();
        });
    });
    connect(fewestChanges_, &QCheckBox::toggled, this,
            [this] { RunCommand(this, [this] { Chart(); }); });
    connect(table_, &QTableWidget::itemSelectionChanged, this, &ChartWindow::RowChosen);
    connect(suggestRun_, &SuggestRun::Progress, this, [this](int tried, int total) {
        progress_->setRange(0, total);
        progress_->setValue(tried);
    });
    connect(suggestRun_, &SuggestRun::Finished, this, &ChartWindow::ShowSuggestion);
    connect(suggestRun_, &SuggestRun::Failed, this, [this](const QString& message) {
        ShowSuggestion({});
        ErrorBox::Show(this, message.toStdString());
    });
    connect(chartRun_, &ChartRun::Started, this, [this] {
        chartProgress_->setRange(0, 0); // busy until the first thread is done
        chartProgress_->show();
        cancelChart_->show();
    });
    connect(chartRun_, &ChartRun::Progress, this, [this](int done, int total) {
        chartProgress_->setRange(0, total);
        chartProgress_->setValue(done);
    });
    connect(chartRun_, &ChartRun::Ended, this, [this] {
        chartProgress_->hide();
        cancelChart_->hide();
    });
    threads_ = AllThreads();

    // By keyboard: Tab leaves the table (the arrow keys move between its cells) and goes on in
    // reading order; Esc and Ctrl+W close the window.
    table_->setTabKeyNavigation(false);
    suggestion_->setTabChangesFocus(true);
    QStringList order = {"threadSeries", "threadList", "readAgain",     "threadStarts", "tabs",
                         "chartTable",   "trainCuts",  "drawingSvg",    "drawingPdf",   "print",
                         "exportPdf",    "exportCsv",  "fewestChanges", "fewestTeeth",  "mostTeeth",
                         "findGear",     "cancelGear", "gearToBuy"};
    for (std::size_t v = 0; v < kBanjoValues; ++v)
        order << (v == banjoStudsAt_ ? banjoStuds_->objectName() : banjoFields_[v]->objectName());
    SetReadingOrder(this, order << "saveBanjo");
    CloseByKeyboard(this);
    NameWithValue(series_, "Threads to chart");
    RememberWindow(this, "ChartWindow");
}

QPushButton* ChartWindow::AddButton(QWidget* parent, QLayout* layout, const QString& name,
                                    const QString& text, void (ChartWindow::*handler)()) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(QString(text).remove("..."));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// Above the tabs: which threads to chart, reading the lathe again, and while a chart is worked
// out, how far it is and a way out.
QLayout* ChartWindow::ThreadsBar() {
    auto* bar = new QHBoxLayout;
    auto* seriesLabel = new QLabel("Threads:", this);
    bar->addWidget(seriesLabel);
    series_ = new QComboBox(this);
    series_->setObjectName("threadSeries");
    // The named series, each with its keyword; the last takes the typed list.
    for (const NamedSeries& named : NamedThreadSeries())
        series_->addItem(FromUtf8(std::string(named.title)), FromUtf8(std::string(named.keyword)));
    series_->addItem("Typed list");
    seriesLabel->setBuddy(series_);
    bar->addWidget(series_);
    threadList_ = new QLineEdit(this);
    threadList_->setObjectName("threadList");
    threadList_->setPlaceholderText("1.25mm,11tpi");
    threadList_->setAccessibleName("Typed thread list");
    threadList_->setToolTip("Threads, each ending with its unit: 1.25mm,11tpi");
    threadList_->setEnabled(false);
    threadList_->setMaxLength(kThreadListMost);
    bar->addWidget(threadList_, 1);
    AddButton(this, bar, "readAgain", "Read the lathe again (F5)", &ChartWindow::ReadAgain);
    chartProgress_ = new QProgressBar(this);
    chartProgress_->setObjectName("chartProgress");
    chartProgress_->setAccessibleName("Threads charted");
    chartProgress_->hide();
    bar->addWidget(chartProgress_);
    cancelChart_ =
        AddButton(this, bar, "cancelChart", "Cancel the chart", &ChartWindow::CancelChart);
    cancelChart_->hide();
    return bar;
}

// Below the threads: the lathe's heading, and beside it the starts of every thread charted (on
// a row of their own, so that the threads bar does not widen the window).
QLayout* ChartWindow::HeadingRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(heading_, 1);
    auto* startsLabel = new QLabel("Starts:", this);
    row->addWidget(startsLabel);
    starts_ = new QSpinBox(this);
    starts_->setObjectName("threadStarts");
    starts_->setRange(1, kMostStarts);
    starts_->setAccessibleName("Starts");
    starts_->setToolTip("Starts of each thread: the lead cut is starts x pitch");
    startsLabel->setBuddy(starts_);
    row->addWidget(starts_);
    return row;
}

// The chart, and beside it the drawing of the chosen row's train; the chart on paper below.
QWidget* ChartWindow::ChartTab() {
    auto* tab = new QWidget;
    table_ = new QTableWidget(tab);
    table_->setObjectName("chartTable");
    table_->setAccessibleName("Threading chart");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAlternatingRowColors(true);
    QWidget* drawingSide = DrawingSide(tab);
    auto* splitter = new QSplitter(tab);
    splitter->addWidget(table_);
    splitter->addWidget(drawingSide);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* paperButtons = new QHBoxLayout;
    AddButton(tab, paperButtons, "print", "Print...", &ChartWindow::Print);
    AddButton(tab, paperButtons, "exportPdf", "Export PDF...", &ChartWindow::ExportPdf);
    AddButton(tab, paperButtons, "exportCsv", "Export CSV...", &ChartWindow::ExportCsv);
    fewestChanges_ = new QCheckBox("Fewest gear changes", tab);
    fewestChanges_->setObjectName("fewestChanges");
    fewestChanges_->setAccessibleName("Fewest gear changes");
    fewestChanges_->setToolTip("Of the trains within the error, those that walk down the chart "
                               "with the fewest gear changes");
    paperButtons->addWidget(fewestChanges_);
    paperButtons->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(splitter, 1);
    layout->addLayout(paperButtons);
    return tab;
}

// The drawing of a train, with its way to a file.
QWidget* ChartWindow::DrawingSide(QWidget* tab) {
    drawing_ = new TrainView(tab);
    drawing_->setObjectName("trainDrawing");
    drawing_->setAccessibleName("Drawing of the train");
    drawing_->Clear();
    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(drawing_, 1);
    // What the drawn train cuts at each gearbox setting, as threadcalc cuts lists it.
    cuts_ = new QTableWidget(side);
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
    cuts_->setColumnCount(int(headings.size()));
    cuts_->setHorizontalHeaderLabels(headings);
    layout->addWidget(cuts_);
    auto* buttons = new QHBoxLayout;
    AddButton(side, buttons, "drawingSvg", "Drawing as SVG...", &ChartWindow::DrawingAsSvg);
    AddButton(side, buttons, "drawingPdf", "Drawing as PDF...", &ChartWindow::DrawingAsPdf);
    layout->addLayout(buttons);
    return side;
}

// The gear to buy: the span of teeth tried, and the ranking, which runs off the window thread.
QWidget* ChartWindow::GearTab() {
    auto* tab = new QWidget;
    auto* controls = new QHBoxLayout;
    const auto addTeeth = [&](const QString& name, const QString& label, int value) {
        auto* text = new QLabel(label, tab);
        auto* box = new QSpinBox(tab);
        box->setObjectName(name);
        box->setRange(2, 999);
        box->setValue(value);
        box->setAccessibleName(label == "to" ? "Most teeth tried" : "Fewest teeth tried");
        text->setBuddy(box);
        controls->addWidget(text);
        controls->addWidget(box);
        return box;
    };
    fewestTeeth_ = addTeeth("fewestTeeth", "Teeth from", 12);
    mostTeeth_ = addTeeth("mostTeeth", "to", 127);
    findGear_ =
        AddButton(tab, controls, "findGear", "Find the gear to buy", &ChartWindow::FindGearToBuy);
    progress_ = new QProgressBar(tab);
    progress_->setObjectName("gearProgress");
    progress_->setAccessibleName("Gears tried");
    progress_->setValue(0);
    controls->addWidget(progress_, 1);
    cancelGear_ = AddButton(tab, controls, "cancelGear", "Cancel", &ChartWindow::CancelGearToBuy);
    cancelGear_->setEnabled(false);
    suggestion_ = new QPlainTextEdit(tab);
    suggestion_->setObjectName("gearToBuy");
    suggestion_->setAccessibleName("The gear to buy");
    suggestion_->setReadOnly(true);
    suggestion_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    suggestion_->setPlainText("Which one extra change gear would cut the most threads of the chart "
                              "that the gear set cannot cut within the error?");
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(controls);
    layout->addWidget(suggestion_, 1);
    return tab;
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::OpenChart() {
    show();
    raise();
    activateWindow();
    ReadAgain();
}

void ChartWindow::OpenGearToBuy() {
    OpenChart();
    tabs_->setCurrentIndex(1);
}

void ChartWindow::OpenDrawing(const Train& train) {
    tabs_->setCurrentIndex(0);
    show();
    raise();
    activateWindow();
    if (!input_)
        ReadAgain();
    table_->clearSelection();
    ShowTrain(train);
}

void ChartWindow::ReadAgain() {
    RunCommand(this, [this] {
        CalcFields fields = readFields_();
        // The banjo is read here rather than by ReadLathe: the Banjo tab keeps the stamp of what
        // it read, for a later save, and shows why the file could not be read.
        LatheSource source = TypedLathe(fields);
        source.banjo = BanjoNeed::None;
        Lathe lathe = ReadLathe(source);
        BanjoReading banjo = ReadBanjoReading(kBanjoFile);
        banjoStamp_ = banjo.stamp;
        banjoFailure_ = banjo.failure;
        if (!banjoFailure_.empty()) {
            ShowBanjoStatus();
            throw Failure(banjoFailure_);
        }
        banjo_ = std::move(banjo.geometry);
        gearboxSettings_ = std::move(lathe.gearboxSettings);
        input_ = lathe.input;
        fields_ = std::move(fields);
        heading_->setText(Heading());
        ShowBanjo();
        Chart();
    });
}

void ChartWindow::ThreadsChosen() {
    threadList_->setEnabled(TypedListChosen());
    if (TypedListChosen() && threadList_->text().trimmed().isEmpty()) {
        threadList_->setFocus();
        return;
    }
    RunCommand(this, [this] {
        threads_ = ChosenThreads();
        Chart();
    });
}

void ChartWindow::RowChosen() {
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
    if (ranges.isEmpty())
        return;
    const auto row = static_cast<std::size_t>(ranges.front().topRow());
    if (row < rows_.size() && rows_[row].train())
        ShowTrain(*rows_[row].train(), RowRemark(rows_[row]));
}

void ChartWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(LandscapePage());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle("Print the threading chart");
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* device) { PaintChartPage(*device, Page()); });
    preview.exec();
}

void ChartWindow::ExportPdf() {
    const QString file =
        ChooseSaveFile(this, "Export the chart as PDF", "chart.pdf", "PDF (*.pdf)");
    if (!file.isEmpty())
        RunCommand(this, [&] { WriteChartPdf(file); });
}

void ChartWindow::ExportCsv() {
    const QString file =
        ChooseSaveFile(this, "Export the chart as CSV", "chart.csv", "CSV (*.csv)");
    if (!file.isEmpty())
        RunCommand(this, [&] {
            const std::string csv = ChartCsv(rows_, fields_.maxError);
            SaveFileBytes(file, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
        });
}

void ChartWindow::DrawingAsSvg() {
    const QString file =
        ChooseSaveFile(this, "Save the drawing as SVG", "train.svg", "SVG (*.svg)");
    if (!file.isEmpty())
        RunCommand(this, [&] { drawing_->SaveSvg(file); });
}

void ChartWindow::DrawingAsPdf() {
    const QString file =
        ChooseSaveFile(this, "Save the drawing as PDF", "train.pdf", "PDF (*.pdf)");
    if (!file.isEmpty())
        RunCommand(this, [&] { drawing_->SavePdf(file); });
}

void ChartWindow::FindGearToBuy() {
    if (!input_)
        return;
    progress_->setRange(0, 0); // busy until the first gear is tried
    cancelGear_->setEnabled(true);
    suggestion_->setPlainText("Trying each gear...");
    asked_ = {*input_, threads_, fewestTeeth_->value(), mostTeeth_->value(), banjo_};
    suggestRun_->Start(asked_);
}

void ChartWindow::CancelGearToBuy() {
    suggestRun_->Cancel();
    cancelGear_->setEnabled(false);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    suggestion_->setPlainText("Cancelled.");
}

void ChartWindow::SaveBanjo() {
    bool again = false;
    RunCommand(this, [&] {
        std::array<std::string, kBanjoValues> texts;
        for (std::size_t v = 0; v < kBanjoValues; ++v)
            texts[v] = v == banjoStudsAt_ ? banjoStuds_->currentText().toStdString()
                                          : ToNumberText(banjoFields_[v]->text());
        const BanjoGeometry geometry = BanjoFromTexts(texts);
        Links links = Links::Follow;
        again = true; // a reload asked for, or the save made
        if (BanjoSaveAgreed(links))
            SaveBanjoFile(kBanjoFile, geometry, links);
        else
            again = false;
    });
    if (again)
        ReadAgain(); // the drawing and the chart as the banjo now has them
}

// A save never loses an edit made to the file since it was read, and never rewrites a file
// that is no banjo file, or one a link leads to out of the folder, without the user's word.
bool ChartWindow::BanjoSaveAgreed(Links& links) {
    const BanjoSaveCheck check = CheckBanjoSave(kBanjoFile, banjoStamp_);
    const std::string file = kBanjoFile;
    if (check.changed) {
        const int answer = ErrorBox::Ask(
            this,
            file + " has changed since it was read. Reload it, losing the values shown, or "
                   "overwrite it with the values shown?",
            {"Reload", "Overwrite", "Cancel"});
        if (answer == 0) {
            ReadAgain();
            return false;
        }
        if (answer != 1)
            return false;
    }
    if (!check.linkTarget.empty()) {
        const int answer = ErrorBox::Ask(
            this,
            file + " is a link to " + QuotedText(check.linkTarget) +
                ", which is not a file in the working folder. Save into the file it points to, "
                "or replace the link with a " +
                file + " of its own?",
            {"Save through the link", "Replace the link", "Cancel"});
        if (answer == 1) {
            links = Links::Replace;
            return true; // the target is not touched
        }
        if (answer != 0)
            return false;
    }
    if (!check.refused.empty()) {
        const int answer = ErrorBox::Ask(
            this,
            file + " could not be read as a banjo file (" + check.refused +
                "). Save over it? The old file is kept as " + file + kBanjoBackupSuffix +
                ", and the lines that could not be read become comments.",
            {"Save over it", "Cancel"});
        if (answer != 0)
            return false;
    }
    return true;
}

// The rows of the chart under way never come; the table, which showed the lathe as read
// before, is cleared rather than left to stand for the new one.
void ChartWindow::CancelChart() {
    if (!chartRun_->Running())
        return;
    chartRun_->Cancel();
    rows_.clear();
    ShowRows();
}

bool ChartWindow::ChartRunning() const {
    return chartRun_->Running();
}

bool ChartWindow::ChartIdle() const {
    return chartRun_->Idle();
}

const TrainLayout& ChartWindow::Drawing() const {
    return drawing_->Layout();
}

bool ChartWindow::GearToBuyRunning() const {
    return suggestRun_->Running();
}

bool ChartWindow::GearToBuyIdle() const {
    return suggestRun_->Idle();
}

void ChartWindow::WriteChartPdf(const QString& fileName) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle("Threading chart");
        pdf.setCreator("MorrickP");
        pdf.setPageLayout(LandscapePage());
        PaintChartPage(pdf, Page());
    }
    SaveFileBytes(fileName, buffer.data());
}

bool ChartWindow::TypedListChosen() const {
    return !series_->currentData().isValid();
}

std::vector<ChartThread> ChartWindow::ChosenThreads() const {
    if (!TypedListChosen())
        return WithStarts(
            ParseThreadList(series_->currentData().toString().toStdString(), DecimalSeparator()),
            starts_->value());
    if (threadList_->text().size() >= kThreadListMost)
        throw Failure("the thread list is longer than " + std::to_string(kThreadListMost - 1) +
                      " characters");
    return WithStarts(ParseThreadList(ToNumberText(threadList_->text()), DecimalSeparator()),
                      starts_->value());
}

void ChartWindow::Chart() {
    if (!input_)
        return;
    // Off the window thread; the rows come back only from a chart that was not cancelled. A
    // ranking asked for before, which may end while the chart is worked out, is asked again.
    const bool ranking = suggestRun_->Running();
    const bool fewest = fewestChanges_->isChecked();
    std::optional<std::vector<ChartRow>> rows =
        chartRun_->Run({*input_, threads_, banjo_, gearboxSettings_, fewest});
    if (!rows)
        return;
    rows_ = std::move(*rows);
    gearChanges_ = fewest ? std::optional(GearChanges(rows_)) : std::nullopt;
    heading_->setText(Heading());
    ShowRows();
    if (ranking || suggestRun_->Running())
        FindGearToBuy(); // the newer lathe or threads
}

void ChartWindow::ShowRows() {
    const QSignalBlocker quiet(table_);
    table_->clear();
    QStringList headings;
    for (const std::string& heading : ChartHeadings(FitChecked(rows_), false, {}, Indexed(rows_)))
        headings << FromUtf8(heading);
    table_->setColumnCount(int(headings.size()));
    table_->setHorizontalHeaderLabels(headings);
    table_->setRowCount(int(rows_.size()));
    const char separator = DecimalSeparator();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const std::vector<std::string> cells = ChartCells(rows_[r], fields_.maxError, separator);
        for (std::size_t c = 0; c < cells.size(); ++c)
            table_->setItem(int(r), int(c), new QTableWidgetItem(FromUtf8(cells[c])));
        MarkRow(int(r), int(cells.size()));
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
    cuts_->clearSpans();
    cuts_->setRowCount(0);
}

// A row whose train lies outside the error stands out in colour, and says so to a screen reader;
// a better train the banjo cannot take is the row's tool tip.
void ChartWindow::MarkRow(int r, int cells) {
    const ChartRow& row = rows_[std::size_t(r)];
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

// What the drawing of a row's train says below its caption: that it lies outside the error, and
// the better train the banjo cannot take.
QString ChartWindow::RowRemark(const ChartRow& row) const {
    QStringList remark;
    if (row.nearest)
        remark << "Nearest train, outside the error of " + FromUtf8(fields_.maxError) + " %.";
    if (row.unmounted)
        remark << "Better: " + FromUtf8(BetterTrainNote(row, DecimalSeparator())) + ".";
    return remark.join(' ');
}

void ChartWindow::ShowTrain(const Train& train, const QString& remark) {
    const std::span<const std::int32_t> gears =
        input_ ? std::span<const std::int32_t>(input_->gears) : std::span<const std::int32_t>();
    TrainLayout layout =
        TrainDrawing(train, gears, banjo_ ? &*banjo_ : nullptr, DecimalSeparator());
    QString caption = TrainCaption(train, layout);
    // Unmounted because banjo.txt could not be read, not because there is none.
    if (!layout.onLathe && !banjoFailure_.empty())
        caption.replace("no banjo.txt", "banjo.txt could not be read");
    if (!remark.isEmpty())
        caption += "\n" + remark;
    drawing_->Show(std::move(layout), caption);
    ShowCuts(train);
}

void ChartWindow::ShowCuts(const Train& train) {
    cuts_->setRowCount(0);
    if (!input_)
        return;
    std::vector<std::vector<std::string>> rows;
    try {
        for (const TrainCut& cut : TrainCuts(train, *input_, gearboxSettings_, starts_->value()))
            rows.push_back(TrainCutCells(cut, DecimalSeparator()));
    } catch (const Failure& failure) {
        // The one row says why there is no figure; the drawing stands.
        rows = {{failure.message()}};
    }
    cuts_->setRowCount(int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            cuts_->setItem(int(r), int(c), new QTableWidgetItem(FromUtf8(rows[r][c])));
    if (rows.size() == 1 && rows[0].size() == 1)
        cuts_->setSpan(0, 0, 1, cuts_->columnCount());
}

void ChartWindow::ShowSuggestion(const Suggestion& suggestion) {
    cancelGear_->setEnabled(false);
    progress_->setRange(0, 1);
    progress_->setValue(suggestion.freeSlot == 0 ? 0 : 1);
    if (suggestion.freeSlot == 0) {
        suggestion_->clear();
        return;
    }
    QStringList lines;
    for (const std::string& line : SuggestionLines(suggestion, asked_.threads, fields_.maxError,
                                                   asked_.fewest, asked_.most, DecimalSeparator()))
        lines << FromUtf8(line);
    suggestion_->setPlainText(lines.join('\n'));
}

QString ChartWindow::Heading() const {
    return FromUtf8(
        ChartHeading(fields_, input_ ? &*input_ : nullptr, DecimalSeparator(), gearChanges_));
}

// The banjo's values as banjo.txt gives them, or empty fields without one.
void ChartWindow::ShowBanjo() {
    const std::array<std::string, kBanjoValues> texts =
        banjo_ ? BanjoTexts(*banjo_) : std::array<std::string, kBanjoValues>{};
    for (std::size_t v = 0; v < kBanjoValues; ++v)
        if (v == banjoStudsAt_)
            banjoStuds_->setCurrentIndex(texts[v] == "2" ? 1 : 0); // empty: 1
        else
            banjoFields_[v]->setText(FromUtf8(texts[v]));
    ShowBanjoStatus();
}

// Where the values come from, or why banjo.txt could not be read.
void ChartWindow::ShowBanjoStatus() {
    banjoStatus_->setTextFormat(Qt::PlainText);
    const QString from =
        !banjoFailure_.empty()
            ? "banjo.txt could not be read: " + FromUtf8(banjoFailure_) +
                  ". The chart and the drawing stay as they were until it reads: mend it and "
                  "read the lathe again (F5), or fill in the values and save."
        : banjo_ ? "From banjo.txt in the working folder. The chart and the drawing mount each "
                   "train on this banjo."
                 : "No banjo.txt in the working folder: trains are not checked and the drawing "
                   "shows the gears in mesh order. Fill in the values and save to make one.";
    banjoStatus_->setText(from +
                          "\nLengths in mm, written with a point as in the file (1.5); an empty "
                          "clearance is 1, an empty stud-shaft as leadscrew-shaft. Saving changes "
                          "only the values; the rest of the file "
                          "stays as it is.");
}

QWidget* ChartWindow::BanjoTab() {
    auto* tab = new QWidget;
    auto* form = new QFormLayout;
    const std::array<std::string_view, kBanjoValues> names = BanjoNames();
    const std::array<std::string_view, kBanjoValues> meanings = BanjoMeanings();
    for (std::size_t v = 0; v < kBanjoValues; ++v) {
        const QString name = FromUtf8(std::string(names[v]));
        const QString meaning = FromUtf8(std::string(meanings[v]));
        if (name == "studs") {
            // A count, not a length: one stud or two, chosen by the arrow keys.
            banjoStudsAt_ = v;
            banjoStuds_ = new QComboBox(tab);
            banjoStuds_->addItems({"1", "2"});
            banjoStuds_->setObjectName("banjo-" + name);
            banjoStuds_->setAccessibleName(name);
            banjoStuds_->setAccessibleDescription(meaning);
            banjoStuds_->setToolTip(meaning);
            // Beside the row before it (driver-gears, what else the machine is), so that the
            // tab grows no taller.
            const QFormLayout::TakeRowResult before = form->takeRow(form->rowCount() - 1);
            auto* pair = new QHBoxLayout;
            pair->addWidget(before.fieldItem->widget());
            auto* label = new QLabel(name, tab);
            label->setBuddy(banjoStuds_);
            pair->addWidget(label);
            pair->addWidget(banjoStuds_);
            pair->addStretch();
            form->addRow(before.labelItem->widget(), pair);
            delete before.labelItem;
            delete before.fieldItem;
            continue;
        }
        banjoFields_[v] = new QLineEdit(tab);
        banjoFields_[v]->setObjectName("banjo-" + name);
        banjoFields_[v]->setAccessibleName(name);
        banjoFields_[v]->setAccessibleDescription(meaning);
        banjoFields_[v]->setToolTip(meaning);
        banjoFields_[v]->setMaximumWidth(banjoFields_[v]->fontMetrics().horizontalAdvance('0') *
                                         16);
        form->addRow(name + (v == 0 || name == "driver-gears" ? "" : " (mm)"), banjoFields_[v]);
    }
    banjoStatus_ = new QLabel(tab);
    banjoStatus_->setObjectName("banjoStatus");
    banjoStatus_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    AddButton(tab, buttons, "saveBanjo", "Save banjo.txt", &ChartWindow::SaveBanjo);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(banjoStatus_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    return tab;
}

ChartPage ChartWindow::Page() const {
    ChartPage page;
    page.heading = Heading();
    for (const std::string& heading : ChartHeadings(FitChecked(rows_), false, {}, Indexed(rows_)))
        page.columns << FromUtf8(heading);
    const char separator = DecimalSeparator();
    for (const ChartRow& row : rows_) {
        QStringList cells;
        for (const std::string& cell : ChartCells(row, fields_.maxError, separator))
            cells << FromUtf8(cell);
        page.rows.push_back(cells);
    }
    return page;
}

} // namespace morrick
