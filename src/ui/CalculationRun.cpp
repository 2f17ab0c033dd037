/*
 * Passes the blocks of a running search to the results area and, once the run has lasted a while,
 * lets Qt handle events between blocks. Write() and Keep() both add their block and end in
 * BlockDone(), which takes a break when one is due and throws when a stop was asked for. The first
 * break turns on the busy state and an application-wide event filter, which then passes, drops or
 * queues input; the destructor takes this back.
 */
#include "CalculationRun.h"

#include "LineStore.h"
#include "ResultsArea.h"
#include "ResultsView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <utility>

namespace morrick {

CalculationRun::CalculationRun(ResultsArea& results, QWidget* stopButton, WaitingCommands& waiting)
    : results_(results), stopButton_(stopButton), waiting_(waiting) {
    // Time counts from construction, not from the first block: if that block comes only after 300
    // ms, it is followed by a break at once.
    clock_.start();
}

// Also runs when RunStopped unwinds the stack. A run that never took a break has changed nothing
// and must not restore the cursor: override cursors form a stack, and it would pop one set
// elsewhere.
CalculationRun::~CalculationRun() {
    if (!busy_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    ResultsView& view = results_.View();
    view.SetReadOnly(false);
    view.ShowRunCount(std::nullopt);
}

namespace {

// The listing's two lines of each train, as the area asks for the lines of its records.
class TrainLines final : public RecordLines {
public:
    explicit TrainLines(std::shared_ptr<const ListingLines> lines) : lines_(std::move(lines)) {}
    int LinesPerRecord() const override { return 2; }
    std::size_t LongestLine() const override { return kResultLineLength; }
    std::size_t WriteLine(Record record, int which, char* out) const override {
        // Stops the build if a train's line could ever need more than kLineRoom.
        static_assert(kLineRoom >= kTrainLineRoom);
        return lines_->WriteLine(record, which == 1, out);
    }

private:
    std::shared_ptr<const ListingLines> lines_;
};

} // namespace

bool CalculationRun::KeepsRecords(const std::shared_ptr<const ListingLines>& lines) {
    // Has to be set before the first Keep(), which hands it to the area with each block.
    records_ = std::make_shared<const TrainLines>(lines);
    return true;
}

void CalculationRun::Keep(std::span<const TrainRecord> records) {
    results_.AppendRecords(records_, records);
    BlockDone();
}

void CalculationRun::Write(std::string_view text) {
    results_.AppendText(text);
    BlockDone();
}

// The break comes before the test, so an Esc handled in it ends the run at this very block. Stop()
// only sets a flag and the throw happens here, because an exception must not leave a Qt event
// handler.
void CalculationRun::BlockDone() {
    if (clock_.elapsed() >= nextBreakMs_)
        KeepWindowsAlive();
    if (stopped_)
        throw RunStopped{};
}

void CalculationRun::KeepWindowsAlive() {
    ResultsView& view = results_.View();
    if (!busy_) {
        busy_ = true;
        view.SetReadOnly(true);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        // Installed before the events are processed, so that clicks already pending are judged by
        // the filter too.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ShowLineCount();
    // Until nothing is pending (timers come after the posted repaints), but not for long.
    QCoreApplication::processEvents(QEventLoop::AllEvents, kLongestBreakMs);
    // Counted from the end of the break, so the search gets its full share: a break from 100 to
    // 120 ms puts the next at 170.
    nextBreakMs_ = clock_.elapsed() + kBreakEveryMs;
}

QString CalculationRun::RunToolTip(std::int64_t lines, const QStringList& waiting) {
    QString tip =
        tr("Calculating: %L1 lines so far. Esc stops the calculation and keeps them.").arg(lines);
    // The names go in through a single arg(), so a % in a control's text is not taken for a place
    // marker.
    if (!waiting.isEmpty())
        tip += ' ' + tr("Waiting for its end: %1.").arg(waiting.join(", "));
    return tip;
}

void CalculationRun::ShowLineCount() {
    QStringList names;
    for (const WaitingCommand& command : waiting_)
        names << command.name;
    const std::int64_t lines = results_.LineCount();
    results_.View().ShowRunCount(lines, RunToolTip(lines, names));
}

// A click is a press and a release over the same button, as at any other time; a double click
// counts on a control marked as taking one. Anything else is ignored.
void CalculationRun::KeepCommand(QWidget* control, const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton)
        return;
    const QString name = control->property("text").toString();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (event.type() == QEvent::MouseButtonPress)
            pressed_ = button;
        if (event.type() != QEvent::MouseButtonRelease || pressed_ != button ||
            !button->rect().contains(event.position().toPoint()))
            return;
        // A double click on a button arrives as press, release, double click, release. With
        // pressed_ cleared at the first release, the second queues nothing more.
        pressed_ = nullptr;
        // QPointer turns null if the button is destroyed before the command's turn comes.
        waiting_.push_back({name, [button = QPointer(button)] {
                                if (button)
                                    button->click();
                            }});
    } else if (event.type() == QEvent::MouseButtonDblClick &&
               control->property(kDoubleClickCommand).toBool()) {
        // The event is gone once this handler returns, so a copy is kept, shared because
        // std::function needs a copyable callable. It must be sent after the filter is removed, or
        // it would be queued again.
        const std::shared_ptr<QEvent> click(event.clone());
        waiting_.push_back({name, [control = QPointer(control), click] {
                                if (control)
                                    QCoreApplication::sendEvent(control, click.get());
                            }});
    } else {
        return;
    }
    ShowLineCount();
}

// The cast relies on eventFilter() having let only widgets through.
bool CalculationRun::ForResults(QObject* watched) const {
    const QWidget* area = results_.Widget();
    const auto* widget = static_cast<QWidget*>(watched);
    return widget == area || area->isAncestorOf(widget);
}

bool CalculationRun::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches a window first and is then passed on to the control under it (or the one
    // with the focus); it is judged at the control.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Tested before ForResults(), so Esc stops the run even with the focus in the results
        // area.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Stop();
            return true;
        }
        return !ForResults(watched);
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
        return !ForResults(watched);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (ForResults(watched) || watched == stopButton_)
            return false;
        KeepCommand(static_cast<QWidget*>(watched), *static_cast<QMouseEvent*>(event));
        return true;
    // Dropped everywhere, the results area included, unlike the keys and clicks above.
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    // Repaints, timers and mouse moves pass, so dragging a selection in the results area still
    // works.
    default:
        return false;
    }
}

} // namespace morrick
