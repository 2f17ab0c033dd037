// "threadcalc cuts": what one change-gear train cuts at each setting of the gearbox, in mm and
// TPI, with the nearest named thread.
#pragma once

#include "ResultOutput.h"
#include "chart/TrainCuts.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace morrick {

// Runs "threadcalc cuts" with the arguments after "cuts". Exit status 0 done, 1 an input could
// not be read or a figure overflows, 2 the command line could not be read.
int RunCutsCommand(std::span<const std::string_view> args, int outFd, int errFd, char separator);

// The train, then one aligned row per gearbox setting (TrainCutHeadings, TrainCutCells), and
// with several starts how the first driver indexes them (IndexLine):
//     Compound train: driven 40 50, driver 20 60
//     Gearbox  Ratio   Pitch     TPI        Nearest thread       Error %
//     A        0.5     1.905 mm  13.33 TPI  ...
//     Index the 2 starts on the driver shaft: 20 teeth, 10 per start
void WriteTrainCuts(const Train& train, std::span<const TrainCut> cuts, std::int32_t starts,
                    char separator, OutputBuffer& out);

} // namespace morrick
