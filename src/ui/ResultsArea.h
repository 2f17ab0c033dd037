// The results area RESULTS: every command's output, as lines the user reads, edits and copies.
// The rest of the windows talk only to this class, never to the widget behind it, so that the
// widget can change (a listing may run to millions of lines).
#pragma once

#include "GearSearch.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <string_view>

class QPlainTextEdit;
class QWidget;

namespace morrick {

class ResultsArea {
public:
    ResultsArea(QWidget* form, QRect geometry);
    ResultsArea(const ResultsArea&) = delete;
    ResultsArea& operator=(const ResultsArea&) = delete;

    // The control itself, for the window's focus order.
    QWidget* Widget() const;

    void Clear();
    // Appends a batch of lines at the end, each as it stands.
    void Append(const QStringList& lines);
    // Clears, then appends the lines.
    void Replace(const QStringList& lines);

    // The whole text, lines separated by "\n".
    QString Text() const;

private:
    QPlainTextEdit* edit_;
    qsizetype lineCount_ = 0;
};

// Result lines of a calculation on their way to the results area, gathered into batches: one
// widget call per line would make a long listing take minutes. Lines still pending when the
// writer goes away (also when the calculation stopped on an error) are appended then.
class ResultsWriter final : public LineSink {
public:
    static constexpr qsizetype kBatchLines = 8192;

    explicit ResultsWriter(ResultsArea& area);
    ~ResultsWriter() override;
    ResultsWriter(const ResultsWriter&) = delete;
    ResultsWriter& operator=(const ResultsWriter&) = delete;

    void AppendLine(std::string_view line) override;
    void Flush();

private:
    ResultsArea& area_;
    QStringList pending_;
};

} // namespace morrick
