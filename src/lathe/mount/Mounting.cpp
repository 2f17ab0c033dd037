/*
 * Derives gear counts, mesh order and wording from a filled-in mounting without changing it. A
 * tooth count of 0 marks an empty place, and a nonzero idler wins over its stud's pair. On two
 * studs the mesh count walks the chain built here, so it depends on that chain's order.
 */
#include "mount/Mounting.h"

#include <algorithm>
#include <iterator>

namespace morrick {

int Mounting::gears() const {
    const std::int32_t all[] = {driverShaft, studDriven,  studDriver, idler,
                                stud2Driven, stud2Driver, idler2,     leadscrew};
    // Counts places, not different tooth counts: two gears of 40 teeth count as two.
    const int mounted = static_cast<int>(
        std::count_if(std::begin(all), std::end(all), [](std::int32_t t) { return t != 0; }));
    // A simple train on one stud needs its idler, though the set may have none to spare.
    return mounted + (studs == 1 && !compound && idler == 0 ? 1 : 0);
}

// Both studs are walked whatever studs says, so a mounting on one stud would gain gears of 0
// teeth; Meshes answers that case first.
std::vector<ChainGear> ChainGears(const Mounting& m) {
    std::vector<ChainGear> gears{{m.driverShaft, 0, 0}};
    int layer = 0;
    // A stud's idler stays in the layer it meshes in; a pair passes the drive to the other.
    const auto stud = [&](int shaft, std::int32_t idler, std::int32_t driven, std::int32_t driver) {
        if (idler != 0) {
            gears.push_back({idler, shaft, layer});
            return;
        }
        gears.push_back({driven, shaft, layer});
        // Two pairs bring L back to layer 0; one pair and an idler leave it in layer 1.
        layer = 1 - layer;
        gears.push_back({driver, shaft, layer});
    };
    stud(1, m.idler, m.studDriven, m.studDriver);
    stud(2, m.idler2, m.stud2Driven, m.stud2Driver);
    gears.push_back({m.leadscrew, 3, layer});
    return gears;
}

int Meshes(const Mounting& m) {
    if (m.studs == 1)
        return m.compound || m.idler != 0 ? 2 : 1;
    int meshes = 0;
    const std::vector<ChainGear> gears = ChainGears(m);
    // A pair shares its shaft and adds no mesh: shafts 0, 1, 1, 2, 3 give three.
    for (std::size_t g = 1; g < gears.size(); ++g)
        meshes += gears[g].shaft != gears[g - 1].shaft ? 1 : 0;
    return meshes;
}

std::string ReversalNote(int meshes) {
    if (meshes < 3 || meshes % 2 == 0)
        return {};
    const std::string count = meshes == 3 ? "Three" : std::to_string(meshes);
    return count + " meshes turn the leadscrew the other way than on one stud: set the tumbler "
                   "reverse to suit.";
}

std::string StudText(const Mounting& m, int stud, std::string_view between) {
    const std::int32_t idler = stud == 1 ? m.idler : m.idler2;
    if (idler != 0)
        return "idler " + std::to_string(idler);
    return std::to_string(stud == 1 ? m.studDriven : m.stud2Driven) + std::string(between) +
           std::to_string(stud == 1 ? m.studDriver : m.stud2Driver);
}

} // namespace morrick
