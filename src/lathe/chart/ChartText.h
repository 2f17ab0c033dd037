// The chart as text: the cells of a chart row and the chart's CSV, the same for threadcalc and for
// the chart window.
#pragma once

#include "CommaText.h"
#include "chart/Chart.h"
#include "chart/ChartFigure.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// The chart's column headings: thread, driven gears, driver gears, the gearbox setting and its
// ratio, the value cut, its error and its drift (the heading given, else DriftHeading's default),
// with index how the starts are indexed, and with mounts how the train is mounted and, with
// betterTrains as well, the better train that does not fit (BetterTrainNote).
std::vector<std::string> ChartHeadings(bool mounts, bool betterTrains = false,
                                       std::string_view drift = {}, bool index = false);

// The most starts of the rows' threads: the starts of the chart (1 for no rows).
std::int32_t ChartStarts(std::span<const ChartRow> rows);

// What a chart of threads of several starts says above its rows, so that a reader of the sheet
// knows each train is set for the lead: "Threads of 3 starts: each train is set for the lead, 3 x
// the pitch."; "" for one start. The text chart starts with it, and the chart window ends its
// heading with it (ChartHeading leaves the starts out).
std::string StartsHeading(std::int32_t starts);

// Whether the rows are of threads of several starts (then they show the Index).
bool Indexed(std::span<const ChartRow> rows);

// Whether the rows were chosen among the trains that fit the banjo (then they show the Mount).
bool FitChecked(std::span<const ChartRow> rows);

// Whether the rows were chosen among trains of three reductions too (a banjo with two studs):
// then the CSV has the third pair's columns.
bool ThreeReductionsCounted(std::span<const ChartRow> rows);

// Whether a row with a train within the error names a better train that does not fit.
bool AnyBetterTrain(std::span<const ChartRow> rows);

// The better train of a row that does not fit, and why: UnmountedNote, or "" when there is none.
std::string BetterTrainNote(const ChartRow& row, char separator);

// A row's cells: the gears, the gearbox setting (GearboxSetting) and ratio, the value cut and its
// error as the result lines show them (cut to 5 characters), its drift (DriftText) over the row's
// length, numbers with the separator given, for a thread of several starts how they are indexed
// (IndexText with the row's indexGear: "56 teeth, 14 per start"), and the mounting when the banjo
// is checked. The value cut is the pitch (CutPitch), as the thread is named; with several
// starts the lead the train is set for (CutLead) comes first: "4.5 mm lead, 3 starts of 1.5 mm",
// "4 TPI lead, 2 starts of 8 TPI". A row
// without a train within the error has two cells: its thread and "none within 1 %" (the max error
// as typed), NoneFits where none of those listed fits, or the fault's text where the search
// stopped; then "; nearest: " and the nearest train ("nearest: 20 70 / 30 65, gearbox A, cuts 11.48
// TPI, error 0.111 %", with several starts ", index: 30 teeth, 10 per start", with the banjo
// ", mounted 70, stud 20/40, 127") and the better train that does not fit (BetterTrainNote).
std::vector<std::string> ChartCells(const ChartRow& row, std::string_view maxErrorText,
                                    char separator);

// Where to set the gearbox for a row's train (the best or the nearest): the lever setting its
// ratio's line in the ratio file names, or else the ratio slot's number; "" for a row without a
// train.
std::string GearboxSetting(const ChartRow& row);

// Where to set the gearbox for a ratio slot: the setting the ratio file names for it, or else the
// slot's number.
std::string GearboxSettingText(std::string_view setting, int ratioSlot);

// A thread's unit as the CSV and threadcalc's JSON name it: "mm", "TPI", "mod" (a module),
// "DP" (a diametral pitch).
std::string_view UnitName(const ChartThread& thread);

// "none within 1 %": the text of a row without a train, the max error as typed.
std::string NoneWithin(std::string_view maxErrorText);

// The chart as CSV (RFC 4180, CRLF record ends, a header row), numbers in full with ".". A row
// without a train within the error gives in its note "none within N %", NoneFits or the fault's
// text, and the nearest train in the train's fields (an empty kind when there is none); `within`
// says whether the row's train is within the error (yes) or not (no); drift is the train's drift
// (Drift) and drift unit says in what over which length ("mm per 100 mm", "thou per 1 in"). The
// ratio slot's number comes with the gearbox setting (GearboxSetting), a field quoted when it
// holds a comma or a double quote, a lever word as CsvWord gives it. When the banjo is checked
// the mounting's columns follow, and then the better train that does not fit (TrainGears) and
// why (WhyNotMounted, lengths with "."). When trains of three reductions count, the third pair's
// columns follow driver 2 (empty in a train of fewer), and such a train's kind is "three
// reductions". When the banjo has two studs (a mounting of any row, its own or its better
// train's, says so), the second stud's columns (kChartCsvStud2Header) follow the better train's;
// with one stud they are left out, and the CSV is as it always was. For threads of several starts
// the next two columns give the starts and how they are indexed (IndexText; empty without a
// train). When any thread has a name, its column comes next; for threads of several starts the
// lead (kChartCsvLeadHeader) comes last of all.
std::string ChartCsv(std::span<const ChartRow> rows, std::string_view maxErrorText);

inline constexpr std::string_view kChartCsvHeader =
    "thread,unit,kind,driven 1,driven 2,driver 1,driver 2,ratio slot,gearbox,gear ratio,cut,"
    "error %,note,within,drift,drift unit";

// The columns the CSV adds after driver 2 when trains of three reductions count.
inline constexpr std::string_view kChartCsvThreeHeader = ",driven 3,driver 3";

// The columns the CSV adds when the banjo is checked: the teeth on each shaft (empty where none:
// a simple train has no stud gears, a compound one no idler) and the stud's distance from the
// leadscrew in mm.
inline constexpr std::string_view kChartCsvMountHeader =
    ",driver shaft,stud driven,stud driver,leadscrew,idler,stud distance";

// The columns that follow the mounting's: a better train than the row's, which does not fit.
inline constexpr std::string_view kChartCsvBetterHeader = ",better unmounted train,why";

// The columns for threads of several starts, after the mounting's: the starts and their index.
inline constexpr std::string_view kChartCsvIndexHeader = ",starts,index";

// The column after all others for threads of several starts: the lead the train is set for, in
// the thread's unit (the pitch, `cut`, times the starts in mm, over them in TPI); empty without
// a train. Last, so that a reader of the columns before finds them where they were.
inline constexpr std::string_view kChartCsvLeadHeader = ",lead";

// The last column when a row's thread has a name ("M10", "1/4-20 UNC"): the name, empty for a
// thread given by its pitch or TPI.
inline constexpr std::string_view kChartCsvNameHeader = ",name";
// The second stud's columns, last, on a banjo of two studs: its driven and driver gears, its
// idler and its distance from the leadscrew in mm, empty where the mounting uses one stud.
inline constexpr std::string_view kChartCsvStud2Header =
    ",stud 2 driven,stud 2 driver,idler 2,stud 2 distance";

// The text of a row whose trains within the error all fail to fit on the banjo: "none of the 3
// trains within 1 % fits the banjo", "the one train within 1 % does not fit the banjo". With the
// fit unchecked only the driver shaft's gears (driverShaftTakes, as DriverGearsText writes them)
// can refuse a train: "none of the 3 trains within 1 % starts from a gear the driver shaft takes:
// it takes only 56", "the one train within 1 % does not start from a gear the driver shaft takes:
// it takes only 56".
std::string NoneFits(std::int32_t within, std::string_view maxErrorText,
                     std::string_view driverShaftTakes = {});

// A mounting in the Mount column: driver shaft, stud gears (driver's layer / leadscrew's layer)
// or the idler, leadscrew: "20, stud 50/40, 127", "60, idler 20, 127"; on two studs each stud's
// gears (front layer / back layer, then back / front): "20, stud 1 40/30, stud 2 40/20, 50".
std::string MountText(const Mounting& mounting);

// A word of the user's (a lever setting) as a CSV field holds it: with an apostrophe before it
// when it starts with "=", "+", "-", "@" or a tab, which a spreadsheet would take for a formula
// ("=cmd|calc" gives "'=cmd|calc"); any other word as it is.
std::string CsvWord(std::string_view word);

// The columns a text takes on a terminal, for aligning the text chart: a wide character (the
// CJK ideographs, full-width forms) two, a combining mark or a control none, any other character
// one; a byte that is not UTF-8 one.
std::size_t DisplayWidth(std::string_view text);

} // namespace morrick
