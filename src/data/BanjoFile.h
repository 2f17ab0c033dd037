// The banjo's geometry, "banjo.txt": what it takes to know whether a change-gear train can be
// mounted. Optional; a lathe without it is not checked. Plain text, one "name = value" per line,
// lengths in mm:
//
//     # 0.75 module gears, stud slot 45 to 95 mm from the leadscrew
//     module = 0.75
//     centres = 110
//     stud-min = 45
//     stud-max = 95
//     spindle-shaft = 22
//     leadscrew-shaft = 16
//     clearance = 1
//     # optional: the stud's own shaft, how near the driver shaft it can sit, the swing left to
//     # set the mesh, and the gears the driver shaft takes
//     stud-shaft = 16
//     stud-driver-min = 34
//     slack = 2
//     driver-gears = 30..81
//     # optional: a second stud, for trains of three reductions
//     studs = 2
//     # optional: the machine's leadscrew, its pitch in mm or its turns per inch
//     leadscrew = 2 mm
//
// "#" starts a comment that runs to the end of the line; blank lines and spaces around the name
// and the value are passed over; any line end (LF, CR LF, CR) will do. Numbers are written with
// "." whatever the locale, as in the ratio file, with a digit before any exponent.
#pragma once

#include "DataFile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

inline constexpr const char* kBanjoFile = "banjo.txt";

// A run of tooth counts, first..last; a single count is a run of one.
struct ToothRange {
    std::int32_t first = 0;
    std::int32_t last = 0;

    friend bool operator==(const ToothRange&, const ToothRange&) = default;
};

// The stud shaft's value that stands for "as thick as the leadscrew shaft": what a file without
// stud-shaft, or a form with the field empty, gives.
inline constexpr double kStudShaftAsLeadscrew = -1;

// A leadscrew: its pitch in mm, or its turns per inch.
struct Leadscrew {
    double value = 8;
    bool metric = false; // value is the pitch in mm; else turns per inch

    friend bool operator==(const Leadscrew&, const Leadscrew&) = default;
};

// The change gears and the shafts they sit among. The driver shaft carries the first driver
// (the spindle, or the tumbler's output); the stud sits in the banjo's slot and carries the
// stud gears or the idler; the leadscrew carries the last driven gear.
struct BanjoGeometry {
    double module = 1;         // a gear of N teeth has pitch diameter N x module
    double centres = 0;        // from the driver shaft to the leadscrew
    double studMin = 0;        // nearest the stud can sit to the leadscrew
    double studMax = 0;        // farthest the stud can sit from the leadscrew
    double spindleShaft = 0;   // at the driver shaft: what a leadscrew-layer gear must clear
    double leadscrewShaft = 0; // at the leadscrew: what a driver-layer gear must clear
    double clearance = 1;      // least gap between parts that must not touch
    double studShaft = kStudShaftAsLeadscrew; // at the stud: what a gear on no stud must clear
    double studDriverMin = 0;                 // nearest the stud can sit to the driver shaft
    double slack = 0; // how much longer the meshes must be than the centres, to set the mesh
    std::vector<ToothRange> driverGears{}; // the teeth the driver shaft takes; empty: any
    // The studs in the banjo's slot: 1, or 2 for trains of three reductions (a second stud
    // between the first and the leadscrew) and idlers on either stud.
    std::int32_t studs = 1;
    // The leadscrew the machine has, as the file states it; none where it does not.
    std::optional<Leadscrew> leadscrew{};
    // Whether a train is checked against the banjo at all: false where only what the machine is
    // counts (driver-gears), as threadcalc's --no-fit asks. Not a value of the file.
    bool checked = true;

    friend bool operator==(const BanjoGeometry&, const BanjoGeometry&) = default;
};

// What a lathe can hold, and so what the file and the form take: a module from 0.01 to 100 mm,
// every length from 0 to 10000 mm (10 m). Within these the geometry's arithmetic, for any tooth
// count, stays finite and no gear shrinks to nothing.
inline constexpr double kLeastModule = 0.01;
inline constexpr double kMostModule = 100;
inline constexpr double kMostLength = 10000;

// The names of the file, in the order a saved file gives them, and the geometry's values as a
// saved file writes them ("0.75", "110").
inline constexpr std::size_t kBanjoValues = 13;
std::array<std::string_view, kBanjoValues> BanjoNames();
// What each value measures, a sentence each, in the order of the names: "Teeth times module is a
// gear's pitch diameter."
std::array<std::string_view, kBanjoValues> BanjoMeanings();
std::array<std::string, kBanjoValues> BanjoTexts(const BanjoGeometry& geometry);

// The leadscrew's value as a saved file writes it, from its number as written ("1.5") and its
// unit: "1.5 mm", "8 tpi"; "" for a number that is empty or blank (none stated).
std::string LeadscrewValueText(std::string_view number, bool metric);
// The leadscrew's number as a saved file writes it ("1.5"), with the separator given.
std::string LeadscrewNumber(const Leadscrew& leadscrew, char separator = '.');
// The leadscrew as a message or a note names it, with the separator given: "1,5 mm", "8 TPI".
std::string LeadscrewText(const Leadscrew& leadscrew, char separator);
// The turns per inch the search takes for it: a pitch in mm as the fields convert it.
double LeadscrewTpi(const Leadscrew& leadscrew);

// The stud shaft's diameter: stud-shaft, or leadscrew-shaft where it is not given.
double StudShaftOf(const BanjoGeometry& geometry);

// Whether the driver shaft takes a gear of these teeth.
bool DriverGearAllowed(const BanjoGeometry& geometry, std::int32_t teeth);

// The driver-gears value as a saved file writes it: "56", "30..81", "40,56", "56,56,56"; "" for
// any gear.
std::string DriverGearsText(const std::vector<ToothRange>& ranges);

// The teeth the driver shaft takes as a message says them: the value without the counts and runs
// that teeth listed before them already give, "56,56,56" as "56", "30..81,40" as "30..81"; the
// others stay in the file's order, "40,56" and "56,30..81" as they are.
std::string DriverGearsSetText(const std::vector<ToothRange>& ranges);

// The geometry from the texts of its values in that order, read by the file's rules, as a form
// holds them; an empty clearance is 1, an empty stud-shaft as the leadscrew shaft, an empty
// stud-driver-min or slack 0, an empty driver-gears any gear, an empty studs 1, an empty leadscrew
// none. Failures name the value: "centres: '1,5' is not a number", "module: 0 is not above 0",
// "centres: 20000 is above 10000", "stud-max: the value is missing", "stud-min 60 is beyond
// stud-max 50".
BanjoGeometry BanjoFromTexts(const std::array<std::string, kBanjoValues>& texts);

// Reads a geometry file. The file is plain text, read whole to its last byte: a comment may hold
// anything (a Ctrl-Z, a NUL, bytes that are not UTF-8) and be of any length; a byte-order mark
// before the first line is passed over. Failures name the file, and the line where there is one:
//     "banjo.txt: File not found"
//     "banjo.txt:3: unknown name 'modul'"
//     "banjo.txt:4: centres: '1,5' is not a number"
//     "banjo.txt:4: centres: 'E5' is not a number" (no digit before the exponent)
//     "banjo.txt:4: centres: '1\x1A' is not a number" (a control byte in a value or a name)
//     "banjo.txt:5: clearance: -1 is negative"
//     "banjo.txt:2: module: 0 is not above 0"
//     "banjo.txt:2: module: 1e308 is above 100"
//     "banjo.txt:2: module: 0.001 is below 0.01"
//     "banjo.txt:3: centres: 20000 is above 10000"
//     "banjo.txt:6: 'stud-min 40' is not a line 'name = value'"
//     "banjo.txt:9: driver-gears: '56x' is not a list of teeth"
//     "banjo.txt:9: driver-gears: 0 is not above 0"
//     "banjo.txt:9: driver-gears: 81..30 runs backwards"
//     "banjo.txt:10: studs: 3 is not 1 or 2"
//     "banjo.txt:11: leadscrew: '2' has no unit (mm or tpi)"
//     "banjo.txt:11: leadscrew: 'in' is not a unit (mm or tpi)"
//     "banjo.txt:11: leadscrew: 'mm' has no number"
//     "banjo.txt:11: leadscrew: 0 is not above 0"
//     "banjo.txt:7: module is given again (first on line 2)"
//     "banjo.txt: stud-min 60 is beyond stud-max 50"
//     "banjo.txt: no value for centres"
//     "banjo.txt: a link to 'gone.txt', which does not exist"
//     "banjo.txt: larger than 1048576 bytes, no banjo file"
// Every name but clearance (1 when missing), stud-shaft (as leadscrew-shaft), stud-driver-min and
// slack (0), driver-gears (any gear), studs (1) and leadscrew (not stated) must be given.
// driver-gears is a comma-separated list of tooth counts (whole numbers from 1 to 2147483647) and
// runs "30..81"; "1..2147483647", which a save writes for any gear on a line the file has, reads
// as any gear. leadscrew is a number above 0 and at most 10000, read as the lengths are, then its
// unit, mm (the pitch) or tpi (turns per inch) in any case, with blanks between or none: "2 mm",
// "1.5MM", "8 tpi".
BanjoGeometry ReadBanjoFile(std::string_view path);

// The same, where a missing file means a lathe that is not checked: nothing when no file of
// that name exists (a link to nothing is a failure). Any other failure is thrown as by
// ReadBanjoFile.
std::optional<BanjoGeometry> ReadBanjoFileIfPresent(std::string_view path);

// The same rules on the text of a file, named path in the messages.
BanjoGeometry ReadBanjoText(std::string_view bytes, std::string_view path);

// The larger files are not banjo files, and are not read.
inline constexpr std::size_t kBanjoFileLimit = 1 << 20;

// What a reading saw of the file, to tell later whether it has changed since: whether it
// existed, its size, its modification time (ns) and a hash of its bytes.
struct BanjoFileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t hash = 0;

    friend bool operator==(const BanjoFileStamp&, const BanjoFileStamp&) = default;
};

// A reading for a window, which shows why a file could not be read rather than stop at it: the
// geometry (none without a file, or when it could not be read), the failure as ReadBanjoFile
// throws it ("" when read or missing), and the stamp of what was read.
struct BanjoReading {
    std::optional<BanjoGeometry> geometry;
    std::string failure;
    BanjoFileStamp stamp;
};
BanjoReading ReadBanjoReading(std::string_view path);

// What a save over the file at path must ask the user first:
// - changed: the file is not what was read (stamp), so a save would lose an edit made since;
// - refused: the reader's failure for the file a save following links would replace, when it
//   was read and refused ("" when it reads, is missing or could not be read at all); saving
//   over it keeps the old bytes as banjo.txt~;
// - linkTarget: path is a symbolic link to something other than a regular file in the link's
//   own folder (a file elsewhere, a device, nothing): where it points; "" otherwise.
struct BanjoSaveCheck {
    bool changed = false;
    std::string refused;
    std::string linkTarget;
};
BanjoSaveCheck CheckBanjoSave(std::string_view path, const BanjoFileStamp& read);

// The old file's copy beside it, made before a save over a file the reader refuses.
inline constexpr const char* kBanjoBackupSuffix = "~";

// Writes the geometry. A new file gives each name once in the order above (stud-shaft,
// stud-driver-min, slack, driver-gears and studs only where they differ from their absence), each
// number in the shortest form that names it ("0.75", "110"), which reads back as the same number,
// with CR LF line ends. Over an existing file only the values change; every other byte stays as it
// was (comments of any length and content, each line's own line end, a byte-order mark), a value
// that already reads as the number saved keeps its writing, and a name the file lacks follows
// at the end unless its value is the one its absence gives; the leadscrew, when the file lacks
// it, follows the file's last value line instead, so that a comment that closes the file stays
// last, and a leadscrew no longer stated turns its line into a comment ("# leadscrew = 2 mm"). So a
// save of the values a file holds gives back the same bytes. Over a file the reader refuses, which
// the caller asks about first, the old file is kept whole as path + "~", and each line it could not
// be read with becomes a comment ("# modul = 1"). With Links::Follow a symbolic link stays and its
// target is written; with Links::Replace a file takes the link's place and its target is not
// touched. The old file is replaced only once the new one is complete; a failure ("banjo.txt: I/O
// error 112" on a full disk) leaves it as it was.
void SaveBanjoFile(std::string_view path, const BanjoGeometry& geometry,
                   Links links = Links::Follow);

// The text SaveBanjoFile writes over a file with these bytes (exists), or as a new file.
std::string SavedBanjoText(std::string_view old, bool exists, const BanjoGeometry& geometry);

} // namespace morrick
