#include "ResultsArea.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace morrick {

ResultsArea::ResultsArea(QWidget* form, QRect geometry) : edit_(new QPlainTextEdit(form)) {
    edit_->setObjectName("RESULTS");
    edit_->setToolTip("Cut & paste results from here for printing ");
    edit_->setGeometry(geometry);
    // Long lines wrap and there are no scroll bars; the wheel and the keys still scroll.
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setTabChangesFocus(true);
    Replace({"RESULTS"});
}

QWidget* ResultsArea::Widget() const {
    return edit_;
}

void ResultsArea::Clear() {
    edit_->clear();
    lineCount_ = 0;
}

void ResultsArea::Append(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    QString text;
    if (lineCount_ > 0)
        text += QLatin1Char('\n');
    text += lines.join(QLatin1Char('\n'));

    // Output is not an edit of the user's: it goes in without an undo step, which for a long
    // listing would hold a second copy of it.
    QTextDocument* document = edit_->document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    document->setUndoRedoEnabled(true);
    lineCount_ += lines.size();
}

void ResultsArea::Replace(const QStringList& lines) {
    Clear();
    Append(lines);
}

QString ResultsArea::Text() const {
    return edit_->toPlainText();
}

ResultsWriter::ResultsWriter(ResultsArea& area) : area_(area) {
    pending_.reserve(kBatchLines);
}

ResultsWriter::~ResultsWriter() {
    try {
        Flush();
    } catch (...) {
        // Out of memory while unwinding: the lines that did reach the area stay there.
    }
}

void ResultsWriter::AppendLine(std::string_view line) {
    pending_.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    if (pending_.size() >= kBatchLines)
        Flush();
}

void ResultsWriter::Flush() {
    area_.Append(pending_);
    pending_.clear();
}

} // namespace morrick
