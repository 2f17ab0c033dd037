#include "ChartOutput.h"

#include "chart/ChartText.h"

#include <algorithm>

namespace morrick {

namespace {

constexpr std::string_view kGap = "  ";

// The columns a cell takes on a terminal (a gearbox setting may hold letters beyond ASCII, wide
// ones among them).
std::size_t Columns(std::string_view cell) {
    return DisplayWidth(cell);
}

// Writes the cells left-aligned in columns of the widths, without trailing spaces; a row with
// fewer cells than columns runs its last cell on.
void WriteCells(const std::vector<std::string>& cells, const std::vector<std::size_t>& width,
                OutputBuffer& out) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            line += kGap;
        line += cells[c];
        if (c + 1 < cells.size() || cells.size() == width.size())
            line.append(width[c] - Columns(cells[c]), ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out.WriteLine(line);
}

} // namespace

void WriteChartText(std::span<const ChartRow> rows, std::string_view maxErrorText, char separator,
                    OutputBuffer& out, const std::optional<DriftLength>& driftOver) {
    const bool better = AnyBetterTrain(rows);
    const std::vector<std::string> headings =
        ChartHeadings(FitChecked(rows), better, DriftHeading(driftOver, separator), Indexed(rows));
    std::vector<std::vector<std::string>> cells;
    std::vector<std::size_t> width;
    for (const std::string& heading : headings)
        width.push_back(Columns(heading));
    for (const ChartRow& row : rows) {
        cells.push_back(ChartCells(row, maxErrorText, separator));
        if (better && row.best)
            cells.back().push_back(BetterTrainNote(row, separator));
        const std::vector<std::string>& last = cells.back();
        // A short row's last cell (the note) runs across the rest and widens nothing.
        const std::size_t sized = last.size() == width.size() ? last.size() : last.size() - 1;
        for (std::size_t c = 0; c < sized; ++c)
            width[c] = std::max(width[c], Columns(last[c]));
    }
    const std::string starts = StartsHeading(ChartStarts(rows));
    if (!starts.empty())
        out.WriteLine(starts);
    WriteCells(headings, width, out);
    for (const std::vector<std::string>& row : cells)
        WriteCells(row, width, out);
}

void WriteAligned(const std::vector<std::string>& headings,
                  const std::vector<std::vector<std::string>>& rows, OutputBuffer& out) {
    std::vector<std::size_t> width;
    for (const std::string& heading : headings)
        width.push_back(Columns(heading));
    for (const std::vector<std::string>& row : rows)
        for (std::size_t c = 0; c < row.size() && c < width.size(); ++c)
            width[c] = std::max(width[c], Columns(row[c]));
    WriteCells(headings, width, out);
    for (const std::vector<std::string>& row : rows)
        WriteCells(row, width, out);
}

void WriteChartCsv(std::span<const ChartRow> rows, std::string_view maxErrorText,
                   OutputBuffer& out) {
    out.Write(ChartCsv(rows, maxErrorText));
}

} // namespace morrick
