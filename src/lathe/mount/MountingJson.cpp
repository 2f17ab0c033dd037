/*
 * Turns the result of a fit check into ordered JSON: the train as listed, the banjo's settings and
 * an entry for each mounting tried. MountingJson builds the outer object and calls OneMounting,
 * which hands a mounting on two studs to TwoStudMounting; both end in MountingFields, which adds
 * the verdict and reasons. Meshes name gears by index, so the order in which gears are appended is
 * part of the output.
 */
#include "mount/MountingJson.h"

#include "mount/ClashText.h"

#include <string>
#include <utility>
#include <vector>

namespace morrick {

namespace {

using Json = nlohmann::ordered_json;

// A gear's "shaft" and a shaft's "name" take the same constants, so a reader can match them by
// text.
constexpr const char* kDriverShaft = "driver shaft";
constexpr const char* kLeadscrew = "leadscrew";
constexpr const char* kStud = "stud";
constexpr const char* kStud1 = "stud 1";
constexpr const char* kStud2 = "stud 2";

struct Point {
    double x = 0;
    double y = 0;
};

// nlohmann::json makes an object of a braced list only when each item is a pair that starts with a
// string.
Json GearJson(std::int32_t teeth, const char* shaft, int layer, Point at) {
    return Json{{"teeth", teeth}, {"shaft", shaft}, {"layer", layer}, {"x", at.x}, {"y", at.y}};
}

Json ShaftJson(const char* name, Point at, double diameter) {
    return Json{{"name", name}, {"x", at.x}, {"y", at.y}, {"diameter", diameter}};
}

// A mounting's verdict, its reasons in the machinist's words, and where its shafts and gears are.
Json MountingFields(const Mounting& m, Json shafts, Json gears, Json meshes) {
    // An explicit array, so that a mounting without clashes gives [] and not null.
    Json reasons = Json::array();
    for (const Clash& clash : m.clashes)
        reasons.push_back(ClashText(m, clash, '.'));
    return Json{{"fits", m.fits()},
                {"reasons", reasons},
                {"shafts", std::move(shafts)},
                {"gears", std::move(gears)},
                {"meshes", std::move(meshes)}};
}

// A train on two studs, its gears in mesh order (ChainGears): each meshes with the next on
// another shaft.
Json TwoStudMounting(const Mounting& m, const BanjoGeometry& g) {
    const Point driver{0, g.centres};
    const Point leadscrew{0, 0};
    const Point stud1{double(m.stud1At.across), double(m.stud1At.along)};
    const Point stud2{double(m.stud2At.across), double(m.stud2At.along)};
    const double studShaft = StudShaftOf(g);
    Json shafts =
        Json::array({ShaftJson(kDriverShaft, driver, g.spindleShaft),
                     ShaftJson(kLeadscrew, leadscrew, g.leadscrewShaft),
                     ShaftJson(kStud1, stud1, studShaft), ShaftJson(kStud2, stud2, studShaft)});
    // Indexed by ChainGear::shaft, which counts along the chain, leadscrew last; the shafts array
    // above has the leadscrew second, so the two orders cannot be swapped.
    const std::pair<const char*, Point> places[] = {
        {kDriverShaft, driver}, {kStud1, stud1}, {kStud2, stud2}, {kLeadscrew, leadscrew}};
    const std::vector<ChainGear> chain = ChainGears(m);
    Json gears = Json::array();
    Json meshes = Json::array();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto& [shaft, at] = places[static_cast<std::size_t>(chain[i].shaft)];
        gears.push_back(GearJson(chain[i].teeth, shaft, chain[i].layer + 1, at));
        // Neighbours on one shaft turn together and do not mesh. Six gears on shafts 0 1 1 2 2 3
        // change shaft at i = 1, 3 and 5, which gives [0, 1], [2, 3] and [4, 5].
        if (i > 0 && chain[i].shaft != chain[i - 1].shaft)
            meshes.push_back({i - 1, i});
    }
    return MountingFields(m, std::move(shafts), std::move(gears), std::move(meshes));
}

Json OneMounting(const Mounting& m, const BanjoGeometry& g) {
    if (m.studs == 2)
        return TwoStudMounting(m, g);
    const Point driver{0, g.centres};
    const Point leadscrew{0, 0};
    const StudPlace place = StudPosition(m, g);
    const Point stud{double(place.across), double(place.along)};
    const bool withStud = m.compound || m.idler != 0;

    Json shafts = Json::array();
    shafts.push_back(ShaftJson(kDriverShaft, driver, g.spindleShaft));
    shafts.push_back(ShaftJson(kLeadscrew, leadscrew, g.leadscrewShaft));
    if (withStud)
        shafts.push_back(ShaftJson(kStud, stud, StudShaftOf(g)));

    Json gears = Json::array();
    Json meshes = Json::array();
    if (m.compound) {
        // Gears 100 on the driver shaft, 60 and 40 on the stud and 100 on the leadscrew get
        // indices 0 to 3; 1 and 2 share the stud, so they are no mesh pair.
        gears.push_back(GearJson(m.driverShaft, kDriverShaft, 1, driver));
        gears.push_back(GearJson(m.studDriven, kStud, 1, stud));
        gears.push_back(GearJson(m.studDriver, kStud, 2, stud));
        gears.push_back(GearJson(m.leadscrew, kLeadscrew, 2, leadscrew));
        meshes.push_back({0, 1});
        meshes.push_back({2, 3});
    } else {
        gears.push_back(GearJson(m.driverShaft, kDriverShaft, 1, driver));
        // The idler takes index 1 and moves the leadscrew gear to 2. Without an idler there is no
        // stud and the meshes stay empty.
        if (withStud)
            gears.push_back(GearJson(m.idler, kStud, 1, stud));
        gears.push_back(GearJson(m.leadscrew, kLeadscrew, 1, leadscrew));
        if (withStud) {
            meshes.push_back({0, 1});
            meshes.push_back({1, 2});
        }
    }
    return MountingFields(m, std::move(shafts), std::move(gears), std::move(meshes));
}

} // namespace

// The geometry must be the one the fit was made on: shaft sizes and a single stud's place are
// worked out from it again here, and would not match the verdicts otherwise.
Json MountingJson(const Train& train, const TrainFit& fit, const BanjoGeometry& g) {
    // Braces make a list of one gear; parentheses would make that many zeros.
    std::vector<std::int32_t> driven{train.driven1};
    std::vector<std::int32_t> driver{train.driver1};
    if (train.compound) {
        driven.push_back(train.driven2);
        driver.push_back(train.driver2);
    }
    if (train.reductions() == 3) {
        driven.push_back(train.driven3);
        driver.push_back(train.driver3);
    }
    Json banjo{{"module", g.module},       {"centres", g.centres},
               {"clearance", g.clearance}, {"stud-min", g.studMin},
               {"stud-max", g.studMax},    {"stud-driver-min", g.studDriverMin},
               {"slack", g.slack},         {"driver-gears", DriverGearsText(g.driverGears)},
               {"checked", g.checked}};
    if (g.studs != 1)
        banjo["studs"] = g.studs;
    Json mountings = Json::array();
    for (const Mounting& m : fit.tried)
        mountings.push_back(OneMounting(m, g));
    return Json{{"train", {{"compound", train.compound}, {"driven", driven}, {"driver", driver}}},
                {"banjo", banjo},
                {"fits", fit.fits()},
                {"mountings", mountings}};
}

} // namespace morrick
