// The decimal separator of the windows: the user's locale separator, which the main window takes
// at start-up and whenever the system announces a locale change (TINPT), and which every window
// passes to what reads and writes its numbers. Default ".".
#pragma once

namespace morrick {

void SetDecimalSeparator(char separator);
char DecimalSeparator();

} // namespace morrick
