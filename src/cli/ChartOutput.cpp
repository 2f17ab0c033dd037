#include "ChartOutput.h"

#include "NumberText.h"

#include <algorithm>
#include <array>

namespace morrick {

namespace {

// Columns of the text chart, in order.
enum Column { kThread, kDriven, kDriver, kSlot, kRatio, kCuts, kError, kMount, kColumns };
constexpr std::array<std::string_view, kColumns> kHeadings = {
    "Thread", "Driven", "Driver", "Slot", "Ratio", "Cuts", "Error %", "Mount"};
constexpr std::string_view kGap = "  ";

using Cells = std::array<std::string, kColumns>;

std::string GearText(std::int32_t teeth, char separator) {
    return FormatGeneral(teeth, separator);
}

// The cells of a row with a train; a row without one has only its thread cell.
Cells RowCells(const ChartRow& row) {
    const char separator = DecimalSeparator();
    Cells cells;
    cells[kThread] = ThreadText(row.thread, separator);
    if (!row.best)
        return cells;
    const Train& t = *row.best;
    cells[kDriven] = GearText(t.driven1, separator);
    cells[kDriver] = GearText(t.driver1, separator);
    if (t.compound) {
        cells[kDriven] += ' ' + GearText(t.driven2, separator);
        cells[kDriver] += ' ' + GearText(t.driver2, separator);
    }
    cells[kSlot] = std::to_string(t.ratioSlot);
    cells[kRatio] = FormatGeneral(t.ratio, separator);
    cells[kCuts] = CutTo(FormatGeneral(CutValue(t, row.thread.metric), separator), 5) +
                   (row.thread.metric ? " mm" : " TPI");
    cells[kError] = CutTo(FormatGeneral(t.error, separator), 5);
    if (row.mounting)
        cells[kMount] = MountText(*row.mounting);
    return cells;
}

// What a row without a train says.
std::string RowNote(const ChartRow& row, std::string_view maxErrorText) {
    if (!row.fault.empty())
        return row.fault;
    if (row.fitChecked && row.within > 0)
        return NoneFits(row.within, maxErrorText);
    return NoneWithin(maxErrorText);
}

// Writes the cells left-aligned in columns of the widths, without trailing spaces.
void WriteCells(const Cells& cells, const std::array<std::size_t, kColumns>& width,
                OutputBuffer& out) {
    std::string line;
    for (int c = 0; c < kColumns; ++c) {
        if (c > 0)
            line += kGap;
        line += cells[c];
        line.append(width[c] - cells[c].size(), ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out.WriteLine(line);
}

} // namespace

std::string NoneWithin(std::string_view maxErrorText) {
    return "none within " + std::string(maxErrorText) + " %";
}

std::string NoneFits(std::int32_t within, std::string_view maxErrorText) {
    const std::string error = std::string(maxErrorText) + " %";
    return within == 1 ? "the one train within " + error + " does not fit the banjo"
                       : "none of the " + std::to_string(within) + " trains within " + error +
                             " fits the banjo";
}

std::string MountText(const Mounting& m) {
    return std::to_string(m.driverShaft) + ", " +
           (m.compound ? "stud " + std::to_string(m.studDriven) + "/" + std::to_string(m.studDriver)
                       : "idler " + std::to_string(m.idler)) +
           ", " + std::to_string(m.leadscrew);
}

void WriteChartText(std::span<const ChartRow> rows, std::string_view maxErrorText,
                    OutputBuffer& out) {
    const bool mounts =
        std::any_of(rows.begin(), rows.end(), [](const ChartRow& r) { return r.fitChecked; });
    std::vector<Cells> cells;
    std::array<std::size_t, kColumns> width{};
    for (int c = 0; c < kColumns; ++c)
        width[c] = c == kMount && !mounts ? 0 : kHeadings[c].size();
    for (const ChartRow& row : rows) {
        cells.push_back(RowCells(row));
        for (int c = 0; c < kColumns; ++c)
            width[c] = std::max(width[c], cells.back()[c].size());
    }

    Cells headings;
    std::copy(kHeadings.begin(), kHeadings.end(), headings.begin());
    if (!mounts)
        headings[kMount].clear();
    WriteCells(headings, width, out);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].best) {
            WriteCells(cells[r], width, out);
            continue;
        }
        std::string line = cells[r][kThread];
        line.append(width[kThread] - line.size(), ' ');
        line += kGap;
        line += RowNote(rows[r], maxErrorText);
        out.WriteLine(line);
    }
}

void WriteChartCsv(std::span<const ChartRow> rows, std::string_view maxErrorText,
                   OutputBuffer& out) {
    const bool mounts =
        std::any_of(rows.begin(), rows.end(), [](const ChartRow& r) { return r.fitChecked; });
    out.Write(kChartCsvHeader);
    if (mounts)
        out.Write(kChartCsvMountHeader);
    out.Write("\r\n");
    std::string line;
    for (const ChartRow& row : rows) {
        const auto number = [](Extended x) { return FormatGeneral(x, '.'); };
        const auto teeth = [](std::int32_t n) { return n != 0 ? std::to_string(n) : ""; };
        std::vector<std::string> fields(mounts ? 18 : 12);
        fields[0] = number(row.thread.size);
        fields[1] = row.thread.metric ? "mm" : "TPI";
        if (row.best) {
            const Train& t = *row.best;
            fields[2] = t.compound ? "compound" : "simple";
            fields[3] = number(t.driven1);
            fields[4] = t.compound ? number(t.driven2) : "";
            fields[5] = number(t.driver1);
            fields[6] = t.compound ? number(t.driver2) : "";
            fields[7] = std::to_string(t.ratioSlot);
            fields[8] = number(t.ratio);
            fields[9] = number(CutValue(t, row.thread.metric));
            fields[10] = number(t.error);
        } else {
            fields[11] = RowNote(row, maxErrorText);
        }
        if (row.mounting) {
            const Mounting& m = *row.mounting;
            fields[12] = teeth(m.driverShaft);
            fields[13] = teeth(m.studDriven);
            fields[14] = teeth(m.studDriver);
            fields[15] = teeth(m.leadscrew);
            fields[16] = teeth(m.idler);
            fields[17] = number(m.studDistance);
        }
        line.clear();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0)
                line += ',';
            AppendCsvField(line, fields[f]);
        }
        line += "\r\n";
        out.Write(line);
    }
}

} // namespace morrick
