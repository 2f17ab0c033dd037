#include "BackgroundRun.h"

#include "StopPoint.h"

#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <utility>

namespace morrick {

namespace {

// Thrown out of the work's report once its run is cancelled.
struct Cancelled {};

} // namespace

BackgroundRun::Reports::Reports(BackgroundRun* run, std::shared_ptr<Ticket> ticket, int generation)
    : run_(run), ticket_(std::move(ticket)), generation_(generation) {}

void BackgroundRun::Reports::Progress(std::function<void()> call) const {
    if (ticket_->cancelled)
        throw Cancelled{};
    Post(std::move(call), false);
}

void BackgroundRun::Reports::Last(std::function<void()> call) const {
    Post(std::move(call), true);
}

// Reaches the window thread as a queued call, dropped there once the run is over or the run's
// object is gone.
void BackgroundRun::Reports::Post(std::function<void()> call, bool last) const {
    QMetaObject::invokeMethod(
        run_,
        [run = run_, generation = generation_, call = std::move(call), last] {
            run->Reported(generation, last, call);
        },
        Qt::QueuedConnection);
}

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun() {
    Cancel();
    for (const QPointer<QThread>& thread : threads_)
        if (thread != nullptr)
            thread->wait();
}

QThread* BackgroundRun::Launch(Work work) {
    Cancel();
    // A cancelled run ends at its next stop point: the new one never runs beside it.
    for (const QPointer<QThread>& thread : threads_)
        if (thread != nullptr)
            thread->wait();
    ticket_ = std::make_shared<Ticket>();
    const Reports reports(this, ticket_, ++generation_);
    QThread* thread = QThread::create([reports, work = std::move(work)] {
        // The work stops at its next report, or sooner, at a stop point deep in its search.
        const StopScope stop(reports.ticket_->cancelled);
        try {
            work(reports);
        } catch (const Cancelled&) {
        } catch (const WorkStopped&) {
        }
        reports.ticket_->returned = true;
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    threads_.erase(std::remove(threads_.begin(), threads_.end(), nullptr), threads_.end());
    threads_.emplace_back(thread);
    return thread;
}

void BackgroundRun::Start(Work work) {
    QThread* thread = Launch(std::move(work));
    emit Started();
    thread->start();
}

bool BackgroundRun::RunAndWait(Work work) {
    QThread* thread = Launch(std::move(work));
    const std::shared_ptr<Ticket> ticket = ticket_;
    QEventLoop loop;
    ticket->loop = &loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    emit Started();
    thread->start();
    loop.exec();
    ticket->loop = nullptr;

    // Ended by its thread, by Cancel or a newer run, or by the program's end: only a run that is
    // still the current one and whose work came back is whole.
    const bool whole = ticket->returned && !ticket->cancelled;
    if (ticket_ == ticket) {
        ticket_.reset();
        if (!whole)
            ticket->cancelled = true;
        emit Ended();
    }
    return whole;
}

void BackgroundRun::Cancel() {
    ++generation_;
    if (!ticket_)
        return;
    const std::shared_ptr<Ticket> ticket = std::exchange(ticket_, nullptr);
    ticket->cancelled = true;
    if (ticket->loop != nullptr)
        ticket->loop->quit();
    emit Ended();
}

bool BackgroundRun::Idle() const {
    return std::all_of(threads_.begin(), threads_.end(), [](const QPointer<QThread>& thread) {
        return thread == nullptr || thread->isFinished();
    });
}

void BackgroundRun::Reported(int generation, bool last, const std::function<void()>& call) {
    if (generation != generation_)
        return;
    if (last) {
        ticket_.reset();
        emit Ended();
    }
    call();
}

} // namespace morrick
