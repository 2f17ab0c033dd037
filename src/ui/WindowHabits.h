// What a keyboard user expects of a window beyond its own controls: Esc and Ctrl+W close it, the
// focus moves in reading order, and a window that remembers where the user left it.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace morrick {

// Esc and Ctrl+W close the window, when no control in it takes the key for itself (an open list,
// a calculation that Esc stops).
void CloseByKeyboard(QWidget* window);

// The focus moves through the window's controls of these names in this order, with Tab and back
// with Shift+Tab. A name the window lacks is passed over.
void SetReadingOrder(QWidget* window, const QStringList& names);

// The window's size and place, the places of its splitters and the chosen tab of its tab widgets
// are kept under the key whenever it is hidden, and given back now (from an earlier run); each
// time it is shown it is fitted within the screen's available area. Called once its controls
// are all made.
void RememberWindow(QWidget* window, const QString& key);

// A screen reader names the choice box with its choice ("Threads to chart: Metric"), also when
// the choice changes.
void NameWithValue(QComboBox* box, const QString& name);

} // namespace morrick
