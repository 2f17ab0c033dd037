#include "ChartRun.h"

#include "chart/FewestChanges.h"

#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <new>

namespace morrick {

namespace {

// Thrown out of the chart's progress report once it is cancelled.
struct Cancelled {};

} // namespace

ChartRun::ChartRun(QObject* parent) : QObject(parent) {}

ChartRun::~ChartRun() {
    Cancel();
    for (const QPointer<QThread>& thread : threads_)
        if (thread != nullptr)
            thread->wait();
}

std::optional<std::vector<ChartRow>> ChartRun::Run(ChartRequest request) {
    Cancel();
    const auto job = std::make_shared<Job>();
    job_ = job;
    const int generation = ++generation_;
    QThread* thread = QThread::create([this, job, generation, request = std::move(request)] {
        const auto progress = [&](int done, int total) {
            if (job->cancelled)
                throw Cancelled{};
            // Reaches the window thread as a queued call, dropped once this run is over or this
            // object is gone.
            QMetaObject::invokeMethod(
                this,
                [this, generation, done, total] {
                    if (generation == generation_)
                        emit Progress(done, total);
                },
                Qt::QueuedConnection);
        };
        try {
            job->rows =
                WorkOutChart({request.input, request.gearboxSettings, request.banjo},
                             {request.threads, std::nullopt, request.fewestChanges}, progress);
        } catch (const Cancelled&) {
        } catch (const std::bad_alloc&) {
            job->outOfMemory = true;
        }
        job->done = true;
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    threads_.erase(std::remove(threads_.begin(), threads_.end(), nullptr), threads_.end());
    threads_.emplace_back(thread);

    QEventLoop loop;
    job->loop = &loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    emit Started();
    thread->start();
    loop.exec();
    job->loop = nullptr;

    // Ended by its thread, by Cancel or a newer Run, or by the program's end (which ends every
    // event loop): only a run that is still the current one and whose thread is done gives rows.
    const bool finished = job->done && !job->cancelled;
    if (job_ == job) {
        job_.reset();
        if (!finished)
            job->cancelled = true;
        emit Ended();
    }
    if (!finished)
        return std::nullopt;
    if (job->outOfMemory)
        throw std::bad_alloc();
    return std::move(job->rows);
}

void ChartRun::Cancel() {
    if (!job_)
        return;
    const std::shared_ptr<Job> job = std::exchange(job_, nullptr);
    job->cancelled = true;
    ++generation_;
    if (job->loop != nullptr)
        job->loop->quit();
    emit Ended();
}

bool ChartRun::Idle() const {
    return std::all_of(threads_.begin(), threads_.end(), [](const QPointer<QThread>& thread) {
        return thread == nullptr || thread->isFinished();
    });
}

} // namespace morrick
