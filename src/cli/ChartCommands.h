// "threadcalc chart" and "threadcalc suggest": the threading chart of a lathe and the gear worth
// buying, from the calculation's inputs and a list of threads.
#pragma once

#include <span>
#include <string_view>

namespace morrick {

// Runs the subcommand ("chart" or "suggest") with the arguments after it, writing results to
// outFd and messages to errFd; returns the exit status, as RunThreadcalc does. A chart row whose
// search stops on a fault shows the fault; the other rows are still worked out, and the status
// is 1 with the first fault's error box text on errFd. suggest stops at a fault.
int RunChartCommand(std::string_view command, std::span<const std::string_view> args, int outFd,
                    int errFd, char separator);

} // namespace morrick
