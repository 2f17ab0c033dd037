// What the threadcalc tests share: the command run in this process with its output caught, and
// expected texts written line by line.
#pragma once

#include <cstdio>
#include <initializer_list>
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

// Runs threadcalc's entry point with the arguments, standard output and standard error caught
// in temporary files that are closed again before it returns.
Outcome RunInProcess(const std::vector<std::string_view>& args);

// The lines, each ended by an LF.
std::string Lines(std::initializer_list<std::string_view> lines);
// The rows, each ended by CR LF.
std::string Rows(std::initializer_list<std::string_view> rows);

} // namespace morrick::test
