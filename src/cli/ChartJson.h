// threadcalc chart --json: the chart for other programs, one entry per thread with its best train
// and, on a banjo, every mounting tried for it as MountingJson places it.
//
//     {"threads": [
//       {"thread": 1.5, "unit": "mm", "note": "",
//        "train": {"compound": true, "driven": [127, 20], "driver": [30, 40], "ratio slot": 1,
//                  "gearbox": "1", "gear ratio": 1, "cut": 1.5, "error %": 0},
//        "fit": {... MountingJson ...}}, ...]}
//
// "train" is null for a thread without one, whose "note" says why (as the CSV's note); "fit" is
// null without a banjo. "driven" and "driver" hold one gear each in a simple train, two in a
// compound one and three in a train of three reductions (A B E over C D F).
#pragma once

#include "Chart.h"
#include "LatheFiles.h"

#include <span>
#include <string>

namespace morrick {

std::string ChartJson(std::span<const ChartRow> rows, const Lathe& lathe,
                      std::string_view maxErrorText);

} // namespace morrick
