// What stops a mounting, in the machinist's words: every clash's text, in full for the fit and
// in brief for the chart's note, each built from the same phrases.
#pragma once

#include "Extended.h"
#include "mount/Mounting.h"

#include <string>

namespace morrick {

// What stops a mounting, in the machinist's words, lengths in mm to 3 decimals with the given
// separator:
//     "stud gear 60 fouls the leadscrew shaft by 3.5 mm"
//     "stud gear 50 fouls the spindle shaft by 2 mm"
//     "driver gear 100 fouls the leadscrew shaft by 2 mm"
//     "leadscrew gear 100 fouls the spindle shaft by 4.5 mm"
//     "driver gear 40 fouls leadscrew gear 60 by 1.5 mm"
//     "the stud cannot be 47.5 mm from the driver shaft and 45 mm from the leadscrew with the
//      centres 100 mm apart (7.5 mm short)"
//     "the stud cannot be 60 mm from the driver shaft and 20 mm from the leadscrew with the
//      centres 30 mm apart (10 mm over)"
//     "the stud would sit 20 mm from the leadscrew, 5 mm nearer than stud-min 25 mm"
//     "the stud would sit 90 mm from the leadscrew, 10 mm beyond stud-max 80 mm"
//     "no gear of the set is free to be the idler"
//     "the stud would sit 30 mm from the driver shaft, 4 mm nearer than stud-driver-min 34 mm"
//     "the meshes leave the banjo 0 mm of slack, 2 mm less than slack 2 mm"
//     "the driver shaft takes only 56"
// and with two studs (stud 1's distance from the leadscrew and stud 2's from the driver shaft
// are the nearest to the limit the studs can swing to):
//     "the studs cannot be 30 mm from the driver shaft, 40 mm apart and 20 mm from the leadscrew
//      with the centres 100 mm apart (10 mm short)" (or "over")
//     "stud 2 would sit 20 mm from the leadscrew, 5 mm nearer than stud-min 25 mm"
//     "stud 2 would sit 90 mm from the leadscrew, 10 mm beyond stud-max 80 mm"
//     "stud 1 would sit 30 mm from the driver shaft, 4 mm nearer than stud-driver-min 34 mm"
//     "stud 1 can sit at most 20 mm from the leadscrew, 5 mm nearer than stud-min 25 mm"
//     "stud 1 can sit no nearer than 90 mm to the leadscrew, 10 mm beyond stud-max 80 mm"
//     "stud 2 can sit at most 30 mm from the driver shaft, 4 mm nearer than stud-driver-min 34 mm"
//     "stud 1 gear 60 fouls the leadscrew shaft by 3.5 mm"
//     "stud 2 gear 50 fouls the spindle shaft by 2 mm"
//     "stud 1 gear 50 fouls the stud 2 shaft by 1 mm"
//     "driver gear 60 fouls the stud 2 shaft by 1 mm"
//     "leadscrew gear 60 fouls the stud 1 shaft by 1 mm"
//     "stud 1 gear 50 fouls stud 2 gear 40 by 2 mm"
//     "driver gear 60 fouls stud 2 gear 40 by 2 mm"
//     "stud 1 gear 50 fouls leadscrew gear 60 by 2 mm"
//     "three reductions need a second stud, and the banjo has one"
std::string ClashText(const Mounting& mounting, const Clash& clash, char separator);

// The clash in few words, as a chart row's note gives it: the stud limits and the meshes without
// the distances, the rest as ClashText has them.
//     "the stud would sit 3.5 mm beyond stud-max"
//     "the stud would sit 2 mm nearer than stud-min"
//     "stud 2 would sit 5 mm nearer than stud-min" (either stud of two)
//     "the gears fall 7.5 mm short of the centres"
//     "the gears reach 10 mm beyond the centres"
//     "stud gear 60 fouls the leadscrew shaft by 3.5 mm"
std::string BriefClashText(const Mounting& mounting, const Clash& clash, char separator);

// A length in mm as the clash texts show it: rounded to 3 decimals, "3.5", "41.125", "0"; a
// length above 0 that rounds to 0 shows as "less than 0.001".
std::string LengthText(Extended mm, char separator);

} // namespace morrick
