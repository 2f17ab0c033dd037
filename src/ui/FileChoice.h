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

// Writes the bytes to the file through a temporary one renamed over it, so a failure leaves
// what was there; throws Failure naming the file and the system's reason.
void SaveFileBytes(const QString& fileName, const QByteArray& bytes);

} // namespace morrick
