/*
 * Runs the gear ranking as a background job and turns its progress, result or failure into Qt
 * signals.
 */
#include "SuggestRun.h"

#include "Failure.h"

#include <new>

namespace morrick {

namespace {

// The ranking as the request asks for it.
Suggestion GearToBuy(const SuggestRequest& request, const SuggestProgress& progress) {
    // The progress callback goes straight through, so SuggestGear decides how often it is called.
    return SuggestGear(request.lathe, request.threads, request.fewest, request.most, progress);
}

} // namespace

SuggestRun::SuggestRun(QObject* parent) : QObject(parent) {}

SuggestRun::~SuggestRun() = default;

void SuggestRun::Start(SuggestRequest request) {
    run_.Start([this, request = std::move(request)](const auto& reports) {
        try {
            Suggestion suggestion = GearToBuy(request, [&](int tried, int total) {
                // Both numbers are captured by value, so the report stays valid after this
                // callback has returned.
                reports.Progress([this, tried, total] { emit Progress(tried, total); });
            });
            reports.Last([this, suggestion = std::move(suggestion)] { emit Finished(suggestion); });
        } catch (const Failure& failure) {
            // The message is copied into a QString because the exception object is gone once the
            // handler ends.
            reports.Last(
                [this, message = QString::fromUtf8(failure.what())] { emit Failed(message); });
        } catch (const std::bad_alloc&) {
            reports.Last([this] { emit Failed("Out of memory"); });
        }
    });
}

void SuggestRun::Cancel() {
    run_.Cancel();
}

} // namespace morrick
