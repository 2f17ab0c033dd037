// threadcalc without a command: the calculation of "Press to calculate" from the command line,
// for scripts, spreadsheets and machines without a display.
#pragma once

#include <span>
#include <string_view>

namespace morrick {

// The short usage after a command line the calculation cannot act on.
inline constexpr std::string_view kCalcUsage = "Usage: threadcalc [options]\n"
                                               "Try 'threadcalc --help' for the options.\n";

// Runs the calculation with the arguments after the program name, writing results to outFd and
// messages to errFd; returns the exit status. A failure of the calculation leaves the lines found
// so far on outFd, then writes the error box text on errFd.
int RunCalcCommand(std::span<const std::string_view> args, int outFd, int errFd, char separator);

} // namespace morrick
