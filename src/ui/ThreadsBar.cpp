/*
 * Builds the controls above the chart and beside its heading, and turns what the user does with
 * them into signals; it charts nothing itself. Bar must run first, since it makes the series box,
 * typed list, progress bar and heading that other methods use without a check, and HeadingRow must
 * run before Starts is read. Picking a series or pressing Enter in the typed list ends in Chosen,
 * which emits ThreadsChosen unless the typed list is chosen and still blank. The choice is then
 * read back through the getters, while the three chart calls drive the progress bar and the Cancel
 * button.
 */
#include "ThreadsBar.h"

#include "PanelParts.h"
#include "threads/ThreadSeries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>

namespace morrick {

ThreadsBar::ThreadsBar(QWidget* window) : QObject(window), window_(window) {}

QLayout* ThreadsBar::Bar() {
    auto* bar = new QHBoxLayout;
    auto* seriesLabel = new QLabel("Threads:", window_);
    bar->addWidget(seriesLabel);
    series_ = new QComboBox(window_);
    series_->setObjectName("threadSeries");
    // The named series, each with its keyword; the last takes the typed list.
    for (const NamedSeries& named : NamedThreadSeries())
        series_->addItem(FromUtf8(std::string(named.title)), FromUtf8(std::string(named.keyword)));
    // Added without data, unlike the named series: TypedListChosen knows this entry by its invalid
    // data.
    series_->addItem("Typed list");
    seriesLabel->setBuddy(series_);
    bar->addWidget(series_);
    threadList_ = new QLineEdit(window_);
    threadList_->setObjectName("threadList");
    threadList_->setPlaceholderText("1.25mm,11tpi");
    threadList_->setAccessibleName("Typed thread list");
    threadList_->setToolTip("Threads, each ending with its unit: 1.25mm,11tpi");
    threadList_->setEnabled(false);
    threadList_->setMaxLength(kThreadListMost);
    bar->addWidget(threadList_, 1);
    AddButton(window_, bar, "readAgain", "Read the lathe again (F5)", this, &ThreadsBar::ReadAgain);
    chartProgress_ = new QProgressBar(window_);
    chartProgress_->setObjectName("chartProgress");
    chartProgress_->setAccessibleName("Threads charted");
    chartProgress_->hide();
    bar->addWidget(chartProgress_);
    cancelChart_ =
        AddButton(window_, bar, "cancelChart", "Cancel the chart", this, &ThreadsBar::CancelChart);
    cancelChart_->hide();
    // activated follows only a user's choice, even of the entry already chosen; selecting through
    // Series() in code neither enables the typed list nor emits ThreadsChosen.
    connect(series_, &QComboBox::activated, this, &ThreadsBar::Chosen);
    connect(threadList_, &QLineEdit::returnPressed, this, &ThreadsBar::Chosen);
    heading_ = new QLabel(window_);
    heading_->setObjectName("chartHeading");
    heading_->setWordWrap(true);
    return bar;
}

QLayout* ThreadsBar::HeadingRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(heading_, 1);
    auto* startsLabel = new QLabel("Starts:", window_);
    row->addWidget(startsLabel);
    starts_ = new QSpinBox(window_);
    starts_->setObjectName("threadStarts");
    // Moves the value from the spin box's initial 0 to 1 before valueChanged is connected, so
    // building the row emits no StartsChanged.
    starts_->setRange(1, kMostStarts);
    starts_->setAccessibleName("Starts");
    starts_->setToolTip("Starts of each thread: the lead cut is starts x pitch");
    startsLabel->setBuddy(starts_);
    row->addWidget(starts_);
    // New starts chart the threads chosen again; an empty typed list waits for its threads.
    connect(starts_, &QSpinBox::valueChanged, this, [this] {
        if (!WaitsForList())
            emit StartsChanged();
    });
    return row;
}

// The typed list takes the threads only while it is chosen, and an empty one waits for them.
void ThreadsBar::Chosen() {
    threadList_->setEnabled(TypedListChosen());
    if (WaitsForList()) {
        // Relies on the list having been enabled just above, as a disabled field takes no focus.
        threadList_->setFocus();
        return;
    }
    emit ThreadsChosen();
}

bool ThreadsBar::TypedListChosen() const {
    return !series_->currentData().isValid();
}

bool ThreadsBar::WaitsForList() const {
    // Blanks alone count as empty here, though ListText returns them untrimmed.
    return TypedListChosen() && threadList_->text().trimmed().isEmpty();
}

QString ThreadsBar::SeriesKeyword() const {
    return series_->currentData().toString();
}

QString ThreadsBar::ListText() const {
    return threadList_->text();
}

int ThreadsBar::Starts() const {
    return starts_->value();
}

void ThreadsBar::ChartStarted() {
    chartProgress_->setRange(0, 0); // busy until the first thread is done
    chartProgress_->show();
    cancelChart_->show();
}

void ThreadsBar::ChartProgress(int done, int total) {
    // The range goes first because the bar ignores a value outside it. 3 of 12 shows as 25%; a
    // total of 0 would bring back the busy look.
    chartProgress_->setRange(0, total);
    chartProgress_->setValue(done);
}

void ThreadsBar::ChartEnded() {
    chartProgress_->hide();
    cancelChart_->hide();
}

} // namespace morrick
