// The gear-to-buy ranking worked out off the window thread: it takes seconds on a lathe with a
// large gearbox, and the windows must stay alive meanwhile. A new request cancels the one under
// way; only the newest one reports.
#pragma once

#include "BackgroundRun.h"
#include "LatheFiles.h"
#include "search/Suggest.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace morrick {

struct SuggestRequest {
    Lathe lathe; // with a banjo, only trains that fit count
    std::vector<ChartThread> threads;
    std::int32_t fewest = 12;
    std::int32_t most = 127;
};

class SuggestRun final : public QObject {
    Q_OBJECT

public:
    explicit SuggestRun(QObject* parent = nullptr);
    // Cancels what runs and waits for it to end.
    ~SuggestRun() override;

    // Starts the ranking, cancelling the one under way.
    void Start(SuggestRequest request);
    // The ranking under way stops at its next tooth count and reports nothing.
    void Cancel();
    bool Running() const { return run_.Running(); }
    // No ranking's thread is left running, a cancelled one included.
    bool Idle() const { return run_.Idle(); }

signals:
    void Progress(int tried, int total);
    void Finished(const morrick::Suggestion& suggestion);
    // The message of the failure that stopped it (every slot holds a gear, a fault).
    void Failed(const QString& message);

private:
    BackgroundRun run_;
};

} // namespace morrick
