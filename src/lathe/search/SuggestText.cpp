/*
 * Turns a finished Suggestion into the lines a user reads. SuggestionLines writes a summary of the
 * gear set as it is, then a table of the leading gears. For each gear, GainWords makes words of
 * the threads gained and Wrapped breaks them to the width left beside the number columns. The
 * ranking's order is taken as given. The thread indexes are looked up in the list passed in, so it
 * must be the list the suggestion was made from.
 */
#include "search/SuggestText.h"

#include <algorithm>

namespace morrick {

namespace {

// The width the ranking's lines are wrapped to.
constexpr std::size_t kPageWidth = 78;

// Only a plus has to be added, since std::to_string writes the minus itself; 0 stays unsigned.
std::string Signed(int n) {
    return n > 0 ? "+" + std::to_string(n) : std::to_string(n);
}

// A count right-aligned in a column: its digits and sign take one column each.
std::string RightAligned(std::string text, std::size_t width) {
    // A text as wide as the column or wider is left whole: the row shifts right, but no digit is
    // lost.
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// Words (each kept whole, spaces and all: "0.2 mm*,") joined by spaces and wrapped to lines of
// at most width characters; a longer word stands alone.
std::vector<std::string> Wrapped(const std::vector<std::string>& words, std::size_t width) {
    // Starting with one empty line keeps back() valid, and no words at all still give one line, so
    // a gear's numbers are printed even then.
    std::vector<std::string> lines(1);
    for (const std::string& word : words) {
        // The 1 is the joining space: at a width of 55, a line of 50 characters still takes a word
        // of 4 but not one of 5. An empty line takes a word of whatever length, so an overlong
        // word leaves no blank line before it.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
            lines.emplace_back();
        if (!lines.back().empty())
            lines.back() += ' ';
        lines.back() += word;
    }
    return lines;
}

// The threads a gear adds and those it makes exact, as words: "10*, 12; now exact: 8".
std::vector<std::string> GainWords(const GearGain& g, std::span<const ChartThread> threads,
                                   char separator) {
    std::vector<std::string> words;
    for (std::size_t a = 0; a < g.added.size(); ++a) {
        std::string word = ThreadText(threads[g.added[a]], separator);
        if (g.exactWith[g.added[a]])
            word += '*';
        // The last thread added gets a semicolon only when an exact list follows; otherwise the
        // words end without a mark.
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
    return words;
}

} // namespace

std::vector<std::string> SuggestionLines(const Suggestion& suggestion,
                                         std::span<const ChartThread> threads,
                                         std::string_view maxErrorText, std::int32_t fewest,
                                         std::int32_t most, char separator) {
    std::vector<std::string> out;
    const auto count = [&](bool ThreadReach::*what) {
        return std::count_if(suggestion.asItIs.begin(), suggestion.asItIs.end(),
                             [&](const ThreadReach& r) { return r.*what; });
    };
    out.push_back("The gear set as it is cuts " + std::to_string(count(&ThreadReach::withinError)) +
                  " of " + std::to_string(threads.size()) + " threads within " +
                  std::string(maxErrorText) + " %, " + std::to_string(count(&ThreadReach::exact)) +
                  " of them exactly.");
    if (suggestion.fitChecked)
        out.push_back("Only trains that can be mounted on the banjo count.");
    out.push_back("Each gear from " + std::to_string(fewest) + " to " + std::to_string(most) +
                  " teeth tried in gear slot " + std::to_string(suggestion.freeSlot) + ".");
    out.push_back("");
    if (suggestion.ranked.empty()) {
        out.push_back("No gear from " + std::to_string(fewest) + " to " + std::to_string(most) +
                      " teeth adds a thread or cuts one exactly.");
        return out;
    }

    // The head is 23 characters: columns of 5, 7 and 5, each followed by two spaces. It leaves 55
    // of the 78 for the threads, and its length is also the indent of continuation lines, so the
    // widths given to RightAligned below must change with it.
    const std::string head = "Teeth  Threads  Exact  ";
    out.push_back(head + "Threads it adds (* cut exactly)");
    const std::size_t shown = std::min(kSuggestionsShown, suggestion.ranked.size());
    for (std::size_t n = 0; n < shown; ++n) {
        const GearGain& g = suggestion.ranked[n];
        std::vector<std::string> lines =
            Wrapped(GainWords(g, threads, separator), kPageWidth - head.size());
        for (std::size_t l = 0; l < lines.size(); ++l) {
            std::string line = l == 0 ? RightAligned(std::to_string(g.teeth), 5) + "  " +
                                            RightAligned(Signed(g.threads), 7) + "  " +
                                            RightAligned(Signed(g.exact), 5) + "  "
                                      : std::string(head.size(), ' ');
            line += lines[l];
            // Cuts the blanks that the columns leave at the end when no words follow them.
            line.erase(line.find_last_not_of(' ') + 1);
            out.push_back(line);
        }
    }
    return out;
}

} // namespace morrick
