#include "ChartRun.h"

#include "chart/FewestChanges.h"

#include <memory>
#include <new>

namespace morrick {

namespace {

// The chart's rows as the request asks for them; the fewest changes go over the threads a
// second time, with the progress anew.
std::vector<ChartRow> ChartRows(const ChartRequest& request, const ChartProgress& progress) {
    return WorkOutChart(request.lathe, {request.threads, std::nullopt, request.fewestChanges},
                        progress);
}

} // namespace

ChartRun::ChartRun(QObject* parent) : QObject(parent) {
    connect(&run_, &BackgroundRun::Started, this, &ChartRun::Started);
    connect(&run_, &BackgroundRun::Ended, this, &ChartRun::Ended);
}

ChartRun::~ChartRun() {
    Cancel();
}

std::optional<std::vector<ChartRow>> ChartRun::Run(ChartRequest request) {
    // Shared with the chart's thread, which may outlive a cancelled run.
    struct Outcome {
        std::vector<ChartRow> rows;
        bool outOfMemory = false;
    };
    const auto outcome = std::make_shared<Outcome>();
    const bool whole =
        run_.RunAndWait([this, outcome, request = std::move(request)](const auto& reports) {
            try {
                outcome->rows = ChartRows(request, [&](int done, int total) {
                    reports.Progress([this, done, total] { emit Progress(done, total); });
                });
            } catch (const std::bad_alloc&) {
                outcome->outOfMemory = true;
            }
        });
    if (!whole)
        return std::nullopt;
    if (outcome->outOfMemory)
        throw std::bad_alloc();
    return std::move(outcome->rows);
}

void ChartRun::Cancel() {
    run_.Cancel();
}

} // namespace morrick
