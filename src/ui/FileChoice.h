// Where the chart window's exports go: the file dialog asks, and the file is written whole or
// not at all.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace morrick {

// The file the user chose to save into, or "" when they cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                       const QString& filter);

// Tests answer in place of the dialog (an empty function puts the dialog back).
using SaveFileChooser = std::function<QString(const QString& caption)>;
void SetSaveFileChooser(SaveFileChooser chooser);

// Writes the bytes to the file through a temporary one renamed over it only once every byte is
// written, so a failure (a full disk included) leaves what was there and no temporary file;
// throws Failure naming the file and the system's reason: "Cannot write /x/chart.csv: No space
// left on device".
void SaveFileBytes(const QString& fileName, const QByteArray& bytes);

} // namespace morrick
