// Where the gears of a train stand, seen from the change-gear end of the lathe, so that a train
// can be drawn to scale: the first driver on the driver shaft (the spindle or tumbler output),
// the leadscrew gear on the leadscrew, and between them the stud, which carries the two middle
// gears of a compound train (one in each layer) or the idler of a simple one. A train of three
// reductions has two studs, each with a gear in each layer, between them.
#pragma once

#include "BanjoFile.h"
#include "GearSearch.h"
#include "mount/Fit.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morrick {

// The train as listed, in mesh order (Mounting, of the fit check): a compound "Driven A B,
// Driver C D" as C on the driver shaft, A and D on the stud, B on the leadscrew; a simple one
// with the idler given; three reductions "Driven A B E, Driver C D F" as C on the driver shaft, A
// and D on stud 1, B and F on stud 2, E on the leadscrew.
Mounting InMeshOrder(const Train& train, std::int32_t idler = 0);

// The idler a plain drawing shows for a simple train: FewestFreeIdler, or 0 when the set has
// none to spare.
std::int32_t SpareIdler(const Train& train, std::span<const std::int32_t> gears);

enum class Shaft { Driver, Stud, Leadscrew, Stud2 }; // Stud is stud 1 when there are two

// A gear in place: centre in mm, the driver shaft at 0, 0 and y upwards; the pitch circle and
// the outside circle (PitchRadius, OutsideRadius of the fit).
struct PlacedGear {
    std::int32_t teeth = 0;
    Shaft shaft = Shaft::Driver;
    int layer = 0; // 0 the driver's layer, 1 the leadscrew's layer; an idler is in both. With two
                   // studs 0 is the front layer (D1, S1, S4, L), 1 the back (S2, S3).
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
    // The meshes from the driver shaft to the leadscrew (Meshes of the mounting drawn).
    int meshes = 0;
};

// What a drawing of the layout must take in, in mm: every outside circle and every shaft's
// circle (at least 1 mm about its centre, so that a shaft shows). Always finite and at least
// 2 mm each way for a geometry the banjo file takes and any tooth counts.
struct LayoutExtent {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};
LayoutExtent ExtentOf(const TrainLayout& layout);

// The plain side view: the shafts on one line, each mesh at its pitch distance, for a module of
// 1 mm (gear of N teeth N mm across): the driver shaft at 0, 0, the stud and the leadscrew to
// its right.
TrainLayout SideView(const Mounting& mounting, double module = 1);

// On the lathe, as the fit check mounts it (FitTrain): the leadscrew straight below the driver
// shaft at the banjo's centres, the stud where StudPosition puts it, on the side x > 0 (on the
// line of centres when the meshes cannot both be made), two studs where the fit put them
// (StudPositions), the shafts' circles to clear, and each
// clash of the mounting in words (ClashText, lengths with the separator) with the gears it
// concerns flagged: a stud gear that fouls a shaft, the driver and leadscrew gears that touch,
// the stud's gears when the stud cannot sit where the meshes put it.
TrainLayout OnLathe(const Mounting& mounting, const BanjoGeometry& geometry, char separator);

} // namespace morrick
