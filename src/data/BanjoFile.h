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
//
// "#" starts a comment that runs to the end of the line; blank lines and spaces around the name
// and the value are passed over; any line end (LF, CR LF, CR) will do. Numbers are written with
// "." whatever the locale, as in the ratio file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morrick {

inline constexpr const char* kBanjoFile = "banjo.txt";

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

    friend bool operator==(const BanjoGeometry&, const BanjoGeometry&) = default;
};

// The names of the file, in the order a saved file gives them, and the geometry's values as a
// saved file writes them ("0.75", "110").
inline constexpr std::size_t kBanjoValues = 7;
std::array<std::string_view, kBanjoValues> BanjoNames();
std::array<std::string, kBanjoValues> BanjoTexts(const BanjoGeometry& geometry);

// The geometry from the texts of its values in that order, read by the file's rules, as a form
// holds them; an empty clearance is 1. Failures name the value: "centres: '1,5' is not a
// number", "module: 0 is not above 0", "stud-max: the value is missing", "stud-min 60 is
// beyond stud-max 50".
BanjoGeometry BanjoFromTexts(const std::array<std::string, kBanjoValues>& texts);

// Reads a geometry file. Failures name the file, and the line where there is one:
//     "banjo.txt: File not found"
//     "banjo.txt:3: unknown name 'modul'"
//     "banjo.txt:4: centres: '1,5' is not a number"
//     "banjo.txt:5: clearance: -1 is negative"
//     "banjo.txt:2: module: 0 is not above 0"
//     "banjo.txt:6: 'stud-min 40' is not a line 'name = value'"
//     "banjo.txt:7: module is given again (first on line 2)"
//     "banjo.txt: stud-min 60 is beyond stud-max 50"
//     "banjo.txt: no value for centres"
// Every name but clearance (1 when missing) must be given.
BanjoGeometry ReadBanjoFile(std::string_view path);

// The same, where a missing file means a lathe that is not checked: nothing when no file of
// that name exists. Any other failure is thrown as by ReadBanjoFile.
std::optional<BanjoGeometry> ReadBanjoFileIfPresent(std::string_view path);

// Writes the geometry, each number in the shortest form that names it ("0.75", "110"), which
// reads back as the same number. Over an existing file the user's notes stay: its comments and
// blank lines where they were, each value line with the new value and its own comment, a line
// the file could not be read with as a comment ("# modul = 1"); names it lacked follow at the
// end. A new file gives every name once in the order above. The old file is replaced only once
// the new one is complete; a failure ("banjo.txt: I/O error 112" on a full disk) leaves it as
// it was.
void SaveBanjoFile(std::string_view path, const BanjoGeometry& geometry);

} // namespace morrick
