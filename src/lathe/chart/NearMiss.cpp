/*
 * Builds the note a chart row shows for a train that cannot be mounted: its error, its gears and
 * the reason. UnmountedNote joins the parts, and WhyNotMounted words the clashes of the single
 * mounting that NearestToFitting picks. The fit passed in must hold at least one tried mounting,
 * since the pick is one of them.
 */
#include "chart/NearMiss.h"

#include "mount/ClashText.h"

#include "NumberText.h"
#include "chart/ChartFigure.h"

#include <algorithm>

namespace morrick {

std::string SideTeeth(std::int32_t first, std::int32_t second, std::int32_t third) {
    std::string text = std::to_string(first);
    for (const std::int32_t teeth : {second, third})
        if (teeth != 0)
            text += " " + std::to_string(teeth);
    return text;
}

std::string TrainGears(const Train& t) {
    return SideTeeth(t.driven1, t.driven2, t.driven3) + " / " +
           SideTeeth(t.driver1, t.driver2, t.driver3);
}

// The result refers into fit.tried, so it is good only while the fit lives.
const Mounting& NearestToFitting(const TrainFit& fit) {
    const auto overshoot = [](const Mounting& m) {
        Extended sum = 0;
        for (const Clash& c : m.clashes)
            sum += c.by;
        return sum;
    };
    // A mounting whose first driver the driver shaft refuses is one the machine never has,
    // whatever its geometry: the others come first.
    const auto refused = [](const Mounting& m) {
        return std::any_of(m.clashes.begin(), m.clashes.end(), [](const Clash& c) {
            return c.kind == ClashKind::DriverGearNotAllowed;
        });
    };
    const auto nearer = [&](const Mounting& a, const Mounting& b) {
        // Refusal outranks the count: a refused mounting with one clash comes after an accepted
        // one with three.
        if (refused(a) != refused(b))
            return refused(b);
        if (a.clashes.size() != b.clashes.size())
            return a.clashes.size() < b.clashes.size();
        return overshoot(a) < overshoot(b);
    };
    // min_element keeps the first of equals, so the order of trying settles a full tie.
    return *std::min_element(fit.tried.begin(), fit.tried.end(), nearer);
}

std::string WhyNotMounted(const TrainFit& fit, char separator) {
    const Mounting& m = NearestToFitting(fit);
    std::string why;
    for (const Clash& c : m.clashes) {
        if (!why.empty())
            why += " and ";
        why += BriefClashText(m, c, separator);
    }
    return why;
}

std::string UnmountedNote(const Train& train, const TrainFit& fit, char separator) {
    // Only an error of exactly 0 reads as exact; a tiny one is still given as a figure.
    const std::string error =
        train.error == 0
            ? "exact"
            : "error " + ChartFigure(FormatGeneral(train.error, separator), separator) + " %";
    return error + " with " + TrainGears(train) +
           ", which does not fit: " + WhyNotMounted(fit, separator);
}

} // namespace morrick
