// What the threadcalc tests share: the two ways to run threadcalc, and expected texts written
// line by line. A test runs the command in this process (Threadcalc), where the working folder,
// the decimal separator and file faults are the test's own; only what needs the program itself (a
// locale, standard streams closed or full, the exit status of a process) runs the built program
// (RunProgram).
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace morrick::test {

struct Outcome {
    int status = -1; // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// The text written to a temporary file behind a descriptor; the file stays open.
std::string Contents(std::FILE* file);

// Runs threadcalc's entry point with the arguments (the command first, where there is one) and
// the user's decimal separator, standard output and standard error caught in temporary files that
// are closed again before it returns.
Outcome Threadcalc(const std::vector<std::string>& args, char separator = '.');

// Runs the built threadcalc in the folder with the arguments, under the locale (LANG, LC_ALL),
// the rest of the environment as the test's own. Standard input is empty. Standard output and
// standard error are caught, or go to the files given; an empty name for standard error closes
// it (2>&-).
Outcome RunProgram(const std::filesystem::path& folder, const std::vector<std::string>& args,
                   const std::string& locale = "C", const char* stdoutFile = nullptr,
                   const char* stderrFile = nullptr);

// Expects the run to have written exactly out to standard output and err to standard error, and
// to have ended with the status; a failure names the line of the call.
void ExpectOutcome(const Outcome& run, std::string_view out, std::string_view err, int status,
                   std::source_location where = std::source_location::current());

// The lines, each ended by an LF.
std::string Lines(std::initializer_list<std::string_view> lines);
// The rows, each ended by CR LF.
std::string Rows(std::initializer_list<std::string_view> rows);

} // namespace morrick::test
