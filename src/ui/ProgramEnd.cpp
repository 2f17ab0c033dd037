/*
 * Holds one replaceable ending: EndProgram runs it when set, and otherwise leaves Qt's event loop
 * with code 0.
 */
#include "ProgramEnd.h"

#include <QCoreApplication>

namespace morrick {

namespace {

std::function<void()>& Ending() {
    static std::function<void()> end;
    return end;
}

} // namespace

void EndProgram() {
    if (Ending())
        Ending()();
    else
        QCoreApplication::exit(0);
}

void SetEndProgram(std::function<void()> end) {
    Ending() = std::move(end);
}

} // namespace morrick
