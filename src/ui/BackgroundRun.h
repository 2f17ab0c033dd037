// Work that takes seconds (a chart, the gear-to-buy ranking) done off the window thread, so that
// the windows stay alive meanwhile, with the progress shown and a way out. One run is current at
// a time: a new one, or Cancel, stops the one under way, whose reports are then dropped. The
// work learns of its cancelling at its next report, which throws it out, or at its next stop
// point (StopPoint), wherever it is; a new run starts once the one it stops has ended.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class QThread;

namespace morrick {

class BackgroundRun final : public QObject {
    Q_OBJECT

    struct Ticket {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> returned{false}; // the work came back, cancelled or not
        QEventLoop* loop = nullptr;        // where RunAndWait waits for it
    };

public:
    // What the work hands the window thread. Each call is made there only while its run is
    // still the current one, and never once this object is gone.
    class Reports {
    public:
        // A report on the way (the progress); throws the work out once its run is cancelled.
        void Progress(std::function<void()> call) const;
        // The work's last report (its result, or why it failed): its run ends with it.
        void Last(std::function<void()> call) const;

    private:
        friend class BackgroundRun;
        Reports(BackgroundRun* run, std::shared_ptr<Ticket> ticket, int generation);
        void Post(std::function<void()> call, bool last) const;

        BackgroundRun* run_;
        std::shared_ptr<Ticket> ticket_;
        int generation_;
    };
    using Work = std::function<void(const Reports&)>;

    explicit BackgroundRun(QObject* parent = nullptr);
    // Cancels what runs and waits for every thread it started to end.
    ~BackgroundRun() override;

    // Starts the work on a thread of its own, cancelling the run under way; the run ends with
    // the work's last report, or when cancelled.
    void Start(Work work);
    // Starts the work, cancelling the run under way, and waits for it while the window thread's
    // events are served: true when the work came back as the current run, false when it was
    // cancelled, superseded by a newer run, or the program is ending (which ends every event
    // loop).
    bool RunAndWait(Work work);
    // The run under way stops at its work's next report and reports nothing more.
    void Cancel();
    bool Running() const { return ticket_ != nullptr; }
    // No thread this object started is left running, a cancelled one included.
    bool Idle() const;

signals:
    void Started();
    // The current run has ended: its work came back, or it was cancelled or superseded.
    void Ended();

private:
    QThread* Launch(Work work);
    // On the window thread, when a run's work reports.
    void Reported(int generation, bool last, const std::function<void()>& call);

    std::shared_ptr<Ticket> ticket_;
    int generation_ = 0;
    std::vector<QPointer<QThread>> threads_;
};

} // namespace morrick
