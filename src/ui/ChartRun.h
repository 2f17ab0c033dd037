// The threading chart worked out off the window thread: with a banjo and a large error limit it
// takes seconds on a lathe with a large gearbox, and the windows must stay alive meanwhile, with
// the progress shown and a way out. Run waits for the chart while the window thread goes on
// serving both windows' events, so its callers read the rows as they did when the chart was
// worked out in place. A new Run, or Cancel, stops the one under way, which then gives nothing.
#pragma once

#include "BackgroundRun.h"
#include "LatheFiles.h"
#include "chart/Chart.h"

#include <QObject>

#include <optional>
#include <vector>

namespace morrick {

struct ChartRequest {
    Lathe lathe; // with a banjo, only trains that fit count
    std::vector<ChartThread> threads;
    // Of the trains within the error, those with the fewest gear changes down the chart
    // (ChooseFewestChanges); else the best of each thread.
    bool fewestChanges = false;
};

class ChartRun final : public QObject {
    Q_OBJECT

public:
    explicit ChartRun(QObject* parent = nullptr);
    // Cancels what runs and waits for its thread to end.
    ~ChartRun() override;

    // Works out the chart, cancelling the one under way, and waits for it while the window
    // thread's events are served: the rows, or nothing when it was cancelled, superseded by a
    // newer Run, or the program is ending. Out of memory in the chart's thread is thrown here.
    std::optional<std::vector<ChartRow>> Run(ChartRequest request);
    // The chart under way stops before its next thread and gives nothing.
    void Cancel();
    bool Running() const { return run_.Running(); }
    // No chart's thread is left running, a cancelled one included.
    bool Idle() const { return run_.Idle(); }

signals:
    void Started();
    void Progress(int done, int total);
    // The run under way has ended, with its rows or without.
    void Ended();

private:
    BackgroundRun run_;
};

} // namespace morrick
