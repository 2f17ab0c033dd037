#include "SuggestRun.h"

#include "Failure.h"

#include <QThread>

#include <algorithm>
#include <new>

namespace morrick {

namespace {

// Thrown out of the ranking's progress report once it is cancelled.
struct Cancelled {};

} // namespace

SuggestRun::SuggestRun(QObject* parent) : QObject(parent) {}

SuggestRun::~SuggestRun() {
    Cancel();
    for (const QPointer<QThread>& thread : threads_)
        if (thread != nullptr)
            thread->wait();
}

void SuggestRun::Start(SuggestRequest request) {
    Cancel();
    ticket_ = std::make_shared<Ticket>();
    const int generation = ++generation_;
    running_ = true;
    QThread* thread = QThread::create([this, ticket = ticket_, generation,
                                       request = std::move(request)] {
        // Reports reach the window thread as queued calls; those of a cancelled ranking, and any
        // left when this object is gone, are dropped.
        const auto report = [&](std::function<void()> what, bool last = true) {
            QMetaObject::invokeMethod(
                this, [this, generation, what, last] { Reported(generation, last, what); },
                Qt::QueuedConnection);
        };
        try {
            Suggestion suggestion = SuggestGear(
                Lathe{request.input, {}, request.banjo}, request.threads, request.fewest,
                request.most, [&](int tried, int total) {
                    if (ticket->cancelled)
                        throw Cancelled{};
                    report([this, tried, total] { emit Progress(tried, total); }, false);
                });
            report([this, suggestion = std::move(suggestion)] { emit Finished(suggestion); });
        } catch (const Cancelled&) {
        } catch (const Failure& failure) {
            report([this, message = QString::fromUtf8(failure.what())] { emit Failed(message); });
        } catch (const std::bad_alloc&) {
            report([this] { emit Failed("Out of memory"); });
        }
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    threads_.erase(std::remove(threads_.begin(), threads_.end(), nullptr), threads_.end());
    threads_.emplace_back(thread);
    thread->start();
}

void SuggestRun::Cancel() {
    if (ticket_)
        ticket_->cancelled = true;
    ticket_.reset();
    ++generation_;
    running_ = false;
}

bool SuggestRun::Idle() const {
    return std::all_of(threads_.begin(), threads_.end(), [](const QPointer<QThread>& thread) {
        return thread == nullptr || thread->isFinished();
    });
}

void SuggestRun::Reported(int generation, bool last, const std::function<void()>& report) {
    if (generation != generation_)
        return;
    if (last) {
        running_ = false;
        ticket_.reset();
    }
    report();
}

} // namespace morrick
