// The one way the program ends: "Press to stop", the end of "Save current data" and closing
// the main window all come here.
#pragma once

#include <functional>

namespace morrick {

// Ends the message loop; the windows close as the program returns from it.
void EndProgram();

// Tests put their own ending in place (an empty function restores the real one).
void SetEndProgram(std::function<void()> end);

} // namespace morrick
