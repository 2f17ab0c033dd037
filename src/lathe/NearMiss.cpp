/*
 * Puts into words why a train cannot be mounted. UnmountedNote joins the train's error and gears
 * to the reason from WhyNotMounted, which phrases the clashes of the one mounting NearestToFitting
 * picks. No fit is checked again here: the wording rests on the clashes already recorded in the
 * TrainFit.
 */
#include "NearMiss.h"

#include "ChartText.h"
#include "NumberText.h"

#include <algorithm>

namespace morrick {

// Driven gears stand before the slash and drivers after it: driven 127 with driver 60 reads "127 /
// 60".
std::string TrainGears(const Train& t) {
    const auto teeth = [](std::int32_t n) { return std::to_string(n); };
    if (t.reductions() == 3)
        return teeth(t.driven1) + " " + teeth(t.driven2) + " " + teeth(t.driven3) + " / " +
               teeth(t.driver1) + " " + teeth(t.driver2) + " " + teeth(t.driver3);
    return t.compound ? teeth(t.driven1) + " " + teeth(t.driven2) + " / " + teeth(t.driver1) + " " +
                            teeth(t.driver2)
                      : teeth(t.driven1) + " / " + teeth(t.driver1);
}

// The result refers into fit.tried, so fit must outlive it and hold at least one mounting.
const Mounting& NearestToFitting(const TrainFit& fit) {
    const auto overshoot = [](const Mounting& m) {
        // A clash without a length, such as a refused driver gear, has by 0 and weighs only
        // through the clash count.
        Extended sum = 0;
        for (const Clash& c : m.clashes)
            sum += c.by;
        return sum;
    };
    // The count decides before millimetres do: one clash of 9 mm beats two of 1 mm each. On a full
    // tie min_element keeps the mounting tried first.
    const auto nearer = [&](const Mounting& a, const Mounting& b) {
        if (a.clashes.size() != b.clashes.size())
            return a.clashes.size() < b.clashes.size();
        return overshoot(a) < overshoot(b);
    };
    return *std::min_element(fit.tried.begin(), fit.tried.end(), nearer);
}

// Comes back empty when the chosen mounting has no clashes.
std::string WhyNotMounted(const TrainFit& fit, char separator) {
    const Mounting& m = NearestToFitting(fit);
    const auto mm = [separator](Extended x) { return LengthText(x, separator) + " mm"; };
    std::string why;
    for (const Clash& c : m.clashes) {
        // "the stud", or with two studs the one meant.
        const std::string stud = c.stud != 0 ? "stud " + std::to_string(c.stud) : "the stud";
        if (!why.empty())
            why += " and ";
        switch (c.kind) {
        case ClashKind::MeshesShort:
            why += "the gears fall " + mm(c.by) + " short of the centres";
            break;
        case ClashKind::MeshesOver:
            why += "the gears reach " + mm(c.by) + " beyond the centres";
            break;
        case ClashKind::StudTooNear:
            why += stud + " would sit " + mm(c.by) + " nearer than stud-min";
            break;
        case ClashKind::StudTooFar:
            why += stud + " would sit " + mm(c.by) + " beyond stud-max";
            break;
        default:
            // The mounting goes along because some of these texts quote its gears or distances.
            why += ClashText(m, c, separator);
        }
    }
    return why;
}

std::string UnmountedNote(const Train& train, const TrainFit& fit, char separator) {
    const std::string error =
        train.error == 0
            ? "exact"
            : "error " + ChartFigure(FormatGeneral(train.error, separator), separator) + " %";
    return error + " with " + TrainGears(train) +
           ", which does not fit: " + WhyNotMounted(fit, separator);
}

} // namespace morrick
