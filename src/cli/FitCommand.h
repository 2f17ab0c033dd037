// "threadcalc fit": whether one change-gear train can be mounted on the banjo, every
// arrangement tried with what stops it, and how to mount the one that fits.
#pragma once

#include "ResultOutput.h"
#include "mount/Fit.h"

#include <span>
#include <string_view>

namespace morrick {

// Runs "threadcalc fit" with the arguments after "fit". Exit status 0 when the train can be
// mounted, 1 when it cannot, 2 when the command line or an input file cannot be read.
int RunFitCommand(std::span<const std::string_view> args, int outFd, int errFd, char separator);

// The train and each mounting tried, then how to mount the one that fits or that none does:
//     Compound train: driven 30 80, driver 50 70
//     Driver shaft 50, stud 30 / 70, leadscrew 80: stud gear 70 fouls the spindle shaft by 7 mm
//     Driver shaft 50, stud 80 / 70, leadscrew 30: fits
//     ...
// Lengths with the separator given; banjoFile names the geometry in the closing line.
void WriteTrainFit(const Train& train, const TrainFit& fit, std::string_view banjoFile,
                   char separator, OutputBuffer& out);

} // namespace morrick
