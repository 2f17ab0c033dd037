// The results area RESULTS: every command's output, as lines the user reads, edits and copies.
// The rest of the windows talk only to this class, never to the control behind it. A listing
// may run to millions of lines, so the control is a view of its own over a compact line store
// (ResultsView, ResultsDocument).
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class QWidget;

namespace morrick {

class Announcement;
class RecordLines;
class ResultsView;

class ResultsArea {
public:
    ResultsArea(QWidget* form, QRect geometry);
    ResultsArea(const ResultsArea&) = delete;
    ResultsArea& operator=(const ResultsArea&) = delete;

    // The control itself, for the window's focus order.
    QWidget* Widget() const;
    ResultsView& View() const { return *view_; }

    void Clear();
    // Appends lines at the end, each as it stands.
    void Append(const QStringList& lines);
    // Appends whole lines given as UTF-8 text, each ended by an LF: the blocks of a listing.
    void AppendText(std::string_view wholeLines);
    // Appends the lines records stand for: a listing's trains, kept as records.
    void AppendRecords(const std::shared_ptr<const RecordLines>& lines,
                       std::span<const std::uint32_t> records);
    // Clears, then appends the lines, and tells screen readers.
    void Replace(const QStringList& lines);
    // Tells screen readers that the area holds new text (after a calculation).
    void Announce();
    // How a calculation ended, for screen readers to say with the count of lines it listed.
    enum class Outcome { kDone, kStopped, kFailed };
    void AnnounceOutcome(Outcome outcome);
    // What AnnounceOutcome says.
    QString OutcomeText(Outcome outcome) const;

    // The whole text, lines separated by "\n".
    QString Text() const;
    // Lines held; an empty area holds none.
    std::int64_t LineCount() const;

private:
    ResultsView* view_;
    Announcement* announcement_;
};

} // namespace morrick
