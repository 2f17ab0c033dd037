/*
 * Turns chart rows into text in two forms: cells for display and CSV records. For display, one
 * full set of cells is worked out per row, then either cut down to the columns shown or joined
 * into a note when no train is within the error. For the CSV, all rows are looked at first to
 * settle which optional columns exist, and that one answer drives both the header and every
 * record. The fields are filled by fixed position, so the header strings, the field numbers and
 * the order of the appended columns must change together.
 */
#include "chart/ChartText.h"

#include "NumberText.h"
#include "chart/NearMiss.h"
#include "threads/ThreadInput.h"

#include <algorithm>
#include <array>

#include <uniwidth.h>

namespace morrick {

namespace {

// Columns of the text chart, in order.
enum Column {
    // The order carries meaning: the columns before kIndex form the fixed part of a row and are
    // copied as one range, while those from kIndex on are added one by one when wanted. A new
    // column that is not optional belongs before kIndex.
    kThread,
    kDriven,
    kDriver,
    kGearbox,
    kRatio,
    kCuts,
    kError,
    kDrift,
    kIndex,
    kMount,
    kBetter,
    kColumns
};
constexpr std::array<std::string_view, kColumns> kHeadings = {
    "Thread", "Driven", "Driver",      "Gearbox",
    "Ratio",  "Cuts",   "Error %",     "", // the drift's heading says over what length
    "Index",  "Mount",  "Better train"};

using Cells = std::array<std::string, kColumns>;

std::string GearText(std::int32_t teeth, char separator) {
    return FormatGeneral(teeth, separator);
}

// One side of a train, its gears a space apart.
std::string SideText(const std::vector<std::int32_t>& side, char separator) {
    std::string text;
    for (const std::int32_t teeth : side)
        text += (text.empty() ? "" : " ") + GearText(teeth, separator);
    return text;
}

// A figure cut for the thread as a cell shows it, with the thread's unit: "1.5 mm", "8 TPI".
std::string CutFigure(Extended value, const ChartThread& thread, char separator) {
    return ChartFigure(FormatGeneral(value, separator), separator) +
           (thread.metric ? " mm" : " TPI");
}

// What a train cuts for the thread: its pitch, and with several starts the lead the train is
// set for first.
std::string CutText(const Train& t, const ChartThread& thread, char separator) {
    const std::string pitch = CutFigure(CutPitch(t, thread), thread, separator);
    // With one start the lead equals the pitch, so one figure says it all.
    if (thread.starts <= 1)
        return pitch;
    return CutFigure(CutLead(t, thread), thread, separator) + " lead, " +
           std::to_string(thread.starts) + " starts of " + pitch;
}

// The cells of a row's train (the best or the nearest); a row without one has only its thread
// cell.
Cells RowCells(const ChartRow& row, char separator) {
    Cells cells;
    cells[kThread] = ThreadText(row.thread, separator);
    // The other cells stay empty strings, and an empty cell is how NearestNote knows to leave a
    // part out.
    if (!row.train())
        return cells;
    const Train& t = *row.train();
    const TrainSides sides = row.sides();
    cells[kDriven] = SideText(sides.driven, separator);
    cells[kDriver] = SideText(sides.driver, separator);
    cells[kGearbox] = GearboxSetting(row);
    cells[kRatio] = FormatGeneral(t.ratio, separator);
    cells[kCuts] = CutText(t, row.thread, separator);
    cells[kError] = ChartFigure(FormatGeneral(t.error, separator), separator);
    // The error is passed through ChartFigure after formatting, but the drift comes from DriftText
    // with its unit already in it, so NearestNote adds "%" to the one and nothing to the other.
    cells[kDrift] = DriftText(Drift(t, row.thread, row.driftOver), row.thread.metric, separator);
    if (row.thread.starts > 1)
        cells[kIndex] = IndexText(row.indexGear(), row.thread.starts);
    if (row.mounting)
        cells[kMount] = MountText(*row.mounting);
    return cells;
}

// What a row without a train says.
std::string RowNote(const ChartRow& row, std::string_view maxErrorText) {
    // The order decides which reason is told: a fault comes first, because the search stopped and
    // its counts do not explain the row. Trains within the error that were all refused come next,
    // and "none within" is what remains.
    if (!row.fault.empty())
        return row.fault;
    if (row.fitChecked && row.within > 0)
        return NoneFits(row.within, maxErrorText, row.driverShaftTakes);
    return NoneWithin(maxErrorText);
}

// "nearest: 20 70 / 30 65, gearbox A, cuts 11.48 TPI, error 0.111 %, drift +1.12 thou", and
// with the banjo ", mounted 70, stud 20/40, 127". An infinite drift (a train that cuts 0 TPI)
// is left out.
std::string NearestNote(const ChartRow& row, char separator) {
    const Cells c = RowCells(row, separator);
    return "nearest: " + c[kDriven] + " / " + c[kDriver] + ", gearbox " + c[kGearbox] + ", cuts " +
           c[kCuts] + ", error " + c[kError] + " %" +
           (c[kDrift].empty() ? "" : ", drift " + c[kDrift]) +
           (c[kIndex].empty() ? "" : ", index: " + c[kIndex]) +
           (c[kMount].empty() ? "" : ", mounted " + c[kMount]);
}

} // namespace

std::string GearboxSetting(const ChartRow& row) {
    // The ratio slot is read from the train, so a row with neither a best nor a nearest train has
    // to leave here.
    if (!row.train())
        return {};
    return GearboxSettingText(row.gearboxSetting, row.train()->ratioSlot);
}

std::string GearboxSettingText(std::string_view setting, int ratioSlot) {
    // An empty setting means that no lever word is known: slot 3 then gives "3", while a setting
    // "B" gives "B" whatever the slot.
    return setting.empty() ? std::to_string(ratioSlot) : std::string(setting);
}

std::string NoneWithin(std::string_view maxErrorText) {
    return "none within " + std::string(maxErrorText) + " %";
}

std::string NoneFits(std::int32_t within, std::string_view maxErrorText,
                     std::string_view driverShaftTakes) {
    const std::string error = std::string(maxErrorText) + " %";
    // A list of the driver shaft's gears, when there is one, replaces the banjo as the reason
    // given. Both wordings expect a count of at least 1, which RowNote checks before it calls.
    if (!driverShaftTakes.empty()) {
        const std::string why =
            " a gear the driver shaft takes: it takes only " + std::string(driverShaftTakes);
        return within == 1 ? "the one train within " + error + " does not start from" + why
                           : "none of the " + std::to_string(within) + " trains within " + error +
                                 " starts from" + why;
    }
    return within == 1 ? "the one train within " + error + " does not fit the banjo"
                       : "none of the " + std::to_string(within) + " trains within " + error +
                             " fits the banjo";
}

std::string MountText(const Mounting& m) {
    // Two studs are told apart first, as their gears come from StudText by stud number. Below, the
    // mounting has one stud, which carries either a compound pair or a simple train's idler.
    if (m.studs == 2)
        return std::to_string(m.driverShaft) + ", stud 1 " + StudText(m, 1, "/") + ", stud 2 " +
               StudText(m, 2, "/") + ", " + std::to_string(m.leadscrew);
    return std::to_string(m.driverShaft) + ", " +
           (m.compound ? "stud " + std::to_string(m.studDriven) + "/" + std::to_string(m.studDriver)
                       : "idler " + std::to_string(m.idler)) +
           ", " + std::to_string(m.leadscrew);
}

std::vector<std::string> ChartHeadings(bool mounts, bool betterTrains, std::string_view drift,
                                       bool index) {
    // Copies the eight headings from Thread to the drift, so kDrift is a valid position in the new
    // vector. The later enum values are not: without the index, Mount lands at position 8 although
    // kMount is 9.
    std::vector<std::string> headings(kHeadings.begin(), kHeadings.begin() + kIndex);
    headings[kDrift] = drift.empty() ? DriftHeading({}, '.') : std::string(drift);
    if (index)
        headings.emplace_back(kHeadings[kIndex]);
    if (mounts)
        headings.emplace_back(kHeadings[kMount]);
    // The better train's heading needs the mounts as well; betterTrains alone adds nothing.
    if (mounts && betterTrains)
        headings.emplace_back(kHeadings[kBetter]);
    return headings;
}

std::vector<std::string> ChartCells(const ChartRow& row, std::string_view maxErrorText,
                                    char separator) {
    // The test is on best, not on train(): a row with a nearest train still takes this path, and
    // its figures go into the note instead of into columns. The parts join with "; " in a fixed
    // order: reason, nearest train, better train.
    if (!row.best) {
        std::string note = RowNote(row, maxErrorText);
        if (row.nearest)
            note += "; " + NearestNote(row, separator);
        if (row.unmounted)
            note += "; " + BetterTrainNote(row, separator);
        return {ThreadText(row.thread, separator), note};
    }
    // The range moved out ends before kIndex, so the index and mount cells are still whole when
    // they are moved below. They follow in the order ChartHeadings uses.
    Cells cells = RowCells(row, separator);
    std::vector<std::string> shown(std::make_move_iterator(cells.begin()),
                                   std::make_move_iterator(cells.begin() + kIndex));
    if (row.thread.starts > 1)
        shown.push_back(std::move(cells[kIndex]));
    if (row.fitChecked)
        shown.push_back(std::move(cells[kMount]));
    return shown;
}

std::int32_t ChartStarts(std::span<const ChartRow> rows) {
    // Starting from 1 makes an empty chart count as one of single starts, for which StartsHeading
    // gives no text.
    std::int32_t starts = 1;
    for (const ChartRow& row : rows)
        starts = std::max(starts, row.thread.starts);
    return starts;
}

std::string StartsHeading(std::int32_t starts) {
    if (starts <= 1)
        return {};
    const std::string n = std::to_string(starts);
    return "Threads of " + n + " starts: each train is set for the lead, " + n + " x the pitch.";
}

bool Indexed(std::span<const ChartRow> rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const ChartRow& r) { return r.thread.starts > 1; });
}

bool FitChecked(std::span<const ChartRow> rows) {
    return std::any_of(rows.begin(), rows.end(), [](const ChartRow& r) { return r.fitChecked; });
}

bool ThreeReductionsCounted(std::span<const ChartRow> rows) {
    return std::any_of(rows.begin(), rows.end(), [](const ChartRow& r) { return r.studs == 2; });
}

bool AnyBetterTrain(std::span<const ChartRow> rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const ChartRow& r) { return r.best && r.unmounted; });
}

std::string BetterTrainNote(const ChartRow& row, char separator) {
    // The note needs both the train and the record of its failed fit, so either one missing gives
    // an empty text.
    if (!row.unmounted || !row.unmountedFit)
        return {};
    return UnmountedNote(*row.unmounted, *row.unmountedFit, separator);
}

namespace {

// Whether the rows were fitted on a banjo of two studs, as their mountings tell.
bool BanjoHasTwoStuds(std::span<const ChartRow> rows) {
    return std::any_of(rows.begin(), rows.end(), [](const ChartRow& r) {
        // The banjo itself is not passed in, so its studs are read from what was tried on it. A
        // row that mounted nothing may still tell through its better train, and last() is asked
        // for only when something was tried.
        return (r.mounting && r.mounting->banjoStuds == 2) ||
               (r.unmountedFit && !r.unmountedFit->tried.empty() &&
                r.unmountedFit->last().banjoStuds == 2);
    });
}

} // namespace

std::string_view UnitName(const ChartThread& thread) {
    return thread.worm ? (thread.metric ? "mod" : "DP") : (thread.metric ? "mm" : "TPI");
}

namespace {

// Which of the CSV's columns beyond kChartCsvHeader the chart has.
struct CsvColumns {
    bool mounts = false;   // the banjo checked: the mounting's and the better train's
    bool twoStuds = false; // a banjo of two studs: the second stud's too
    bool indexed = false;  // threads of several starts: the starts and their index
    bool named = false;    // a named thread: the name
    bool three = false;    // trains of three reductions: the third pair's
};

CsvColumns ColumnsOf(std::span<const ChartRow> rows) {
    CsvColumns columns;
    columns.mounts = FitChecked(rows);
    // Tied to mounts because the second stud's fields come after the mounting's and better
    // train's; CsvFields relies on this when it sizes a record.
    columns.twoStuds = columns.mounts && BanjoHasTwoStuds(rows);
    columns.indexed = Indexed(rows);
    columns.named = std::any_of(rows.begin(), rows.end(),
                                [](const ChartRow& r) { return !r.thread.name.empty(); });
    columns.three = ThreeReductionsCounted(rows);
    return columns;
}

std::string CsvHeader(const CsvColumns& columns) {
    std::string header(kChartCsvHeader);
    // Inserts the third pair between "driver 2" and "ratio slot", the place where CsvFields puts
    // its values. If "ratio slot" were renamed in kChartCsvHeader, find would return npos and
    // insert would throw.
    if (columns.three)
        header.insert(header.find(",ratio slot"), kChartCsvThreeHeader);
    if (columns.mounts) {
        header += kChartCsvMountHeader;
        header += kChartCsvBetterHeader;
    }
    if (columns.twoStuds)
        header += kChartCsvStud2Header;
    if (columns.indexed)
        header += kChartCsvIndexHeader;
    if (columns.named)
        header += kChartCsvNameHeader;
    // The lead has a test of its own, apart from the index columns, because the name comes between
    // them. CsvFields pushes its values in this same order.
    if (columns.indexed)
        header += kChartCsvLeadHeader;
    return header;
}

std::string CsvNumber(Extended x) {
    // The point is fixed whatever separator the screen uses, so that numbers do not clash with the
    // comma between fields.
    return FormatGeneral(x, '.');
}

// Teeth as the CSV gives them: empty where a place holds no gear.
std::string CsvTeeth(std::int32_t teeth) {
    return teeth != 0 ? std::to_string(teeth) : "";
}

// The fields of the row's train (the best or the nearest), kind to error and the drift.
void TrainFields(const ChartRow& row, std::vector<std::string>& fields) {
    // The caller must have checked that the row has a train. The field numbers here count the
    // columns of kChartCsvHeader, before a third pair is inserted.
    const Train& t = *row.train();
    fields[2] = t.reductions() == 3 ? "three reductions" : t.compound ? "compound" : "simple";
    const TrainSides sides = row.sides();
    // True for three reductions as well: the first two pairs go here and the third is added at the
    // end of CsvFields.
    const bool two = sides.driven.size() > 1;
    fields[3] = CsvNumber(sides.driven[0]);
    fields[4] = two ? CsvNumber(sides.driven[1]) : "";
    fields[5] = CsvNumber(sides.driver[0]);
    fields[6] = two ? CsvNumber(sides.driver[1]) : "";
    fields[7] = std::to_string(t.ratioSlot);
    fields[8] = CsvWord(GearboxSetting(row));
    fields[9] = CsvNumber(t.ratio);
    fields[10] = CsvNumber(CutPitch(t, row.thread));
    fields[11] = CsvNumber(t.error);
    fields[14] = CsvNumber(Drift(t, row.thread, row.driftOver));
    fields[15] = DriftUnit(row.thread.metric, row.driftOver, '.');
}

// The mounting's fields, the second stud's among them on a banjo of two studs.
void MountFields(const Mounting& m, bool twoStuds, std::vector<std::string>& fields) {
    fields[16] = CsvTeeth(m.driverShaft);
    fields[17] = CsvTeeth(m.studDriven);
    fields[18] = CsvTeeth(m.studDriver);
    fields[19] = CsvTeeth(m.leadscrew);
    fields[20] = CsvTeeth(m.idler);
    fields[21] = CsvNumber(m.studDistance);
    // Fields 24 to 27 exist only when twoStuds is set, so that test guards the writes. A one-stud
    // mounting on a two-stud banjo leaves them empty, which keeps the record's length equal to the
    // header's.
    if (twoStuds && m.studs == 2) {
        fields[24] = CsvTeeth(m.stud2Driven);
        fields[25] = CsvTeeth(m.stud2Driver);
        fields[26] = CsvTeeth(m.idler2);
        fields[27] = CsvNumber(m.stud2Distance);
    }
}

std::vector<std::string> CsvFields(const ChartRow& row, const CsvColumns& columns,
                                   std::string_view maxErrorText) {
    // The sizes add up from the headers: 16 basic columns (0 to 15), 6 for the mounting and 2 for
    // the better train make 24, and 4 for the second stud make 28. A mounting or better train on a
    // row needs at least the 24, which exist when some row has fitChecked.
    std::vector<std::string> fields(columns.twoStuds ? 28 : columns.mounts ? 24 : 16);
    fields[0] = CsvNumber(row.thread.size);
    fields[1] = UnitName(row.thread);
    if (row.train())
        TrainFields(row, fields);
    // A row may have its train fields filled and a note too: those figures are then the nearest
    // train's, and "no" in the next field tells them from a train within the error.
    if (!row.best)
        fields[12] = RowNote(row, maxErrorText);
    fields[13] = row.best ? "yes" : "no";
    if (row.mounting)
        MountFields(*row.mounting, columns.twoStuds, fields);
    if (row.unmounted && row.unmountedFit) {
        fields[22] = TrainGears(*row.unmounted);
        fields[23] = WhyNotMounted(*row.unmountedFit, '.');
    }
    // From here on fields are appended, not set by number, since their positions depend on which
    // columns came before. Rows without a train push empty strings to keep the columns aligned.
    if (columns.indexed) {
        fields.push_back(std::to_string(row.thread.starts));
        fields.push_back(row.train() ? IndexText(row.indexGear(), row.thread.starts) : "");
    }
    if (columns.named)
        fields.push_back(row.thread.name);
    if (columns.indexed)
        fields.push_back(row.train() ? CsvNumber(CutLead(*row.train(), row.thread)) : "");
    if (columns.three) {
        const TrainSides sides = row.sides();
        const bool third = sides.driven.size() == 3;
        // Done last, because the insertion shifts all that follows: the ratio slot moves from 7 to
        // 9 and the note from 12 to 14, so any write by number after this would miss its column.
        fields.insert(fields.begin() + 7, {third ? CsvTeeth(sides.driven[2]) : "",
                                           third ? CsvTeeth(sides.driver[2]) : ""});
    }
    return fields;
}

} // namespace

std::string ChartCsv(std::span<const ChartRow> rows, std::string_view maxErrorText) {
    // Settled over all rows before the first record is written, so that a single named thread
    // gives every record a name field, empty where there is none.
    const CsvColumns columns = ColumnsOf(rows);
    std::string csv = CsvHeader(columns) + "\r\n";
    for (const ChartRow& row : rows) {
        const std::vector<std::string> fields = CsvFields(row, columns, maxErrorText);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0)
                csv += ',';
            AppendCsvField(csv, fields[f]);
        }
        csv += "\r\n";
    }
    return csv;
}

std::string CsvWord(std::string_view word) {
    // The empty test must come first, as front() needs a character. The rule looks at the first
    // character alone: "-2" becomes "'-2", while "A-2" stays as it is.
    if (!word.empty() && std::string_view("=+-@\t").find(word.front()) != std::string_view::npos)
        return "'" + std::string(word);
    return std::string(word);
}

std::size_t DisplayWidth(std::string_view text) {
    // The length passed is in bytes, not characters. The encoding name does not convert anything;
    // it settles the width of characters that are wide only in some East Asian encodings, and
    // "UTF-8" makes those one column.
    return u8_width(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "UTF-8");
}

} // namespace morrick
