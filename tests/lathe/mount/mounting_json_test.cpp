// The mountings as JSON, read back with the same library: every rule of the banjo, measured
// from the coordinates the JSON gives, holds for a mounting it says fits, and one at least fails
// for a mounting it refuses.
#include "mount/MountingJson.h"

#include "RandomLathe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace morrick {
namespace {

using test::Compound;
using test::Gears;
using test::Simple;

struct Placed {
    int teeth;
    std::string shaft;
    int layer;
    double x, y;
};

double Distance(double ax, double ay, double bx, double by) {
    return std::hypot(ax - bx, ay - by);
}

// How far the mounting in JSON passes each rule, measured from its own coordinates: the worst
// (largest) shortfall in mm, 0 or less when every rule holds.
double WorstShortfall(const nlohmann::json& m, const BanjoGeometry& g) {
    std::vector<Placed> gears;
    for (const auto& gear : m.at("gears"))
        gears.push_back({gear.at("teeth").get<int>(), gear.at("shaft").get<std::string>(),
                         gear.at("layer").get<int>(), gear.at("x").get<double>(),
                         gear.at("y").get<double>()});
    const auto outside = [&](const Placed& p) { return (p.teeth + 2) * g.module / 2; };
    std::vector<std::pair<int, int>> meshes;
    for (const auto& pair : m.at("meshes"))
        meshes.emplace_back(pair.at(0).get<int>(), pair.at(1).get<int>());
    const auto mesh = [&](std::size_t a, std::size_t b) {
        return std::find(meshes.begin(), meshes.end(), std::pair(int(a), int(b))) != meshes.end() ||
               std::find(meshes.begin(), meshes.end(), std::pair(int(b), int(a))) != meshes.end();
    };
    double worst = -1e300;
    const auto need = [&](double have, double needed) { worst = std::max(worst, needed - have); };

    // Meshing gears share a layer and stand the sum of their pitch radii apart; the stud's
    // gears are in different layers.
    if (gears.size() == 2)
        worst = std::max(worst, 1.0); // a simple train without an idler
    for (const auto& [a, b] : meshes) {
        const Placed& p = gears[std::size_t(a)];
        const Placed& q = gears[std::size_t(b)];
        EXPECT_EQ(p.layer, q.layer);
        const double d = Distance(p.x, p.y, q.x, q.y);
        worst = std::max(worst, std::fabs(d - (p.teeth + q.teeth) * g.module / 2));
    }
    for (std::size_t a = 0; a < gears.size(); ++a)
        for (std::size_t b = a + 1; b < gears.size(); ++b) {
            const Placed& p = gears[a];
            const Placed& q = gears[b];
            if (p.shaft == q.shaft)
                EXPECT_NE(p.layer, q.layer);
            else if (p.layer == q.layer && !mesh(a, b))
                need(Distance(p.x, p.y, q.x, q.y), outside(p) + outside(q) + g.clearance);
        }
    // Every gear clears every shaft that carries neither it nor a gear it meshes with; each stud
    // sits within the slot and away from the driver shaft.
    for (const auto& shaft : m.at("shafts")) {
        const std::string name = shaft.at("name").get<std::string>();
        const double x = shaft.at("x").get<double>();
        const double y = shaft.at("y").get<double>();
        if (name.starts_with("stud")) {
            need(std::hypot(x, y), g.studMin);
            need(g.studMax, std::hypot(x, y));
            need(Distance(x, y, 0, g.centres), g.studDriverMin);
        }
        for (std::size_t a = 0; a < gears.size(); ++a) {
            bool exempt = gears[a].shaft == name;
            for (std::size_t b = 0; b < gears.size(); ++b)
                exempt = exempt || (mesh(a, b) && gears[b].shaft == name);
            if (!exempt)
                need(Distance(gears[a].x, gears[a].y, x, y),
                     outside(gears[a]) + shaft.at("diameter").get<double>() / 2 + g.clearance);
        }
    }
    // The chain of meshes is longer than the centres by the slack.
    if (gears.size() > 2) {
        double chain = 0;
        for (const auto& [a, b] : meshes)
            chain += (gears[std::size_t(a)].teeth + gears[std::size_t(b)].teeth) * g.module / 2;
        need(chain, g.centres + g.slack);
    }
    if (!DriverGearAllowed(g, gears.front().teeth))
        worst = std::max(worst, 1.0);
    return worst;
}

// Random trains of the teeth given, `cases` on each banjo, each banjo its seeds from firstSeed +
// 1000 x its index (ForRandomCases: MORRICK_SEED reruns one): every `simpleEvery`th a simple
// train "Driven A, Driver C" (0: none), the others compound, "Driven A B, Driver C D", or with
// `reductions` 3 "Driven A B E, Driver C D F". check(train, banjo, where) checks one, `where`
// naming its seed and banjo for a failure. Returns how many were checked.
template <std::size_t N>
int ForRandomTrains(std::uint64_t firstSeed, int cases, int simpleEvery, int reductions,
                    std::span<const BanjoGeometry> banjos, const std::array<std::int32_t, N>& teeth,
                    const std::function<void(const Train&, const BanjoGeometry&,
                                             const std::string& where)>& check) {
    int checked = 0;
    for (std::size_t b = 0; b < banjos.size(); ++b) {
        const std::uint64_t first = firstSeed + 1000 * b;
        test::ForRandomCases(first, cases, [&](test::CaseMaker& maker, std::uint64_t seed) {
            ++checked;
            const bool simple =
                simpleEvery != 0 && (seed - first) % std::uint64_t(simpleEvery) == 0;
            Train train = simple ? Simple(maker.Pick(teeth), maker.Pick(teeth))
                                 : Compound(maker.Pick(teeth), maker.Pick(teeth), maker.Pick(teeth),
                                            maker.Pick(teeth));
            if (reductions == 3) {
                train.driven3 = maker.Pick(teeth);
                train.driver3 = maker.Pick(teeth);
            }
            check(train, banjos[b],
                  "seed " + std::to_string(seed) + ", banjo " + std::to_string(b));
        });
    }
    return checked;
}

TEST(MountingJson, EveryMountingMeasuredFromItsOwnCoordinates) {
    BanjoGeometry machine{1, 82, 30, 75, 20, 12, 0.5};
    machine.studDriverMin = 34;
    machine.slack = 1;
    machine.studShaft = 14;
    BanjoGeometry fixed = machine;
    fixed.driverGears = {{56, 56}};
    const BanjoGeometry geometries[] = {
        {1, 100, 40, 80, 20, 16, 1},
        {1, 60, 0, 100, 25, 20, 1},
        {0.75, 110, 45, 95, 22, 16, 1},
        machine,
        fixed,
    };
    const std::array<std::int32_t, 16> teeth = {20, 25, 30, 35, 40, 45, 50,  54,
                                                56, 57, 60, 65, 72, 80, 100, 127};
    const auto gears = Gears({20, 25, 30, 40, 50, 56, 60, 80, 127});
    int fitting = 0, refused = 0;
    const int checked = ForRandomTrains(
        25000, 300, 3, 2, geometries, teeth,
        [&](const Train& train, const BanjoGeometry& g, const std::string& where) {
            const TrainFit fit = FitTrain(train, gears, g);
            const nlohmann::json json = nlohmann::json::parse(MountingJson(train, fit, g).dump());
            ASSERT_EQ(json.at("fits").get<bool>(), fit.fits()) << where;
            ASSERT_EQ(json.at("mountings").size(), fit.tried.size()) << where;
            for (std::size_t k = 0; k < fit.tried.size(); ++k) {
                const nlohmann::json& m = json.at("mountings").at(k);
                const double shortfall = WorstShortfall(m, g);
                const std::string at =
                    where + ": " + json.dump() + " mounting " + std::to_string(k);
                EXPECT_EQ(m.at("reasons").size(), fit.tried[k].clashes.size()) << at;
                if (m.at("fits").get<bool>()) {
                    EXPECT_LE(shortfall, 1e-9) << at;
                    ++fitting;
                } else {
                    EXPECT_GT(shortfall, 0) << at;
                    ++refused;
                }
            }
        });
    if (checked < 5 * 300)
        return; // one seed (MORRICK_SEED), or stopped at a failure
    // Both verdicts are well represented.
    EXPECT_GT(fitting, 100);
    EXPECT_GT(refused, 100);
}

// Two studs: six gears on four shafts, measured the same way over random trains on banjos of
// several kinds, with the stud limits, stud-driver-min and slack that bind them.
TEST(MountingJson, TwoStudMountingsMeasuredFromTheirOwnCoordinates) {
    BanjoGeometry mini{1, 82, 30, 75, 20, 12, 0.5};
    mini.studDriverMin = 34;
    mini.slack = 1;
    mini.studShaft = 14;
    BanjoGeometry fixed = mini;
    fixed.driverGears = {{56, 56}};
    BanjoGeometry geometries[] = {
        {1, 100, 40, 80, 20, 16, 1},
        {1, 90, 30, 120, 20, 16, 1},
        {0.75, 110, 45, 95, 22, 16, 1},
        {1.5, 140, 40, 130, 25, 20, 1},
        mini,
        fixed,
    };
    for (BanjoGeometry& g : geometries)
        g.studs = 2;
    const std::array<std::int32_t, 16> teeth = {20, 25, 30, 35, 40, 45, 50,  54,
                                                56, 57, 60, 65, 72, 80, 100, 127};
    int fitting = 0, refused = 0;
    const int checked = ForRandomTrains(
        26000, 120, 0, 3, geometries, teeth,
        [&](const Train& train, const BanjoGeometry& g, const std::string& where) {
            const TrainFit fit = FitTrain(train, {}, g);
            const nlohmann::json json = nlohmann::json::parse(MountingJson(train, fit, g).dump());
            ASSERT_EQ(json.at("fits").get<bool>(), fit.fits()) << where;
            ASSERT_EQ(json.at("mountings").size(), fit.tried.size()) << where;
            for (std::size_t k = 0; k < fit.tried.size(); ++k) {
                const nlohmann::json& m = json.at("mountings").at(k);
                ASSERT_EQ(m.at("gears").size(), 6u) << where;
                ASSERT_EQ(m.at("shafts").size(), 4u) << where;
                const double shortfall = WorstShortfall(m, g);
                // (The whole JSON is written out only for a failure.)
                EXPECT_EQ(m.at("reasons").size(), fit.tried[k].clashes.size())
                    << where << ": " << json.dump() << " mounting " << k;
                if (m.at("fits").get<bool>()) {
                    EXPECT_LE(shortfall, 1e-9) << where << ": " << json.dump() << " mounting " << k;
                    ++fitting;
                } else {
                    EXPECT_GT(shortfall, 0) << where << ": " << json.dump() << " mounting " << k;
                    ++refused;
                }
            }
        });
    if (checked < 6 * 120)
        return; // one seed (MORRICK_SEED), or stopped at a failure
    EXPECT_GT(fitting, 100);
    EXPECT_GT(refused, 100);
}

// Idlers on two studs: simple and compound trains on two-stud banjos whose centres one stud
// cannot always bridge, their idlers from a gear set, measured the same way. Many trains reach
// only with an idler on the second stud (or one on each), and every such mounting is checked.
TEST(MountingJson, IdlerMountingsOnTwoStudsMeasuredFromTheirOwnCoordinates) {
    BanjoGeometry mini{1, 82, 30, 75, 20, 12, 0.5};
    mini.studDriverMin = 34;
    mini.slack = 1;
    mini.studShaft = 14;
    BanjoGeometry geometries[] = {
        {1, 140, 30, 70, 20, 16, 1},
        {1, 120, 40, 90, 25, 20, 1},
        {1.5, 170, 40, 110, 25, 20, 1},
        mini,
    };
    for (BanjoGeometry& g : geometries)
        g.studs = 2;
    const std::array<std::int32_t, 12> teeth = {20, 25, 30, 35, 40, 45, 50, 56, 60, 65, 72, 80};
    const auto gears = Gears({20, 25, 30, 30, 40, 50, 60, 80, 80, 127});
    int onTwo = 0, fittingOnTwo = 0, simpleOnTwo = 0;
    const int checked = ForRandomTrains(
        27000, 200, 2, 2, geometries, teeth,
        [&](const Train& train, const BanjoGeometry& g, const std::string& where) {
            const TrainFit fit = FitTrain(train, gears, g);
            ASSERT_EQ(TrainFits(train, gears, g), fit.fits()) << where;
            ASSERT_EQ(MountedGears(train, gears, g), fit.fits() ? fit.last().gears() : 0) << where;
            const nlohmann::json json = nlohmann::json::parse(MountingJson(train, fit, g).dump());
            for (std::size_t k = 0; k < fit.tried.size(); ++k) {
                const Mounting& tried = fit.tried[k];
                if (tried.studs != 2)
                    continue;
                ++onTwo;
                const nlohmann::json& m = json.at("mountings").at(k);
                ASSERT_EQ(m.at("gears").size(), std::size_t(tried.gears())) << where;
                const double shortfall = WorstShortfall(m, g);
                const std::string at =
                    where + ": " + json.dump() + " mounting " + std::to_string(k);
                EXPECT_EQ(m.at("reasons").size(), tried.clashes.size()) << at;
                if (tried.fits()) {
                    EXPECT_LE(shortfall, 1e-9) << at;
                    ++fittingOnTwo;
                    simpleOnTwo += train.compound ? 0 : 1;
                } else {
                    EXPECT_GT(shortfall, 0) << at;
                }
            }
        });
    if (checked < 4 * 200)
        return; // one seed (MORRICK_SEED), or stopped at a failure
    EXPECT_GT(onTwo, 1000);
    EXPECT_GT(fittingOnTwo, 40);
    EXPECT_GT(simpleOnTwo, 10);
}

// The mended case on the small banjo, as a program reads it: three arrangements refused with
// their reasons, the fourth with 40 on the driver shaft and 60 on the leadscrew, the driver shaft
// at (0, 60) and the stud where both meshes put it.
TEST(MountingJson, TheMendedCompoundAsData) {
    const BanjoGeometry g{1, 60, 0, 100, 25, 20, 1};
    const Train train = Compound(60, 100, 100, 40);
    const nlohmann::ordered_json json =
        nlohmann::ordered_json::parse(MountingJson(train, FitTrain(train, {}, g), g).dump());
    EXPECT_EQ(json.at("train").dump(), R"({"compound":true,"driven":[60,100],"driver":[100,40]})");
    EXPECT_TRUE(json.at("fits").get<bool>());
    ASSERT_EQ(json.at("mountings").size(), 4u);
    EXPECT_EQ(json.at("mountings").at(0).at("reasons").dump(),
              R"(["driver gear 100 fouls the leadscrew shaft by 2 mm","leadscrew gear 100 )"
              R"(fouls the spindle shaft by 4.5 mm"])");
    const nlohmann::ordered_json& m = json.at("mountings").at(3);
    EXPECT_EQ(m.at("reasons").dump(), "[]");
    const nlohmann::ordered_json& shafts = m.at("shafts");
    EXPECT_EQ(shafts.at(0).dump(), R"({"name":"driver shaft","x":0.0,"y":60.0,"diameter":25.0})");
    EXPECT_EQ(shafts.at(1).dump(), R"({"name":"leadscrew","x":0.0,"y":0.0,"diameter":20.0})");
    // d1 = (40 + 100) / 2 = 70 from the driver shaft, d2 = (100 + 60) / 2 = 80 from the
    // leadscrew.
    const double x = shafts.at(2).at("x").get<double>();
    const double y = shafts.at(2).at("y").get<double>();
    EXPECT_NEAR(std::hypot(x, y), 80, 1e-9);
    EXPECT_NEAR(std::hypot(x, y - 60), 70, 1e-9);
    EXPECT_EQ(shafts.at(2).at("diameter").get<double>(), 20); // as the leadscrew shaft
    std::vector<std::string> gears;
    for (const auto& gear : m.at("gears"))
        gears.push_back(std::to_string(gear.at("teeth").get<int>()) + " " +
                        gear.at("shaft").get<std::string>() + " " +
                        std::to_string(gear.at("layer").get<int>()));
    EXPECT_EQ(gears, (std::vector<std::string>{"40 driver shaft 1", "100 stud 1", "100 stud 2",
                                               "60 leadscrew 2"}));
    EXPECT_EQ(m.at("meshes").dump(), "[[0,1],[2,3]]");
}

} // namespace
} // namespace morrick
