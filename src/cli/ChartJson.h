// threadcalc chart --json: the chart for other programs, one entry per thread with its best train
// and, on a banjo, every mounting tried for it as MountingJson places it.
//
//     {"threads": [
//       {"thread": 1.5, "unit": "mm", "name": "M10", "note": "",
//        "train": {"compound": true, "driven": [127, 20], "driver": [30, 40], "ratio slot": 1,
//                  "gearbox": "1", "gear ratio": 1, "cut": 1.5, "error %": 0},
//        "fit": {... MountingJson ...}}, ...]}
//
// "train" is null for a thread without one, whose "note" says why (as the CSV's note); "fit" is
// null without a banjo; "name" is null for a thread given by its pitch or TPI. For threads of
// several starts the entry has "starts" after "name", "cut" is the pitch cut, and the train has
// "lead" after it, the lead the train is set for (in the thread's unit), and "index"
// (IndexJson); with one start there is neither "starts" nor "lead", and the cut is the lead.
// With the count of gear changes down the chart (--fewest-changes), a "gear changes" field comes
// before "threads".
// "driven" and "driver" hold one gear each in a simple train, two in a compound one and three in
// a train of three reductions (A B E over C D F).
// A thread without a train within the error has "nearest", the nearest train outside it (as
// "train" gives a train), when the lathe has one; a thread whose better train does not fit the
// banjo has "better unmounted train": {"train": "25 127 / 60 75", "error %": 0, "why": "the stud
// would sit 3.5 mm beyond stud-max"}.
#pragma once

#include "LatheFiles.h"
#include "chart/Chart.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace morrick {

std::string ChartJson(std::span<const ChartRow> rows, const Lathe& lathe,
                      std::string_view maxErrorText,
                      const std::optional<std::int32_t>& gearChanges = {});

} // namespace morrick
