// Where the gears of a train stand, seen from the change-gear end of the lathe, so that a train
// can be drawn to scale: the first driver on the driver shaft (the spindle or tumbler output),
// the leadscrew gear on the leadscrew, and between them the stud, which carries the two middle
// gears of a compound train (one in each layer) or the idler of a simple one.
#pragma once

#include "GearSearch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morrick {

// The gears of the train a result line names: "Driven gears  40  50  Driver gears  20  60 ..."
// or "Driven gear  127   Driver gear  40 ...". Only the kind and the teeth are filled in; any
// other line gives nothing.
std::optional<Train> ReadTrainLine(std::string_view line);

// Which gear goes on which shaft. A compound train has a gear on the stud in each layer: the
// stud driven gear meshes with the driver shaft's gear (the driver's layer), the stud driver
// gear with the leadscrew gear (the leadscrew's layer). A simple train has one idler on the
// stud meshing with both, or none when the set has no gear to spare.
struct Mounting {
    bool compound = false;
    std::int32_t driverShaft = 0;
    std::int32_t studDriven = 0; // compound only
    std::int32_t studDriver = 0; // compound only
    std::int32_t leadscrew = 0;
    std::int32_t idler = 0; // simple only; 0 when none
};

// The train as listed, in mesh order: a compound "Driven A B, Driver C D" as C on the driver
// shaft, A and D on the stud, B on the leadscrew; a simple one with the idler given.
Mounting InMeshOrder(const Train& train, std::int32_t idler = 0);

// The idler a plain drawing shows for a simple train: the gear of fewest teeth among the used
// gear slots the train does not use (gears of 2 teeth or more), or 0 when there is none.
std::int32_t SpareIdler(const Train& train, const std::array<std::int32_t, kGearSlots + 1>& gears);

enum class Shaft { Driver, Stud, Leadscrew };

// A gear in place: centre in mm, the driver shaft at 0, 0 and y upwards; the pitch circle
// (teeth x module / 2) and the outside circle ((teeth + 2) x module / 2).
struct PlacedGear {
    std::int32_t teeth = 0;
    Shaft shaft = Shaft::Driver;
    int layer = 0; // 0 the driver's layer, 1 the leadscrew's layer; an idler is in both
    double x = 0;
    double y = 0;
    double pitchRadius = 0;
    double outsideRadius = 0;
    bool clash = false; // drawn in the warning colour
};

// A shaft's centre, and the circle a gear of the other layer must clear there (0: none known).
struct PlacedShaft {
    Shaft shaft = Shaft::Driver;
    double x = 0;
    double y = 0;
    double clearRadius = 0;
};

struct TrainLayout {
    std::vector<PlacedGear> gears;
    std::vector<PlacedShaft> shafts;
    // Why the train cannot be mounted this way, one reason a line; empty when it can.
    std::vector<std::string> clashes;
    // Whether the layout follows the lathe's geometry, or is the plain side view.
    bool onLathe = false;
};

// The plain side view: the shafts on one line, each mesh at its pitch distance, for a module of
// 1 mm (gear of N teeth N mm across): the driver shaft at 0, 0, the stud and the leadscrew to
// its right.
TrainLayout SideView(const Mounting& mounting, double module = 1);

// On the lathe: the leadscrew straight below the driver shaft at the distance centres, the stud
// where both meshes put it (at d1 from the driver shaft and d2 from the leadscrew, on the side
// away from the bed, x > 0). When the meshes cannot both be made, the stud stands on the line
// that best comes near: between the shafts when d1 + d2 falls short, beyond the nearer one
// when |d1 - d2| exceeds centres.
TrainLayout OnLathe(const Mounting& mounting, double module, double centres,
                    double spindleShaft = 0, double leadscrewShaft = 0);

// The distance between the centres of two meshing gears.
inline double MeshDistance(std::int32_t a, std::int32_t b, double module) {
    return (a + b) * module / 2;
}

} // namespace morrick
