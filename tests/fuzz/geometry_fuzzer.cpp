// The banjo's geometry on any train and any geometry the banjo file takes: the fit check
// (FitTrain, TrainFits, MountedGears), the layout on the lathe and the side view, and the
// drawing's extent. The input gives the train's tooth counts (one, two or three reductions;
// anything from 2 to 2147483647, the extremes often), the gear set's slots, the seven lengths
// within the file's bounds (0, the bounds and their neighbours often), and one stud or two.
// Nothing may overflow (UndefinedBehaviorSanitizer aborts on a wrapped int), every length and
// position must be finite, the quick fit answer must be the full one's, the shafts must sit
// their mesh distances apart, and no clash text may show "nan" or "inf".
#include "BanjoFile.h"
#include "FuzzSupport.h"
#include "mount/Fit.h"
#include "mount/MountingJson.h"
#include "mount/TrainLayout.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using morrick::Extended;

std::int32_t Teeth(FuzzedDataProvider& input) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return kMost - input.ConsumeIntegralInRange<std::int32_t>(0, 3);
    case 1:
        return input.ConsumeIntegralInRange<std::int32_t>(2, 200);
    default:
        return input.ConsumeIntegralInRange<std::int32_t>(2, kMost);
    }
}

double Length(FuzzedDataProvider& input, double least, double most) {
    switch (input.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
        return most;
    case 1:
        return least;
    case 2:
        return std::nextafter(least, most);
    default:
        return input.ConsumeFloatingPointInRange(least, most);
    }
}

bool Finite(Extended x) {
    return std::isfinite(x);
}

// Within a few parts in 10^15 of each other, or both tiny.
bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-12 * std::max({std::fabs(a), std::fabs(b), 1e-3});
}

std::string Described(const morrick::Train& t, const morrick::BanjoGeometry& g) {
    return std::string(t.compound ? "compound " : "simple ") + std::to_string(t.driven1) + " " +
           std::to_string(t.driven2) + " " + std::to_string(t.driven3) + " / " +
           std::to_string(t.driver1) + " " + std::to_string(t.driver2) + " " +
           std::to_string(t.driver3) + ", module " + std::to_string(g.module) + ", centres " +
           std::to_string(g.centres) + ", studs " + std::to_string(g.studs);
}

void CheckLayout(const morrick::TrainLayout& layout, const std::string& what) {
    for (const morrick::PlacedGear& gear : layout.gears) {
        FUZZ_REQUIRE(std::isfinite(gear.x) && std::isfinite(gear.y), what + ": gear position");
        FUZZ_REQUIRE(std::isfinite(gear.pitchRadius) && gear.pitchRadius > 0 &&
                         gear.outsideRadius > gear.pitchRadius && std::isfinite(gear.outsideRadius),
                     what + ": gear radii");
    }
    for (const morrick::PlacedShaft& shaft : layout.shafts)
        FUZZ_REQUIRE(std::isfinite(shaft.x) && std::isfinite(shaft.y) &&
                         std::isfinite(shaft.clearRadius),
                     what + ": shaft position");
    for (const std::string& clash : layout.clashes)
        FUZZ_REQUIRE(clash.find("nan") == clash.npos && clash.find("inf") == clash.npos,
                     what + ": " + clash);
    const morrick::LayoutExtent extent = morrick::ExtentOf(layout);
    const double width = extent.right - extent.left;
    const double height = extent.top - extent.bottom;
    FUZZ_REQUIRE(std::isfinite(width) && std::isfinite(height) && width >= 2 && height >= 2,
                 what + ": extent");
}

// The distance of two placed gears' centres.
double Apart(const morrick::PlacedGear& a, const morrick::PlacedGear& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    morrick::Train train;
    const int reductions = input.ConsumeIntegralInRange<int>(1, 3);
    train.compound = reductions >= 2;
    train.driven1 = Teeth(input);
    train.driver1 = Teeth(input);
    if (train.compound) {
        train.driven2 = Teeth(input);
        train.driver2 = Teeth(input);
    }
    if (reductions == 3) {
        train.driven3 = Teeth(input);
        train.driver3 = Teeth(input);
    }
    std::array<std::int32_t, morrick::kGearSlots + 1> gears{};
    const int used = input.ConsumeIntegralInRange<int>(0, morrick::kGearSlots);
    for (int slot = 1; slot <= used; ++slot)
        gears[static_cast<std::size_t>(slot)] = Teeth(input);

    morrick::BanjoGeometry g;
    g.module = Length(input, morrick::kLeastModule, morrick::kMostModule);
    g.centres = Length(input, 0, morrick::kMostLength);
    g.studMin = Length(input, 0, morrick::kMostLength);
    g.studMax = Length(input, 0, morrick::kMostLength);
    if (g.studMin > g.studMax)
        std::swap(g.studMin, g.studMax);
    g.spindleShaft = Length(input, 0, morrick::kMostLength);
    g.leadscrewShaft = Length(input, 0, morrick::kMostLength);
    g.clearance = Length(input, 0, morrick::kMostLength);
    // The optional names of a real machine, and the driver-gears-only check of --no-fit.
    if (input.ConsumeBool()) {
        g.studShaft = input.ConsumeBool() ? Length(input, 0, morrick::kMostLength)
                                          : morrick::kStudShaftAsLeadscrew;
        g.studDriverMin = Length(input, 0, morrick::kMostLength);
        g.slack = Length(input, 0, morrick::kMostLength);
        if (input.ConsumeBool()) {
            const std::int32_t a = Teeth(input);
            const std::int32_t b = Teeth(input);
            g.driverGears = {{std::min(a, b), std::max(a, b)}, {Teeth(input), 0}};
            g.driverGears.back().last = g.driverGears.back().first;
        }
        g.checked = input.ConsumeBool();
    }
    g.studs = input.ConsumeBool() ? 2 : 1;
    const std::string what = Described(train, g);

    const morrick::TrainFit fit = morrick::FitTrain(train, gears, g);
    FUZZ_REQUIRE(!fit.tried.empty(), what + ": nothing tried");
    FUZZ_REQUIRE(morrick::TrainFits(train, gears, g) == fit.fits(),
                 what + ": TrainFits differs from FitTrain");
    FUZZ_REQUIRE(morrick::MountedGears(train, gears, g) == (fit.fits() ? fit.last().gears() : 0),
                 what + ": MountedGears differs from FitTrain");
    for (const morrick::Mounting& m : fit.tried) {
        FUZZ_REQUIRE(Finite(m.driverToStud) && Finite(m.studDistance) && m.driverToStud >= 0 &&
                         m.studDistance >= 0,
                     what + ": stud distances");
        for (const morrick::Clash& clash : m.clashes)
            FUZZ_REQUIRE(Finite(clash.by) && Finite(clash.limit) &&
                             (clash.by > 0 || clash.kind == morrick::ClashKind::NoIdler ||
                              clash.kind == morrick::ClashKind::DriverGearNotAllowed ||
                              clash.kind == morrick::ClashKind::NeedsTwoStuds),
                         what + ": clash lengths");
        const morrick::StudPlace stud = morrick::StudPosition(m, g);
        FUZZ_REQUIRE(Finite(stud.along) && Finite(stud.across) && stud.across >= 0,
                     what + ": stud place");
        if (m.studs == 2) {
            FUZZ_REQUIRE(Finite(m.studToStud) && Finite(m.stud2Distance) &&
                             Finite(m.stud2ToDriver) && m.studToStud >= 0 && m.stud2Distance >= 0 &&
                             m.stud2ToDriver >= 0,
                         what + ": second stud's distances");
            const std::array<morrick::StudPlace, 2> studs = morrick::StudPositions(m, g);
            FUZZ_REQUIRE(Finite(studs[1].along) && Finite(studs[1].across),
                         what + ": second stud's place");
        }
    }

    // The mountings as data: every length a number, nothing the writer refuses.
    const std::string json = morrick::MountingJson(train, fit, g).dump();
    FUZZ_REQUIRE(json.find("null") == json.npos, what + ": a length that is no number in JSON");

    const morrick::Mounting& last = fit.last();
    const morrick::TrainLayout onLathe = morrick::OnLathe(last, g, '.');
    CheckLayout(onLathe, what + ", on the lathe");
    // A mounting whose meshes close puts each gear pair its mesh distance apart.
    const bool closes = std::none_of(last.clashes.begin(), last.clashes.end(), [](const auto& c) {
        return c.kind == morrick::ClashKind::MeshesShort ||
               c.kind == morrick::ClashKind::MeshesOver || c.kind == morrick::ClashKind::NoIdler ||
               c.kind == morrick::ClashKind::NeedsTwoStuds;
    });
    if (g.checked && closes && last.studs == 2 && g.centres > 0) {
        // Each gear its mesh distance from the next on another shaft. The studs' places come of
        // square roots: their error grows as the linkage flattens.
        const auto& gs = onLathe.gears;
        double scale = 1;
        for (const morrick::PlacedGear& gear : gs)
            scale = std::max(scale, gear.pitchRadius);
        for (std::size_t i = 1; i < gs.size(); ++i)
            if (gs[i].shaft != gs[i - 1].shaft)
                FUZZ_REQUIRE(std::fabs(Apart(gs[i - 1], gs[i]) -
                                       (gs[i - 1].pitchRadius + gs[i].pitchRadius)) <= 1e-6 * scale,
                             what + ": a stud is not at its mesh distances");
    } else if (g.checked && closes && onLathe.gears.size() >= 3 && g.centres > 0) {
        const auto& gs = onLathe.gears;
        const double d1 = Apart(gs.front(), gs[1]);
        const double d2 = Apart(gs[gs.size() - 2], gs.back());
        const double scale = std::max(double(last.driverToStud), double(last.studDistance));
        // The stud's place comes of a square root: its error grows as the triangle flattens.
        FUZZ_REQUIRE(std::fabs(d1 - double(last.driverToStud)) <= 1e-6 * std::max(scale, 1.0) &&
                         std::fabs(d2 - double(last.studDistance)) <= 1e-6 * std::max(scale, 1.0),
                     what + ": the stud is not at its mesh distances");
    }

    const std::int32_t idler = train.compound ? 0 : morrick::SpareIdler(train, gears);
    const morrick::Mounting inOrder = morrick::InMeshOrder(train, idler);
    const morrick::TrainLayout side = morrick::SideView(inOrder, g.module);
    CheckLayout(side, what + ", side view");
    const auto& sg = side.gears;
    const auto shaftX = [&](morrick::Shaft shaft) {
        for (const morrick::PlacedShaft& s : side.shafts)
            if (s.shaft == shaft)
                return s.x;
        return 0.0;
    };
    const double lead = shaftX(morrick::Shaft::Leadscrew);
    if (inOrder.studs == 2) {
        // Along one line, each shaft its mesh distance beyond the one before.
        for (std::size_t i = 1; i < sg.size(); ++i)
            if (sg[i].shaft != sg[i - 1].shaft)
                FUZZ_REQUIRE(
                    Near(sg[i].x, sg[i - 1].x + double(morrick::MeshDistance(
                                                    sg[i - 1].teeth, sg[i].teeth, g.module))),
                    what + ": side view mesh distances");
    } else if (train.compound || idler != 0) {
        const double stud = shaftX(morrick::Shaft::Stud);
        FUZZ_REQUIRE(
            Near(stud, double(morrick::MeshDistance(sg.front().teeth, sg[1].teeth, g.module))) &&
                Near(lead, stud + double(morrick::MeshDistance(sg[sg.size() - 2].teeth,
                                                               sg.back().teeth, g.module))),
            what + ": side view mesh distances");
    } else {
        FUZZ_REQUIRE(
            Near(lead, double(morrick::MeshDistance(train.driver1, train.driven1, g.module))),
            what + ": side view mesh distance");
    }
    return 0;
}
