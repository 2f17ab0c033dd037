/*
 * Turns a finished suggestion into text lines or CSV rows through the caller's OutputBuffer, and
 * keeps a progress line on a separate descriptor while a run goes on. Neither writer calls
 * Flush(), so the caller must. A failed result write throws OutputError to the caller, while a
 * failed progress write is swallowed here.
 */
#include "SuggestOutput.h"

#include "CommaText.h"
#include "search/SuggestText.h"

#include "NumberText.h"

#include <algorithm>

namespace morrick {

namespace {

// The indexes in which must be valid for threads; an empty list gives an empty field.
std::string EntryList(const std::vector<std::size_t>& which, std::span<const ChartThread> threads) {
    std::string list;
    for (std::size_t t : which) {
        if (!list.empty())
            list += ',';
        list += ThreadEntry(threads[t]);
    }
    return list;
}

} // namespace

void WriteSuggestionText(const Suggestion& suggestion, std::span<const ChartThread> threads,
                         std::string_view maxErrorText, std::int32_t fewest, std::int32_t most,
                         char separator, OutputBuffer& out) {
    for (const std::string& line :
         SuggestionLines(suggestion, threads, maxErrorText, fewest, most, separator))
        out.WriteLine(line);
}

void WriteSuggestionCsv(const Suggestion& suggestion, std::span<const ChartThread> threads,
                        OutputBuffer& out) {
    out.Write(kSuggestCsvHeader);
    out.Write("\r\n");
    const std::size_t shown = std::min(kSuggestionsShown, suggestion.ranked.size());
    std::string row;
    for (std::size_t n = 0; n < shown; ++n) {
        const GearGain& g = suggestion.ranked[n];
        std::vector<std::size_t> madeExact;
        // exactWith and asItIs are indexed by the thread's place in threads, so both must follow
        // the same order and length. A thread already cut exactly without the gear is left out.
        for (std::size_t t = 0; t < threads.size(); ++t)
            if (g.exactWith[t] && !suggestion.asItIs[t].exact)
                madeExact.push_back(t);
        row = std::to_string(g.teeth) + ',' + std::to_string(g.threads) + ',' +
              std::to_string(g.exact) + ',';
        AppendCsvField(row, EntryList(g.added, threads));
        row += ',';
        AppendCsvField(row, EntryList(madeExact, threads));
        row += "\r\n";
        out.Write(row);
    }
}

// start_ calls now_ and last_ copies start_, so the members must stay declared in that order.
ProgressLine::ProgressLine(int fd, bool shown, Clock now)
    : fd_(fd), shown_(shown), now_(std::move(now)), start_(now_()), last_(start_) {}

ProgressLine::~ProgressLine() {
    Finish();
}

void ProgressLine::Update(int tried, int total) {
    using namespace std::chrono_literals;
    if (!shown_)
        return;
    const auto now = now_();
    // The last count (tried == total) skips the 100 ms wait but not the first second, so a short
    // run shows nothing.
    if (now - start_ < 1s || (written_ > 0 && now - last_ < 100ms && tried < total))
        return;
    last_ = now;
    std::string line = "threadcalc suggest: " + std::to_string(tried) + " of " +
                       std::to_string(total) + " gears tried";
    const std::size_t length = line.size();
    // Spaces cover the tail of a longer earlier line: after 48 columns, a text of 46 gets two, and
    // written_ stays 48.
    if (length < written_)
        line.append(written_ - length, ' ');
    try {
        WriteAll(fd_, '\r' + line);
        written_ = std::max(written_, length);
    } catch (const OutputError&) {
        shown_ = false; // the progress is a courtesy; the run goes on without it
    }
}

void ProgressLine::Finish() {
    if (written_ == 0)
        return;
    // The destructor comes through here, and an exception leaving it would end the program.
    try {
        WriteAll(fd_, '\r' + std::string(written_, ' ') + '\r');
    } catch (const OutputError&) {
    }
    written_ = 0;
}

} // namespace morrick
