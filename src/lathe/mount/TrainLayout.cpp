/*
 * Places a mounting's gears and shafts in the plane for drawing, with the driver shaft at the
 * origin. SideView works out positions from the mesh distances alone, while OnLathe takes them
 * from the fit's stud positions and adds shaft circles and clashes. Both build the layout through
 * Placed for at most one stud or TwoStuds for two, and these append the driver shaft first and the
 * leadscrew last, an order OnLathe relies on. ExtentOf then measures the finished layout.
 */
#include "mount/TrainLayout.h"

#include "mount/ClashText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morrick {

namespace {

// The radii come from the same functions as the fit check's, so a drawing shows the circles the
// rules compare.
PlacedGear Gear(std::int32_t teeth, Shaft shaft, int layer, double x, double y, double module) {
    return {teeth,
            shaft,
            layer,
            x,
            y,
            double(PitchRadius(teeth, module)),
            double(OutsideRadius(teeth, module)),
            false};
}

// The gears on their shafts, the driver shaft at 0, 0, the stud and the leadscrew where given.
TrainLayout Placed(const Mounting& m, double module, double studX, double studY, double leadscrewX,
                   double leadscrewY) {
    TrainLayout layout;
    layout.meshes = Meshes(m);
    layout.gears.push_back(Gear(m.driverShaft, Shaft::Driver, 0, 0, 0, module));
    // The clear radius stays 0 here; OnLathe fills it in for the first and last shafts.
    layout.shafts.push_back({Shaft::Driver, 0, 0, 0});
    if (m.compound) {
        layout.gears.push_back(Gear(m.studDriven, Shaft::Stud, 0, studX, studY, module));
        layout.gears.push_back(Gear(m.studDriver, Shaft::Stud, 1, studX, studY, module));
    } else if (m.idler != 0) {
        layout.gears.push_back(Gear(m.idler, Shaft::Stud, 0, studX, studY, module));
    }
    // A simple train without an idler gets no stud, and studX and studY are then ignored.
    if (m.compound || m.idler != 0)
        layout.shafts.push_back({Shaft::Stud, studX, studY, 0});
    // The second stud gear of a compound train lies in layer 1, and the leadscrew gear must be
    // there to mesh with it; an idler keeps everything in layer 0.
    const int leadscrewLayer = m.compound ? 1 : 0;
    layout.gears.push_back(
        Gear(m.leadscrew, Shaft::Leadscrew, leadscrewLayer, leadscrewX, leadscrewY, module));
    layout.shafts.push_back({Shaft::Leadscrew, leadscrewX, leadscrewY, 0});
    return layout;
}

// A train on two studs: the driver shaft at 0, 0, the studs and the leadscrew where given; each
// gear in its layer (ChainGears).
struct Spot {
    double x = 0;
    double y = 0;
};
TrainLayout TwoStuds(const Mounting& m, double module, Spot stud1, Spot stud2, Spot leadscrew) {
    // In chain order, as ChainGear::shaft counts. The Shaft enum has Leadscrew before Stud2, so
    // its values must not be used as indices here.
    const std::array<std::pair<Shaft, Spot>, 4> shafts{{{Shaft::Driver, {0, 0}},
                                                        {Shaft::Stud, stud1},
                                                        {Shaft::Stud2, stud2},
                                                        {Shaft::Leadscrew, leadscrew}}};
    TrainLayout layout;
    layout.meshes = Meshes(m);
    for (const ChainGear& gear : ChainGears(m)) {
        const auto& [shaft, at] = shafts[static_cast<std::size_t>(gear.shaft)];
        layout.gears.push_back(Gear(gear.teeth, shaft, gear.layer, at.x, at.y, module));
    }
    for (const auto& [shaft, at] : shafts)
        layout.shafts.push_back({shaft, at.x, at.y, 0});
    return layout;
}

// Which stud a clash's stud number names.
Shaft StudShaft(int stud) {
    return stud == 2 ? Shaft::Stud2 : Shaft::Stud;
}

// The pitch distances from the driver shaft to the stud and from the stud to the leadscrew.
std::pair<double, double> StudDistances(const Mounting& m, double module) {
    if (m.compound)
        return {double(MeshDistance(m.driverShaft, m.studDriven, module)),
                double(MeshDistance(m.studDriver, m.leadscrew, module))};
    // The idler meshes on both sides, so it counts in both distances.
    return {double(MeshDistance(m.driverShaft, m.idler, module)),
            double(MeshDistance(m.idler, m.leadscrew, module))};
}

// The gears a clash concerns.
bool Concerns(const Clash& clash, const PlacedGear& gear) {
    switch (clash.kind) {
    case ClashKind::FoulsLeadscrewShaft:
    case ClashKind::FoulsSpindleShaft:
        if (clash.stud != 0)
            return gear.shaft == StudShaft(clash.stud) && gear.teeth == clash.gear;
        // Stud number 0 comes from a mounting on one stud. The layer tells its two gears apart
        // when they have equal teeth: the one in layer 0 can foul the leadscrew shaft, the one in
        // layer 1 the driver shaft.
        return gear.shaft == Shaft::Stud && gear.teeth == clash.gear &&
               gear.layer == (clash.kind == ClashKind::FoulsLeadscrewShaft ? 0 : 1);
    case ClashKind::DriverGearFoulsLeadscrewShaft:
        return gear.shaft == Shaft::Driver;
    case ClashKind::LeadscrewGearFoulsSpindleShaft:
        return gear.shaft == Shaft::Leadscrew;
    case ClashKind::GearsTouch:
        return gear.shaft == Shaft::Driver || gear.shaft == Shaft::Leadscrew;
    case ClashKind::FoulsStudShaft:
        return gear.shaft == StudShaft(clash.stud) && gear.teeth == clash.gear;
    case ClashKind::DriverGearFoulsStudShaft:
        return gear.shaft == Shaft::Driver;
    case ClashKind::LeadscrewGearFoulsStudShaft:
        return gear.shaft == Shaft::Leadscrew;
    case ClashKind::StudGearsTouch:
        return (gear.shaft == Shaft::Stud && gear.teeth == clash.gear) ||
               (gear.shaft == Shaft::Stud2 && gear.teeth == clash.other);
    case ClashKind::DriverGearFoulsStudGear:
        // The clash's own gear is the driver gear here, so the stud 2 gear is found by
        // clash.other.
        return gear.shaft == Shaft::Driver ||
               (gear.shaft == Shaft::Stud2 && gear.teeth == clash.other);
    case ClashKind::StudGearFoulsLeadscrewGear:
        return gear.shaft == Shaft::Leadscrew ||
               (gear.shaft == Shaft::Stud && gear.teeth == clash.gear);
    case ClashKind::NoIdler:
    case ClashKind::NeedsTwoStuds:
        return false;
    // Flags the gears of both studs whichever stud the clash names. A new ClashKind without a case
    // of its own lands here too.
    default: // a stud cannot sit where the meshes put it
        return gear.shaft == Shaft::Stud || gear.shaft == Shaft::Stud2;
    }
}

} // namespace

Mounting InMeshOrder(const Train& train, std::int32_t idler) {
    // Tested before compound, whose form has no room for the third pair. Driven 60 50 100 with
    // driver 40 30 20 becomes 40 on the driver shaft, 60 and 30 on stud 1, 50 and 20 on stud 2,
    // and 100 on the leadscrew.
    if (train.reductions() == 3) {
        Mounting m{true, train.driver1, train.driven1, train.driver2, train.driven3, 0, 0, 0, {}};
        m.studs = 2;
        m.stud2Driven = train.driven2;
        m.stud2Driver = train.driver3;
        return m;
    }
    if (train.compound)
        return {true, train.driver1, train.driven1, train.driver2, train.driven2, 0, 0, 0, {}};
    return {false, train.driver1, 0, 0, train.driven1, idler, 0, 0, {}};
}

// The result can go straight to InMeshOrder as its idler, where 0 leads to a layout without a
// stud.
std::int32_t SpareIdler(const Train& train, std::span<const std::int32_t> gears) {
    return FewestFreeIdler(train, gears);
}

LayoutExtent ExtentOf(const TrainLayout& layout) {
    LayoutExtent extent;
    // The first circle replaces the zero box instead of being joined to it, so the origin counts
    // only if a circle covers it. A layout with no gears or shafts gives all zeros.
    bool first = true;
    const auto take = [&](double x, double y, double r) {
        const LayoutExtent circle{x - r, y - r, x + r, y + r};
        if (first)
            extent = circle;
        extent = {std::min(extent.left, circle.left), std::min(extent.bottom, circle.bottom),
                  std::max(extent.right, circle.right), std::max(extent.top, circle.top)};
        first = false;
    };
    for (const PlacedGear& gear : layout.gears)
        take(gear.x, gear.y, gear.outsideRadius);
    for (const PlacedShaft& shaft : layout.shafts)
        take(shaft.x, shaft.y, std::max(shaft.clearRadius, 1.0));
    return extent;
}

TrainLayout SideView(const Mounting& m, double module) {
    if (m.studs == 2) {
        // Each shaft its mesh distance beyond the one before.
        std::array<double, 4> x{};
        const std::vector<ChainGear> gears = ChainGears(m);
        // Only a change of shaft adds a distance, and the shaft before already has its x because
        // the gears come in chain order. At module 1, gears 40, 60 30, 50 20 and 100 put the
        // shafts at 0, 50, 90 and 150.
        for (std::size_t i = 1; i < gears.size(); ++i)
            if (gears[i].shaft != gears[i - 1].shaft)
                x[std::size_t(gears[i].shaft)] =
                    x[std::size_t(gears[i - 1].shaft)] +
                    double(MeshDistance(gears[i - 1].teeth, gears[i].teeth, module));
        return TwoStuds(m, module, {x[1], 0}, {x[2], 0}, {x[3], 0});
    }
    // With no stud the leadscrew gear is drawn in mesh with the driver gear; the zeros for the
    // stud are not used.
    if (!m.compound && m.idler == 0)
        return Placed(m, module, 0, 0, double(MeshDistance(m.driverShaft, m.leadscrew, module)), 0);
    const auto [d1, d2] = StudDistances(m, module);
    return Placed(m, module, d1, 0, d1 + d2, 0);
}

TrainLayout OnLathe(const Mounting& m, const BanjoGeometry& geometry, char separator) {
    // The leadscrew at 0, -centres; the stud measured from it towards the driver shaft.
    const double centres = geometry.centres;
    TrainLayout layout;
    if (m.studs == 2) {
        const std::array<StudPlace, 2> studs = StudPositions(m, geometry);
        // Stud positions are measured up from the leadscrew, so taking off the centres moves them
        // to the driver shaft's origin: with centres 60, a stud 45 along is at y = -15.
        layout = TwoStuds(
            m, geometry.module, {double(studs[0].across), -centres + double(studs[0].along)},
            {double(studs[1].across), -centres + double(studs[1].along)}, {0, -centres});
    } else if (!m.compound && m.idler == 0) {
        layout = Placed(m, geometry.module, 0, 0, 0, -centres);
    } else {
        const StudPlace stud = StudPosition(m, geometry);
        layout = Placed(m, geometry.module, double(stud.across), -centres + double(stud.along), 0,
                        -centres);
    }
    // Diameters are halved to radii, 25 mm to 12.5. Front and back are the driver shaft and the
    // leadscrew only while Placed and TwoStuds append them first and last; stud shafts keep 0.
    layout.shafts.front().clearRadius = geometry.spindleShaft / 2;
    layout.shafts.back().clearRadius = geometry.leadscrewShaft / 2;
    for (const Clash& clash : m.clashes) {
        layout.clashes.push_back(ClashText(m, clash, separator));
        // A flag once set stays set, since a gear may be concerned in one clash and not in the
        // next.
        for (PlacedGear& gear : layout.gears)
            gear.clash = gear.clash || Concerns(clash, gear);
    }
    layout.onLathe = true;
    return layout;
}

} // namespace morrick
