// How a threadcalc command ends: its exit status, and the messages it writes on standard error.
#pragma once

#include "Failure.h"
#include "LatheFiles.h"
#include "ResultOutput.h"

#include <functional>
#include <string>
#include <string_view>

namespace morrick {

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailure = 1; // the command stopped; its error text is on stderr
inline constexpr int kExitUsage = 2;   // the command line was not understood

// The line threadcalc writes on standard error for a failure, without its end: the program's
// name, the data file's name when the failure came from one (DataFileFailure), then the error
// box's text, as in "threadcalc: quickbox.txt: File not found.".
std::string FailureMessage(const Failure& failure);

// The line for an error box text that no file is to blame for: "threadcalc: " before it.
std::string ErrorMessage(std::string_view boxText);

// The line on standard error, when the command line gives a leadscrew that is not the one the
// banjo file states (LeadscrewNote): "threadcalc: working with the command line's 8 TPI
// leadscrew; this machine's is 2 mm (banjo.txt)". Nothing when the command line gives none or
// the two agree; the exit status is the command's own either way.
void NoteLeadscrew(int errFd, const LatheSource& source, const Lathe& lathe);

// Writes the usage error's line and the short usage on errFd; returns kExitUsage.
int UsageFailure(int errFd, std::string_view error, std::string_view usage);

// Runs a command's body with its results going to outFd through one buffer, flushed at the end;
// returns the body's status. When the results cannot be written, says so on errFd ("threadcalc:
// cannot write the results: No space left on device") and returns kExitFailure.
int WithResults(int outFd, int errFd, const std::function<int(OutputBuffer& out)>& body);

} // namespace morrick
