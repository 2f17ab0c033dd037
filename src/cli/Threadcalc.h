// threadcalc: the calculation of "Press to calculate" from the command line, for scripts,
// spreadsheets and machines without a display.
#pragma once

#include "Failure.h"
#include "GearFiles.h"
#include "Options.h"
#include "ResultOutput.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morrick {

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailure = 1; // the calculation stopped; its error text is on stderr
inline constexpr int kExitUsage = 2;   // the command line was not understood

// A failure that came from one of the lathe's data files: the failure's own message, and the
// file it came from.
class DataFileFailure : public Failure {
public:
    DataFileFailure(const Failure& failure, std::string file)
        : Failure(failure), file_(std::move(file)) {}
    const std::string& file() const noexcept { return file_; }

private:
    std::string file_;
};

// The line threadcalc writes on standard error for a failure, without its end: the program's
// name, the data file's name when the failure came from one, then the error box's text, as in
// "threadcalc: quickbox.txt: File not found.".
std::string FailureMessage(const Failure& failure);

// The line for an error box text that no file is to blame for: "threadcalc: " before it.
std::string ErrorMessage(std::string_view boxText);

// Runs threadcalc with the arguments after the program name, writing results to outFd and
// messages to errFd; returns the exit status. A failure of the calculation leaves the lines found
// so far on outFd, then writes the error box text on errFd.
int RunThreadcalc(std::span<const std::string_view> args, int outFd, int errFd);

// The search's inputs from the options, read as the calculation reads them: the gear set file and
// the ratio file's count line first, where no option replaces them, then the fields converted in
// the windows' order (the thread fields included). Throws Failure, DataFileFailure for a failure
// in reading a data file or in converting a text that came from one. With levers, the lever
// settings the ratio file names go there; --ratios names none.
TCalcInput ReadCalcInput(const CalcOptions& options, LeverWords* levers = nullptr);

// Runs the calculation of the options, in the windows' order: the gear set file and the ratio
// file's count line are read first, as the main window loads them at start-up, then the fields
// are converted and the search writes to out. Throws Failure.
void RunCalculation(const CalcOptions& options, OutputBuffer& out);

// The ratios of --ratios in place of the ratio file: the count text is converted and capped at
// 40 as for the file, and ratio texts are read by the ratio file's number rule; slots beyond the
// texts given hold 0, as when the file ends early.
RatioLoader RatioListLoader(std::vector<std::string> ratioTexts);

// The decimal separator of the user's locale (LC_NUMERIC), "." when the locale's is not a single
// character. Leaves the process in the C locale, so that nothing else depends on the user's.
char UserDecimalSeparator();

} // namespace morrick
