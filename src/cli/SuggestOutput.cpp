#include "SuggestOutput.h"

#include "NumberText.h"

#include <algorithm>

namespace morrick {

namespace {

constexpr std::size_t kPageWidth = 78;

std::string Signed(int n) {
    return n > 0 ? "+" + std::to_string(n) : std::to_string(n);
}

std::string RightAligned(std::string text, std::size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// Words (each kept whole, spaces and all: "0.2 mm*,") joined by spaces and wrapped to lines of
// at most width characters; a longer word stands alone.
std::vector<std::string> Wrapped(const std::vector<std::string>& words, std::size_t width) {
    std::vector<std::string> lines(1);
    for (const std::string& word : words) {
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
            lines.emplace_back();
        if (!lines.back().empty())
            lines.back() += ' ';
        lines.back() += word;
    }
    return lines;
}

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
                         OutputBuffer& out) {
    const auto count = [&](bool ThreadReach::*what) {
        return std::count_if(suggestion.asItIs.begin(), suggestion.asItIs.end(),
                             [&](const ThreadReach& r) { return r.*what; });
    };
    out.WriteLine("The gear set as it is cuts " + std::to_string(count(&ThreadReach::listed)) +
                  " of " + std::to_string(threads.size()) + " threads within " +
                  std::string(maxErrorText) + " %, " + std::to_string(count(&ThreadReach::exact)) +
                  " of them exactly.");
    if (suggestion.fitChecked)
        out.WriteLine("Only trains that can be mounted on the banjo count.");
    out.WriteLine("Each gear from " + std::to_string(fewest) + " to " + std::to_string(most) +
                  " teeth tried in gear slot " + std::to_string(suggestion.freeSlot) + ".");
    out.WriteLine("");
    if (suggestion.ranked.empty()) {
        out.WriteLine("No gear from " + std::to_string(fewest) + " to " + std::to_string(most) +
                      " teeth adds a thread or cuts one exactly.");
        return;
    }

    const std::string head = "Teeth  Threads  Exact  ";
    out.WriteLine(head + "Threads it adds (* cut exactly)");
    const char separator = DecimalSeparator();
    const std::size_t shown = std::min(kSuggestionsShown, suggestion.ranked.size());
    for (std::size_t n = 0; n < shown; ++n) {
        const GearGain& g = suggestion.ranked[n];
        std::vector<std::string> words;
        for (std::size_t a = 0; a < g.added.size(); ++a) {
            std::string word = ThreadText(threads[g.added[a]], separator);
            if (g.exactWith[g.added[a]])
                word += '*';
            if (a + 1 < g.added.size())
                word += ',';
            else if (!g.nowExact.empty())
                word += ';';
            words.push_back(word);
        }
        if (!g.nowExact.empty()) {
            words.push_back("now");
            words.push_back("exact:");
        }
        for (std::size_t e = 0; e < g.nowExact.size(); ++e) {
            std::string word = ThreadText(threads[g.nowExact[e]], separator);
            if (e + 1 < g.nowExact.size())
                word += ',';
            words.push_back(word);
        }
        std::vector<std::string> lines = Wrapped(words, kPageWidth - head.size());
        for (std::size_t l = 0; l < lines.size(); ++l) {
            std::string line = l == 0 ? RightAligned(std::to_string(g.teeth), 5) + "  " +
                                            RightAligned(Signed(g.threads), 7) + "  " +
                                            RightAligned(Signed(g.exact), 5) + "  "
                                      : std::string(head.size(), ' ');
            line += lines[l];
            line.erase(line.find_last_not_of(' ') + 1);
            out.WriteLine(line);
        }
    }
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
    if (now - start_ < 1s || (written_ > 0 && now - last_ < 100ms && tried < total))
        return;
    last_ = now;
    std::string line = "threadcalc suggest: " + std::to_string(tried) + " of " +
                       std::to_string(total) + " gears tried";
    const std::size_t length = line.size();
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
    try {
        WriteAll(fd_, '\r' + std::string(written_, ' ') + '\r');
    } catch (const OutputError&) {
    }
    written_ = 0;
}

} // namespace morrick
