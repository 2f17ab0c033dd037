// How every failure reaches the user: a modal box with the message, the program's title as
// caption, a stop icon and one OK button. The program then goes on.
#pragma once

#include "Failure.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <new>
#include <string>
#include <string_view>

class QMessageBox;
class QWidget;

namespace morrick {

// How a NUL byte of a message shows in the box: the symbol for NUL, U+2400.
inline constexpr char16_t kNulSymbol = u'\u2400';

class ErrorBox {
public:
    // Shows the box for a message (the text gets its full stop by ErrorBoxText, a NUL shows as
    // kNulSymbol) and waits for OK.
    static void Show(QWidget* parent, std::string_view message);

    // Asks a question in a box of the same kind (a warning icon, the program's title) with a
    // button for each answer, the last one the Escape answer, and waits for a click: the index
    // of the answer chosen, or -1 when the box was closed without one.
    static int Ask(QWidget* parent, std::string_view question, const QStringList& answers);

    // Tests receive the finished box instead of its modal run, so nothing waits for a click; a
    // question's answerer clicks one of its buttons, or none.
    // An empty function puts the modal box back.
    using Answerer = std::function<void(QMessageBox& box)>;
    static void SetAnswerer(Answerer answerer);

    // The caption: the executable's file name up to its first full stop, every letter after the
    // first in lower case ("MorrickP" gives "Morrickp").
    static QString Caption();
    static QString TitleFromExecutable(const QString& fileName);
};

// Runs one command. Its first failure stops it and is shown in the error box; whatever the
// command did before stays done.
template <typename Command> void RunCommand(QWidget* parent, Command&& command) {
    try {
        command();
    } catch (const Failure& failure) {
        ErrorBox::Show(parent, failure.message());
    } catch (const std::bad_alloc&) {
        ErrorBox::Show(parent, "Out of memory");
    } catch (const std::exception& error) {
        ErrorBox::Show(parent, error.what());
    }
}

} // namespace morrick
