// The gears' geometry: where the stud sits given its two meshes.
#include "mount/Geometry.h"

#include <gtest/gtest.h>

namespace morrick {
namespace {

TEST(StudBetween, WhereTheMeshesCrossOrAsNearAsTheyCome) {
    struct Case {
        const char* name;
        Extended d1, d2, centres;
        Extended along, across;
    };
    // First row: along = (80² - 60² + 100²) / 200 = 64 from the leadscrew, across = √(80² - 64²) =
    // 48. Third row: the same sum gives 51.5, held to d1 + d2 = 30.
    const Case cases[] = {
        {"the circles cross", 60, 80, 100, 64, 48},
        {"they touch on the line of centres", 50, 50, 100, 50, 0},
        {"too short to reach: as far along as the meshes go", 10, 20, 100, 30, 0},
        {"d1 longer than the centres and d2: behind the leadscrew", 100, 10, 50, -74, 0},
        {"tiny centres: within d1 + d2 of the leadscrew", 30, 40, 1e-30, 70, 0},
        {"no centres", 60, 80, 0, 0, 0},
        {"centres below 0", 60, 80, -5, 0, 0},
    };
    // Compared exactly, with no tolerance; a mismatch doesn't end the loop, so the name tells
    // which row failed.
    for (const Case& c : cases) {
        const StudPlace place = StudBetween(c.d1, c.d2, c.centres);
        EXPECT_EQ(place.along, c.along) << c.name;
        EXPECT_EQ(place.across, c.across) << c.name;
    }
}

} // namespace
} // namespace morrick
