#include "CalculationRun.h"

#include "ResultsArea.h"
#include "ResultsView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace morrick {

CalculationRun::CalculationRun(ResultsArea& results, QWidget* stopButton)
    : results_(results), stopButton_(stopButton) {
    clock_.start();
}

CalculationRun::~CalculationRun() {
    if (!busy_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    ResultsView& view = results_.View();
    view.SetReadOnly(false);
    view.ShowRunCount(std::nullopt);
}

void CalculationRun::Write(std::string_view text) {
    results_.AppendText(text);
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
        QCoreApplication::instance()->installEventFilter(this);
    }
    const std::int64_t lines = results_.LineCount();
    view.ShowRunCount(lines, RunToolTip(lines));
    // Until nothing is pending (timers come after the posted repaints), but not for long.
    QCoreApplication::processEvents(QEventLoop::AllEvents, kLongestBreakMs);
    nextBreakMs_ = clock_.elapsed() + kBreakEveryMs;
}

QString CalculationRun::RunToolTip(std::int64_t lines) {
    return tr("Calculating: %L1 lines so far. Esc stops the calculation and keeps them.")
        .arg(lines);
}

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
        return !ForResults(watched) && watched != stopButton_;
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
    default:
        return false;
    }
}

} // namespace morrick
