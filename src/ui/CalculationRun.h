// A calculation's run on the window thread. Its result lines reach the results area in blocks
// as the search finds them; a long run (twenty million lines take seconds) keeps the windows
// alive between blocks: they repaint, the cursor shows the program is busy and the results
// area counts the lines so far. Meanwhile no other command can start: a click on a command
// (a button of either window, a double click on a control marked kDoubleClickCommand) waits
// for the end of the run, when the window carries it out, in the order of the clicks; the
// results area's tool tip names what waits. Other input is ignored, except in the results area
// (read only then: scroll, select, copy), a click on "Press to stop", which still ends the program
// at once, and Esc, which stops the run and keeps the lines found so far.
#pragma once

#include "GearSearch.h"
#include "ResultText.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

class QMouseEvent;
class QWidget;

namespace morrick {

class RecordLines;
class ResultsArea;

// Thrown out of the search when the run is stopped; deliberately no std::exception, so that
// no error box reports it.
struct RunStopped {};

// A command clicked during a run, carried out once the run has ended.
struct WaitingCommand {
    QString name; // the control's text, as the run's tool tip names it
    std::function<void()> carryOut;
};
using WaitingCommands = std::deque<WaitingCommand>;

// The property that makes a double click on a control a command (the main window's "Max error
// %" label): during a run it waits as a click on a button does.
inline constexpr const char* kDoubleClickCommand = "doubleClickCommand";

class CalculationRun final : public QObject, public TextSink {
public:
    // A run shorter than this never yields to the windows: a short listing behaves exactly as
    // one written in a single go.
    static constexpr std::int64_t kQuietMs = 100;
    // How often a long run lets the windows take their events.
    static constexpr std::int64_t kBreakEveryMs = 50;
    static constexpr int kLongestBreakMs = 20;

    // Commands clicked during the run join the end of waiting.
    CalculationRun(ResultsArea& results, QWidget* stopButton, WaitingCommands& waiting);
    ~CalculationRun() override;
    CalculationRun(const CalculationRun&) = delete;
    CalculationRun& operator=(const CalculationRun&) = delete;

    // A block of whole result lines, each ended by an LF, or of listed trains, which the area
    // keeps as records and makes the lines of when it reads them. Throws RunStopped once Stop()
    // was called, after the block is in the area.
    void Write(std::string_view text) override;
    bool KeepsRecords(const std::shared_ptr<const ListingLines>& lines) override;
    void Keep(std::span<const TrainRecord> records) override;
    // The run ends at its next block.
    void Stop() { stopped_ = true; }

    // The results area's tool tip while the run goes on: the lines so far, how to stop, and the
    // commands clicked meanwhile that wait for its end.
    static QString RunToolTip(std::int64_t lines, const QStringList& waiting = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BlockDone();
    void KeepWindowsAlive();
    bool ForResults(QObject* watched) const;
    void KeepCommand(QWidget* control, const QMouseEvent& event);
    void ShowLineCount();

    ResultsArea& results_;
    std::shared_ptr<const RecordLines> records_; // the lines of the run's records
    QPointer<QWidget> stopButton_;
    WaitingCommands& waiting_;
    QPointer<QWidget> pressed_; // the button under the last press, which its release clicks
    QElapsedTimer clock_;
    std::int64_t nextBreakMs_ = kQuietMs;
    bool busy_ = false;
    bool stopped_ = false;
};

} // namespace morrick
