// threadcalc: the change-gear calculation and its commands (chart, suggest, fit) from the
// command line.
#pragma once

#include <span>
#include <string_view>

namespace morrick {

// Runs threadcalc with the arguments after the program name, writing results to outFd and
// messages to errFd; returns the exit status. The first argument, when it is not an option,
// names the command; without one, threadcalc lists the trains for a thread. Numbers are read and
// written with the separator given, the user's.
int RunThreadcalc(std::span<const std::string_view> args, int outFd, int errFd, char separator);

} // namespace morrick
