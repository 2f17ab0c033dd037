#include "FileChoice.h"

#include "Failure.h"
#include "ShownText.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>

namespace morrick {

namespace {

SaveFileChooser& TestChooser() {
    static SaveFileChooser chooser;
    return chooser;
}

} // namespace

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                       const QString& filter) {
    if (TestChooser())
        return TestChooser()(caption);
    return QFileDialog::getSaveFileName(parent, caption, QDir::current().filePath(suggestedName),
                                        filter);
}

void SetSaveFileChooser(SaveFileChooser chooser) {
    TestChooser() = std::move(chooser);
}

void SaveFileBytes(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // write() only fills Qt's buffer, and commit() renames the file even when the flush of that
    // buffer failed (a full disk): the flush is checked first, and a failed one cancels the
    // rename, so the earlier file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        throw Failure(QString("Cannot write %1: %2")
                          .arg(QString::fromStdString(
                                   ReadableText(QDir::toNativeSeparators(fileName).toStdString())),
                               file.errorString())
                          .toStdString());
}

} // namespace morrick
