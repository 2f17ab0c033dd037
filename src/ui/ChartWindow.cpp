#include "ChartWindow.h"

#include "BanjoPanel.h"
#include "ChartPaper.h"
#include "ChartTablePanel.h"
#include "DecimalSeparator.h"
#include "DrawingPanel.h"
#include "ErrorBox.h"
#include "FileChoice.h"
#include "GearToBuyPanel.h"
#include "LeadscrewBar.h"
#include "NumberText.h"
#include "PanelParts.h"
#include "ShownText.h"
#include "SuggestRun.h"
#include "ThreadsBar.h"
#include "TrainView.h"
#include "WindowHabits.h"
#include "WindowLook.h"
#include "chart/ChartSheet.h"
#include "chart/ChartText.h"
#include "chart/FewestChanges.h"
#include "chart/TrainCuts.h"
#include "search/SuggestText.h"
#include "threads/ThreadSeries.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace morrick {

namespace {

// Whether a gear ranked for one lathe holds for the other: the same leadscrew, error limit,
// gears, gearbox and banjo. The thread of the main window plays no part in a ranking.
bool SameForRanking(const Lathe& a, const Lathe& b) {
    return a.input.leadTpi == b.input.leadTpi && a.input.maxError == b.input.maxError &&
           a.input.gears == b.input.gears && a.input.ratios.count == b.input.ratios.count &&
           a.input.ratios.ratio == b.input.ratios.ratio && a.gearboxSettings == b.gearboxSettings &&
           a.banjo == b.banjo;
}

} // namespace

ChartWindow::ChartWindow(FieldReader readFields, QWidget* parent)
    : QWidget(parent, Qt::Window), readFields_(std::move(readFields)) {
    setObjectName("ChartWindow");
    setWindowTitle("Threading chart");
    resize(1000, 640);
    AddPanels();
    ConnectRuns();
    threads_ = AllThreads();

    // By keyboard: Tab goes on in reading order; Esc and Ctrl+W close the window.
    const QStringList order = {"threadSeries",    "threadList",    "readAgain",   "threadStarts",
                               "leadscrewSwitch", "tabs",          "chartTable",  "trainCuts",
                               "drawingSvg",      "drawingPdf",    "print",       "exportPdf",
                               "exportCsv",       "fewestChanges", "fewestTeeth", "mostTeeth",
                               "findGear",        "cancelGear",    "gearToBuy"};
    SetReadingOrder(this, order + banjoPanel_->ReadingOrder());
    CloseByKeyboard(this);
    NameWithValue(threadsBar_->Series(), "Threads to chart");
    RememberWindow(this, "ChartWindow");
}

void ChartWindow::AddPanels() {
    threadsBar_ = new ThreadsBar(this);
    QLayout* bar = threadsBar_->Bar();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    tabs_->setAccessibleName("Chart and gear to buy");
    tabs_->addTab(chartPanel_ = new ChartTablePanel, "Chart");
    tabs_->addTab(gearPanel_ = new GearToBuyPanel, "Gear to buy");
    tabs_->addTab(banjoPanel_ = new BanjoPanel, "Banjo");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(threadsBar_->HeadingRow());
    layout->addWidget(leadscrewBar_ = new LeadscrewBar);
    layout->addWidget(tabs_, 1);

    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, &ChartWindow::ReadAgain);
    connect(threadsBar_, &ThreadsBar::ReadAgain, this, &ChartWindow::ReadAgain);
    connect(threadsBar_, &ThreadsBar::ThreadsChosen, this, &ChartWindow::ThreadsChosen);
    connect(threadsBar_, &ThreadsBar::StartsChanged, this, &ChartWindow::ThreadsChosen);
    connect(threadsBar_, &ThreadsBar::CancelChart, this, &ChartWindow::CancelChart);
    connect(chartPanel_, &ChartTablePanel::RowChosen, this, &ChartWindow::RowChosen);
    connect(chartPanel_, &ChartTablePanel::Print, this, &ChartWindow::Print);
    connect(chartPanel_, &ChartTablePanel::ExportPdf, this, &ChartWindow::ExportPdf);
    connect(chartPanel_, &ChartTablePanel::ExportCsv, this, &ChartWindow::ExportCsv);
    connect(chartPanel_, &ChartTablePanel::FewestChangesToggled, this,
            [this] { RunCommand(this, [this] { Chart(); }); });
    connect(&chartPanel_->Drawing(), &DrawingPanel::AsSvg, this, &ChartWindow::DrawingAsSvg);
    connect(&chartPanel_->Drawing(), &DrawingPanel::AsPdf, this, &ChartWindow::DrawingAsPdf);
    connect(gearPanel_, &GearToBuyPanel::Find, this, &ChartWindow::FindGearToBuy);
    connect(gearPanel_, &GearToBuyPanel::Cancel, this, &ChartWindow::CancelGearToBuy);
    connect(banjoPanel_, &BanjoPanel::Save, this, &ChartWindow::SaveBanjo);
    connect(leadscrewBar_, &LeadscrewBar::Switch, this, &ChartWindow::SwitchLeadscrew);
}

// The chart and the ranking off the window thread, their progress shown in their panels.
void ChartWindow::ConnectRuns() {
    suggestRun_ = new SuggestRun(this);
    chartRun_ = new ChartRun(this);
    connect(suggestRun_, &SuggestRun::Progress, gearPanel_, &GearToBuyPanel::ShowProgress);
    connect(suggestRun_, &SuggestRun::Finished, this, &ChartWindow::ShowSuggestion);
    connect(suggestRun_, &SuggestRun::Failed, this, [this](const QString& message) {
        ShowSuggestion({});
        ErrorBox::Show(this, message.toStdString());
    });
    connect(chartRun_, &ChartRun::Started, threadsBar_, &ThreadsBar::ChartStarted);
    connect(chartRun_, &ChartRun::Progress, threadsBar_, &ThreadsBar::ChartProgress);
    connect(chartRun_, &ChartRun::Ended, threadsBar_, &ThreadsBar::ChartEnded);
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
    if (!lathe_)
        ReadAgain();
    chartPanel_->ClearChoice();
    ShowTrain(train);
}

void ChartWindow::ReadAgain() {
    RunCommand(this, [this] {
        CalcFields fields = readFields_();
        // The Banjo tab keeps the stamp of what was read, for a later save, and shows why the
        // file could not be read.
        LatheSource source = TypedLathe(fields);
        source.banjo = BanjoNeed::Shown;
        source.leadGiven = !machineLead_;
        Lathe lathe = ReadLathe(source);
        banjoStamp_ = lathe.banjoStamp;
        banjoFailure_ = std::move(lathe.banjoFailure);
        if (!banjoFailure_.empty()) {
            ShowBanjoStatus();
            throw Failure(banjoFailure_);
        }
        machineLead_ = machineLead_ && lathe.machineLead;
        if (machineLead_) { // the heading names the leadscrew charted
            fields.lead = LeadscrewNumber(*lathe.machineLead, fields.separator);
            fields.metricLead = lathe.machineLead->metric;
        }
        lathe_ = std::move(lathe);
        fields_ = std::move(fields);
        threadsBar_->Heading()->setText(Heading());
        ShowLeadscrew();
        ShowBanjo();
        Chart();
    });
}

void ChartWindow::SwitchLeadscrew() {
    machineLead_ = !machineLead_;
    ReadAgain();
}

void ChartWindow::ShowLeadscrew() {
    const char separator = DecimalSeparator();
    const std::string note = LeadscrewNote(*lathe_, "the main window's", kBanjoFile, separator);
    if (note.empty()) {
        leadscrewBar_->Show({}, {});
        return;
    }
    const std::string other =
        machineLead_ ? "the main window's " + LeadscrewText(lathe_->givenLead, separator)
                     : "this machine's " + LeadscrewText(*lathe_->machineLead, separator);
    leadscrewBar_->Show("Charting " + FromUtf8(note) + ".",
                        "Chart " + FromUtf8(other) + " leadscrew");
}

const BanjoGeometry* ChartWindow::Banjo() const {
    return lathe_ && lathe_->banjo ? &*lathe_->banjo : nullptr;
}

// A series or the typed list chosen, or new starts: the threads chosen charted again.
void ChartWindow::ThreadsChosen() {
    RunCommand(this, [this] {
        threads_ = ChosenThreads();
        Chart();
    });
}

void ChartWindow::RowChosen() {
    const int chosen = chartPanel_->ChosenRow();
    if (chosen < 0)
        return;
    const auto row = static_cast<std::size_t>(chosen);
    if (row < rows_.size() && rows_[row].train())
        ShowTrain(*rows_[row].train(), RowRemark(rows_[row]), rows_[row].fitting);
}

void ChartWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(PortraitPage());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle("Print the threading chart");
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* device) { PaintChartSheet(*device, Page()); });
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
        RunCommand(this, [&] { chartPanel_->Drawing().View().SaveSvg(file); });
}

void ChartWindow::DrawingAsPdf() {
    const QString file =
        ChooseSaveFile(this, "Save the drawing as PDF", "train.pdf", "PDF (*.pdf)");
    if (!file.isEmpty())
        RunCommand(this, [&] { chartPanel_->Drawing().View().SavePdf(file); });
}

void ChartWindow::FindGearToBuy() {
    if (!lathe_)
        return;
    gearPanel_->ShowAsked();
    ranked_ = false;
    asked_ = {*lathe_, threads_, gearPanel_->FewestTeeth(), gearPanel_->MostTeeth()};
    askedMaxError_ = fields_.maxError;
    suggestRun_->Start(asked_);
}

void ChartWindow::CancelGearToBuy() {
    suggestRun_->Cancel();
    ranked_ = false;
    gearPanel_->ShowCancelled();
}

void ChartWindow::SaveBanjo() {
    bool again = false;
    RunCommand(this, [&] {
        const BanjoGeometry geometry = BanjoFromTexts(banjoPanel_->Texts());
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

void ChartWindow::closeEvent(QCloseEvent* event) {
    CancelChart();
    if (suggestRun_->Running())
        CancelGearToBuy();
    QWidget::closeEvent(event);
}

bool ChartWindow::ChartRunning() const {
    return chartRun_->Running();
}

bool ChartWindow::ChartIdle() const {
    return chartRun_->Idle();
}

const TrainLayout& ChartWindow::Drawing() const {
    return chartPanel_->Drawing().View().Layout();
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
        pdf.setPageLayout(PortraitPage());
        PaintChartSheet(pdf, Page());
    }
    SaveFileBytes(fileName, buffer.data());
}

std::vector<ChartThread> ChartWindow::ChosenThreads() const {
    if (!threadsBar_->TypedListChosen())
        return WithStarts(
            ParseThreadList(threadsBar_->SeriesKeyword().toStdString(), DecimalSeparator()),
            threadsBar_->Starts());
    const QString list = threadsBar_->ListText();
    if (list.size() >= kThreadListMost)
        throw Failure("the thread list is longer than " + std::to_string(kThreadListMost - 1) +
                      " characters");
    return WithStarts(ParseThreadList(ToNumberText(list), DecimalSeparator()),
                      threadsBar_->Starts());
}

void ChartWindow::Chart() {
    if (!lathe_)
        return;
    ShowRankingStale();
    // Off the window thread; the rows come back only from a chart that was not cancelled. A
    // ranking asked for before, which may end while the chart is worked out, is asked again.
    const bool ranking = suggestRun_->Running();
    const bool fewest = chartPanel_->FewestChanges();
    std::optional<std::vector<ChartRow>> rows = chartRun_->Run({*lathe_, threads_, fewest});
    if (!rows)
        return;
    rows_ = std::move(*rows);
    gearChanges_ = fewest ? std::optional(GearChanges(rows_)) : std::nullopt;
    threadsBar_->Heading()->setText(Heading());
    ShowRows();
    if (ranking || suggestRun_->Running())
        FindGearToBuy(); // the newer lathe or threads
}

void ChartWindow::ShowRows() {
    chartPanel_->ShowRows(rows_, fields_.maxError);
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

void ChartWindow::ShowTrain(const Train& train, const QString& remark, int fitting) {
    const std::span<const std::int32_t> gears =
        lathe_ ? std::span<const std::int32_t>(lathe_->input.gears)
               : std::span<const std::int32_t>();
    TrainLayout layout = TrainDrawing(train, gears, Banjo(), DecimalSeparator(), fitting);
    // The caption lists the gears as the drawing mounts them, as the chart's rows do.
    std::optional<Mounting> mounted;
    if (Banjo() != nullptr)
        mounted = FitTrainTo(train, gears, *Banjo(), fitting).last();
    QString caption =
        TrainCaption(MountedOrder(train, mounted ? &*mounted : nullptr), layout, BanjoState());
    if (!remark.isEmpty())
        caption += "\n" + remark;
    chartPanel_->Drawing().View().Show(std::move(layout), caption);
    ShowCuts(train);
}

void ChartWindow::ShowCuts(const Train& train) {
    std::vector<std::vector<std::string>> rows;
    if (lathe_) {
        try {
            for (const TrainCut& cut :
                 TrainCuts(train, lathe_->input, lathe_->gearboxSettings, threadsBar_->Starts()))
                rows.push_back(TrainCutCells(cut, DecimalSeparator()));
        } catch (const Failure& failure) {
            // The one row says why there is no figure; the drawing stands.
            rows = {{failure.message()}};
        }
    }
    chartPanel_->Drawing().ShowCuts(rows);
}

void ChartWindow::ShowSuggestion(const Suggestion& suggestion) {
    ranked_ = suggestion.freeSlot != 0;
    if (!ranked_) {
        gearPanel_->ShowNoAnswer();
        return;
    }
    QStringList lines;
    for (const std::string& line : SuggestionLines(suggestion, asked_.threads, askedMaxError_,
                                                   asked_.fewest, asked_.most, DecimalSeparator()))
        lines << FromUtf8(line);
    gearPanel_->ShowAnswer(lines);
    ShowRankingStale(); // the lathe may have been read again while the ranking ran
}

// The ranking shown stays, with the button that works it out again: that can take seconds.
void ChartWindow::ShowRankingStale() {
    const bool lathe = ranked_ && lathe_ && !SameForRanking(asked_.lathe, *lathe_);
    const bool threads = ranked_ && asked_.threads != threads_;
    QString notice;
    if (lathe || threads)
        notice = "This ranking is for " +
                 QString(lathe && threads ? "the lathe and threads as charted before"
                         : lathe          ? "the lathe as read before"
                                          : "the threads charted before") +
                 "; press Find the gear to buy to work it out again.";
    gearPanel_->ShowStale(notice);
}

// The lathe's heading, then for threads of several starts what the trains are set for.
QString ChartWindow::Heading() const {
    std::string heading =
        ChartHeading(fields_, lathe_ ? &lathe_->input : nullptr, DecimalSeparator(), gearChanges_);
    const std::string starts = StartsHeading(ChartStarts(rows_));
    if (!starts.empty())
        heading += "  " + starts;
    return FromUtf8(heading);
}

// The banjo's values as banjo.txt gives them, or empty fields without one.
void ChartWindow::ShowBanjo() {
    banjoPanel_->ShowValues(lathe_ ? lathe_->banjo : std::nullopt);
    ShowBanjoStatus();
}

// Where the values come from, or why banjo.txt could not be read.
void ChartWindow::ShowBanjoStatus() {
    banjoPanel_->ShowStatus(Banjo() != nullptr, banjoFailure_);
}

// A banjo that could not be read when last read is unreadable, though the one read before stays.
BanjoFileState ChartWindow::BanjoState() const {
    return !banjoFailure_.empty() ? BanjoFileState::Unreadable
           : Banjo() != nullptr   ? BanjoFileState::Read
                                  : BanjoFileState::Missing;
}

ChartPage ChartWindow::Page() const {
    ChartPage page;
    const SheetHeading heading = ChartSheetHeading(fields_, lathe_ ? &lathe_->input : nullptr,
                                                   threads_, DecimalSeparator(), gearChanges_);
    page.title = FromUtf8(heading.title);
    page.lathe = FromUtf8(heading.lathe);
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
