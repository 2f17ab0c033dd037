// The chart window: the threading chart of the lathe in the main window's fields, the gear worth
// buying, and a drawing of how to mount a train's gears, on screen and on paper. It reads the
// fields as "Press to calculate" reads them, when it opens and whenever asked again (F5).
#pragma once

#include "ChartPaper.h"
#include "ChartRun.h"
#include "LatheFiles.h"
#include "SuggestRun.h"
#include "TrainView.h"
#include "chart/ChartText.h"
#include "mount/TrainLayout.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QTabWidget;

namespace morrick {

class BanjoPanel;
class ChartTablePanel;
class GearToBuyPanel;
class LeadscrewBar;
class ThreadsBar;

class ChartWindow : public QWidget {
    Q_OBJECT

public:
    // Where the fields come from: the main window's, at the moment of asking.
    using FieldReader = std::function<CalcFields()>;
    explicit ChartWindow(FieldReader readFields, QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Shows the window on the tab the user left it on, or on the gear to buy tab, reading the
    // fields again.
    void OpenChart();
    void OpenGearToBuy();
    // Shows the window with the drawing of a train listed in the results area.
    void OpenDrawing(const Train& train);

    // Handlers.
    void ReadAgain();
    void ThreadsChosen();
    void RowChosen();
    void Print();
    void ExportPdf();
    void ExportCsv();
    void DrawingAsSvg();
    void DrawingAsPdf();
    void FindGearToBuy();
    void CancelGearToBuy();
    void SaveBanjo();
    void CancelChart();
    // Charts the other leadscrew of the two the note above the tabs names: this machine's (as
    // banjo.txt states it) instead of the main window's, or back.
    void SwitchLeadscrew();

    // What the window shows, for its tests and the benchmark.
    const std::vector<ChartRow>& Rows() const { return rows_; }
    const TrainLayout& Drawing() const;
    bool GearToBuyRunning() const;
    // A chart is being worked out (the window serves its events meanwhile).
    bool ChartRunning() const;
    // No chart's thread is left, a cancelled one included.
    bool ChartIdle() const;
    // No ranking's thread is left, a cancelled one included.
    bool GearToBuyIdle() const;

    // Writes the chart, on as many portrait pages as it takes, to a PDF file.
    void WriteChartPdf(const QString& fileName) const;

protected:
    // A closed window works out nothing: the chart and the ranking under way stop.
    void closeEvent(QCloseEvent* event) override;

private:
    // The panels, each built with its controls wired, and what the window does with them.
    void AddPanels();
    void ConnectRuns();
    std::vector<ChartThread> ChosenThreads() const;
    void ChartChosenThreads();
    void Chart();
    void ShowRows();
    void ShowTrain(const Train& train, const QString& remark = {}, int fitting = 0);
    void ShowCuts(const Train& train);
    QString RowRemark(const ChartRow& row) const;
    void ShowSuggestion(const Suggestion& suggestion);
    // The notice above a ranking shown for another lathe or other threads than those charted.
    void ShowRankingStale();
    void ShowBanjo();
    void ShowBanjoStatus();
    // Which leadscrew the chart is of, when the main window's is not the one banjo.txt states.
    void ShowLeadscrew();
    BanjoFileState BanjoState() const;
    // The banjo of the lathe as last read, or none.
    const BanjoGeometry* Banjo() const;
    // The questions a save of banjo.txt asks first; false when the user did not go on.
    bool BanjoSaveAgreed(Links& links);
    QString Heading() const;
    ChartPage Page() const;

    FieldReader readFields_;
    // The lathe as last read: the fields' texts and what they convert to.
    CalcFields fields_;
    // The leadscrew, gears, ratios with their gearbox settings, and banjo.txt when the folder
    // has one, as last read.
    std::optional<Lathe> lathe_;
    BanjoFileStamp banjoStamp_; // banjo.txt as last read, to see an edit made since
    std::string banjoFailure_;  // why banjo.txt could not be read when last read
    std::vector<ChartThread> threads_;
    std::vector<ChartRow> rows_;
    // The gear changes down the chart, when its trains were chosen for the fewest.
    std::optional<std::int32_t> gearChanges_;
    // The chart is of the leadscrew banjo.txt states, not of the main window's.
    bool machineLead_ = false;

    ThreadsBar* threadsBar_;
    QTabWidget* tabs_;
    ChartTablePanel* chartPanel_;
    GearToBuyPanel* gearPanel_;
    BanjoPanel* banjoPanel_;
    LeadscrewBar* leadscrewBar_;
    SuggestRun* suggestRun_;
    ChartRun* chartRun_;
    SuggestRequest asked_;      // the ranking last asked for
    std::string askedMaxError_; // the error limit as typed when it was asked for
    bool ranked_ = false;       // the gear to buy tab shows the ranking asked_ asked for
};

} // namespace morrick
