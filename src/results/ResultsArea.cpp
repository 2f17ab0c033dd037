#include "ResultsArea.h"

#include "ResultsAccessible.h"
#include "ResultsView.h"

#include <QAccessible>

namespace morrick {

namespace {

// The area's 217 pixels hold sixteen rows of the form's 8-point font, whichever font the
// machine puts in its place: the help text, wrapped, fills them.
constexpr int kRowsShown = 16;

// The view, with what screen readers see of it: the factory goes in before the first view is
// made, so that no plain widget's interface is cached for it.
ResultsView* ReadableView(QWidget* form) {
    static const bool installed = [] {
        QAccessible::installFactory(&ResultsAccessible::Factory);
        return true;
    }();
    Q_UNUSED(installed);
    return new ResultsView(form);
}

} // namespace

ResultsArea::ResultsArea(QWidget* form, QRect geometry)
    : view_(ReadableView(form)), announcement_(new Announcement(form)) {
    view_->setObjectName("RESULTS");
    view_->setToolTip("Cut & paste results from here for printing ");
    view_->setAccessibleName("Results");
    view_->setGeometry(geometry);
    view_->SetRowsWanted(kRowsShown);
    Replace({"RESULTS"});
}

QWidget* ResultsArea::Widget() const {
    return view_;
}

void ResultsArea::Clear() {
    view_->Document().Clear();
    view_->TextReplaced();
}

void ResultsArea::Append(const QStringList& lines) {
    view_->Document().AppendLines(lines);
    view_->LinesAppended();
}

void ResultsArea::AppendText(std::string_view wholeLines) {
    view_->Document().AppendText(wholeLines);
    view_->LinesAppended();
}

void ResultsArea::AppendRecords(const std::shared_ptr<const RecordLines>& lines,
                                std::span<const std::uint32_t> records) {
    view_->Document().AppendRecords(lines, records);
    view_->LinesAppended();
}

void ResultsArea::Replace(const QStringList& lines) {
    Clear();
    Append(lines);
    Announce();
}

void ResultsArea::Announce() {
    view_->AnnounceText();
}

QString ResultsArea::OutcomeText(Outcome outcome) const {
    const std::int64_t lines = LineCount();
    const QString count =
        lines == 1 ? QString("1 result line") : QString("%L1 result lines").arg(lines);
    switch (outcome) {
    case Outcome::kDone:
        return QString("Calculation done: %1.").arg(count);
    case Outcome::kStopped:
        return QString("Calculation stopped: %1.").arg(count);
    case Outcome::kFailed:
        break;
    }
    return QString("Calculation stopped by an error: %1.").arg(count);
}

void ResultsArea::AnnounceOutcome(Outcome outcome) {
    announcement_->Say(OutcomeText(outcome));
}

QString ResultsArea::Text() const {
    return view_->Document().Text();
}

std::int64_t ResultsArea::LineCount() const {
    const ResultsDocument& document = view_->Document();
    return document.IsEmpty() ? 0 : document.LineCount();
}

} // namespace morrick
