// A train's mountings as data for other programs: where every shaft and gear stands, which
// gears mesh, and the verdict with its reasons. Coordinates in mm in the plane of the banjo, seen
// from the end of the lathe: the leadscrew at (0, 0), the driver shaft at (0, centres), the stud
// at x >= 0 (the side the drawing puts it on; a mirror image mounts the same).
//
//     {"train": {"compound": true, "driven": [60, 100], "driver": [100, 40]},
//      "banjo": {"module": 1, "centres": 60, "clearance": 1, "stud-min": 0, ...},
//      "fits": true,
//      "mountings": [
//        {"fits": false, "reasons": ["driver gear 100 fouls the leadscrew shaft by 2 mm", ...],
//         "shafts": [{"name": "driver shaft", "x": 0, "y": 60, "diameter": 25}, ...],
//         "gears": [{"teeth": 100, "shaft": "driver shaft", "layer": 1, "x": 0, "y": 60}, ...],
//         "meshes": [[0, 1], [2, 3]]}, ...]}
//
// Layer 1 is the driver's, layer 2 the leadscrew's; a simple train
// is all in layer 1. A train of three reductions on two studs names the shafts "driver shaft",
// "leadscrew", "stud 1" and "stud 2" and has six gears in mesh order, D1 S1 S2 S3 S4 L, in layers
// 1 1 2 2 1 1 (the driver's layer holds the leadscrew gear too), meshes [[0, 1], [2, 3], [4, 5]],
// and stud 1 at x >= 0. The banjo says "studs": 2 when it has two (nothing when it has one).
// "meshes" pairs the indices of gears in mesh. A mounting whose meshes cannot close puts the stud
// where StudPosition does, as near as it can come.
#pragma once

#include "BanjoFile.h"
#include "GearSearch.h"
#include "mount/Fit.h"

#include <nlohmann/json.hpp>

namespace morrick {

// The fit of a train (FitTrain's answer on the geometry) as above, every mounting tried in order;
// lengths are the nearest doubles of the fit's own, reasons ClashText's with ".".
nlohmann::ordered_json MountingJson(const Train& train, const TrainFit& fit,
                                    const BanjoGeometry& geometry);

} // namespace morrick
