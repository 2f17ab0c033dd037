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
