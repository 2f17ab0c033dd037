/*
 * Builds a message box for a failure or a question, then either runs it modally or hands the
 * finished box to the answerer a test has set. Ask reads the answer from the box afterwards, in
 * the same way for both.
 */
#include "ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace morrick {

namespace {

// Being local to the function, the answerer exists from its first use on; it starts empty, which
// means the modal run.
ErrorBox::Answerer& TestAnswerer() {
    static ErrorBox::Answerer answerer;
    return answerer;
}

} // namespace

void ErrorBox::Show(QWidget* parent, std::string_view message) {
    const std::string text = ErrorBoxText(message);
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A field text read from a data file may hold a NUL, where the box would end the message;
    // the symbol for it shows that something is there.
    shown.replace(QChar(u'\0'), QChar(kNulSymbol));
    QMessageBox box(QMessageBox::Critical, Caption(), shown, QMessageBox::Ok, parent);
    // As plain text, a message holding < or & shows as it is and is not taken for markup.
    box.setTextFormat(Qt::PlainText);
    if (TestAnswerer())
        TestAnswerer()(box);
    else
        box.exec();
}

int ErrorBox::Ask(QWidget* parent, std::string_view question, const QStringList& answers) {
    QMessageBox box(QMessageBox::Warning, Caption(),
                    QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // Keeps the order of answers, while the box arranges its buttons by role and platform.
    QList<QAbstractButton*> buttons;
    for (qsizetype a = 0; a < answers.size(); ++a)
        buttons << box.addButton(answers[a], a + 1 == answers.size() ? QMessageBox::RejectRole
                                                                     : QMessageBox::AcceptRole);
    if (!buttons.isEmpty()) {
        // Escape and Enter both choose the last answer.
        box.setEscapeButton(buttons.back());
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.back()));
    }
    if (TestAnswerer())
        TestAnswerer()(box);
    else
        box.exec();
    // With three answers a click on the last gives 2. clickedButton is null when none was clicked,
    // and indexOf then gives -1.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

void ErrorBox::SetAnswerer(Answerer answerer) {
    TestAnswerer() = std::move(answerer);
}

QString ErrorBox::Caption() {
    // Worked out once, so the application name has to be set before the first box.
    static const QString caption = TitleFromExecutable(QCoreApplication::applicationName());
    return caption;
}

QString ErrorBox::TitleFromExecutable(const QString& fileName) {
    const QString title = fileName.section(QLatin1Char('.'), 0, 0);
    if (title.isEmpty())
        return title;
    return title.left(1) + title.mid(1).toLower();
}

} // namespace morrick
