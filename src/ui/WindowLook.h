// The look both windows share (teal form, small sans-serif font, controls placed at fixed
// 96-dpi pixel positions) and the small helpers that build their controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace morrick {

// The form colour of both windows, also given to unused ratio fields so they blend in.
inline const QColor kTeal{0, 128, 128};
// The frame around the control that has the keyboard focus, plain to see on teal.
inline const QColor kFocusFrame{0, 0, 0};
constexpr int kFocusFrameWidth = 2;

// "MS Sans Serif" at 8 point where the machine has it, else the nearest sans-serif.
QFont FormFont();

// Teal background, the form font and tool tips, for a top-level window whose frame (title bar
// and borders included) stands at outerTopLeft with outerSize, moved as little as it takes to
// lie within the screen's available area; on a screen too small for it, the window is as large
// as the area.
void SetUpForm(QWidget* form, const QString& caption, QPoint outerTopLeft, QSize outerSize);

// Moves a window, and shrinks it where it is larger, so that its frame lies within the
// available area of its screen (a screen scaled by 2 may be smaller than a window).
void FitWithinScreen(QWidget* window);

// Controls at fixed positions; a label sizes itself to its text. An empty hint means none.
QLineEdit* AddEditField(QWidget* form, const QString& name, QRect geometry, const QString& text,
                        const QString& hint = {});
QLabel* AddLabel(QWidget* form, const QString& name, QPoint position, const QString& text,
                 const QString& hint = {});
QPushButton* AddButton(QWidget* form, const QString& name, QRect geometry, const QString& text,
                       const QString& hint = {});
QCheckBox* AddCheckBox(QWidget* form, const QString& name, QRect geometry, const QString& text,
                       const QString& hint = {});
QRadioButton* AddRadioButton(QWidget* form, const QString& name, QRect geometry,
                             const QString& text);

// Puts a text into an edit field, showing its start.
void SetFieldText(QLineEdit* field, const QString& text);

// A label keeps fitting its text when the text changes.
void SetLabelText(QLabel* label, const QString& text);

// The data files hold bytes of an 8-bit code page: each byte becomes the character of the same
// code and back, so any byte survives a load and a save.
QString FromFileBytes(std::string_view bytes);
std::string ToFileBytes(const QString& text);

// Typed text goes to the number rules as UTF-8; messages come back the same way.
std::string ToNumberText(const QString& text);

} // namespace morrick
