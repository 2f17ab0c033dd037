#include "mount/Geometry.h"

#include <algorithm>
#include <cmath>

namespace morrick {

StudPlace StudBetween(Extended d1, Extended d2, Extended c) {
    StudPlace place;
    if (c <= 0)
        return place;
    // Where the meshes cannot close on centres far shorter than the gears (a tiny centres
    // divides), the stud stays within reach of the gears' own sizes rather than off to infinity.
    place.along = std::clamp((d2 * d2 - d1 * d1 + c * c) / (2 * c), -(d1 + d2), d1 + d2);
    place.across = std::sqrt(std::max<Extended>(0, d2 * d2 - place.along * place.along));
    return place;
}

} // namespace morrick

namespace morrick {

namespace {

// Whether a placement whose stud 1 sits sqrt(a2) from the leadscrew lies within the range.
bool WithinRange(double a2, double lo, double hi, double margin) {
    const double low = std::max(0.0, lo - margin);
    return a2 >= low * low && a2 <= (hi + margin) * (hi + margin);
}

} // namespace

double SwingInnerPeak(double c, double d1, double d12, double d2, double lo, double hi,
                      double margin) {
    double peak = 0;
    // Stud 2 at 0, -d2: stud 1 where the circles about the driver shaft (d1) and stud 2 (d12)
    // cross, e = c + d2 apart; p along from the driver shaft towards stud 2.
    const double e = c + d2;
    if (e <= d1 + d12 + margin && e >= std::fabs(d1 - d12) - margin) {
        const double p = (d1 * d1 - d12 * d12 + e * e) / (2 * e);
        const double y = c - p;
        const double a2 = std::max(0.0, d1 * d1 - p * p) + y * y;
        if (WithinRange(a2, lo, hi, margin))
            peak = e;
    }
    // Stud 1 on the line from the driver shaft to stud 2, b = d1 + d12 from it.
    const double b = d1 + d12;
    if (c > 0 && b <= c + d2 + margin && b >= std::fabs(c - d2) - margin) {
        const double along = (d2 * d2 - b * b + c * c) / (2 * c);
        const double across2 = std::max(0.0, d2 * d2 - along * along);
        const double k = d1 / b;
        const double y = c + (along - c) * k;
        const double a2 = across2 * k * k + y * y;
        if (WithinRange(a2, lo, hi, margin))
            peak = std::max(peak, b);
    }
    return peak;
}

} // namespace morrick
