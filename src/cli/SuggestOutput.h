// The gear worth buying written out, and the progress line of a long run on a terminal.
#pragma once

#include "ResultOutput.h"
#include "search/Suggest.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace morrick {

// The set as it is, then the best ten gears: teeth, threads and exact threads gained, and the
// threads each one adds ("*" after those it cuts exactly) and those it makes exact; numbers with
// the separator given.
void WriteSuggestionText(const Suggestion& suggestion, std::span<const ChartThread> threads,
                         std::string_view maxErrorText, std::int32_t fewest, std::int32_t most,
                         char separator, OutputBuffer& out);

// The best ten as CSV (RFC 4180, a header row); the thread lists are --threads entries.
void WriteSuggestionCsv(const Suggestion& suggestion, std::span<const ChartThread> threads,
                        OutputBuffer& out);

inline constexpr std::string_view kSuggestCsvHeader =
    "teeth,threads gained,exact gained,threads added,made exact";

// A progress line on a terminal for a run that takes longer than a second: written over itself
// with a carriage return, at most ten times a second, and wiped at the end.
class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Shows nothing unless shown (standard error is a terminal, say).
    ProgressLine(int fd, bool shown, Clock now = std::chrono::steady_clock::now);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine(); // Finish()

    void Update(int tried, int total);
    // Wipes the line when one was written.
    void Finish();

private:
    int fd_;
    bool shown_;
    Clock now_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
    std::size_t written_ = 0; // length of the line on the terminal
};

} // namespace morrick
