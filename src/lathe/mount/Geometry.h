// The gears' geometry, once for the fit, the layout and the drawing: a gear of N teeth has the
// pitch radius N x module / 2 and the outside radius (N + 2) x module / 2, and two gears in mesh
// sit the sum of their pitch radii apart. Worked out in extended precision, so that any tooth
// count a train can hold (up to 2147483647) gives the exact sum, never a wrapped int.
#pragma once

#include "Extended.h"

#include <cstdint>

namespace morrick {

inline Extended PitchRadius(std::int32_t teeth, Extended module) {
    return Extended(teeth) * module / 2;
}

inline Extended OutsideRadius(std::int32_t teeth, Extended module) {
    return (Extended(teeth) + 2) * module / 2;
}

// Centre to centre of two gears in mesh: 40 and 60 teeth of module 1.5 sit 75 mm apart.
inline Extended MeshDistance(std::int32_t a, std::int32_t b, Extended module) {
    return (Extended(a) + Extended(b)) * module / 2;
}

// Where a stud sits, in mm: along the line from the leadscrew to the driver shaft, and across it
// (0 or more for the one stud, and for stud 1 of two; the studs may sit on either side).
struct StudPlace {
    Extended along = 0;
    Extended across = 0;
};

// Where the stud sits that is d1 from the driver shaft and d2 from the leadscrew, the shafts
// `centres` apart: where the two circles cross, on the side across >= 0. Where they do not cross
// the stud stays on the line of centres as near as it comes (and within d1 + d2 of the
// leadscrew, however short the centres); centres of 0 or less put it at 0, 0. With d1 60, d2 80
// and centres 100 it sits 64 along and 48 across.
StudPlace StudBetween(Extended d1, Extended d2, Extended centres);

// The two-stud chain's swing, worked out in double as a pre-test: the driver shaft at 0, c, the
// leadscrew at 0, 0, stud 1 d1 from the driver shaft, stud 2 d12 from stud 1 and d2 from the
// leadscrew. As the studs swing, stud 2's distance from the driver shaft can only peak inside
// a range of stud 1's distance a from the leadscrew where stud 2 sits straight beyond the
// leadscrew (c + d2, the most it can be) or stud 1 on the line from the driver shaft to stud 2
// (d1 + d12, likewise); elsewhere the peak is at an end of the range. Returns the larger of those
// two peaks that a placement with a within lo - margin .. hi + margin reaches, or 0 where neither
// does.
double SwingInnerPeak(double c, double d1, double d12, double d2, double lo, double hi,
                      double margin);

} // namespace morrick
