// Indexing the starts of a thread of several starts. Once one groove is cut, the gear on the
// driver shaft is taken out of mesh, the spindle turned one start's share of a turn (teeth /
// starts teeth of that gear, counted past a mark) and the gear meshed again, so that the next
// groove begins one pitch along: the gear's teeth must divide by the starts.
#pragma once

#include "GearSearch.h"
#include "mount/Fit.h"

#include <cstdint>
#include <string>

namespace morrick {

// Whether a driver-shaft gear of these teeth indexes the starts: its teeth divide by them.
bool IndexesStarts(std::int32_t teeth, std::int32_t starts);

// Whether the train can go up with a driver-shaft gear that indexes the starts. Either driver of a
// compound train can be the one on the driver shaft (the ratio is the same), so either will do.
bool TrainIndexes(const Train& train, std::int32_t starts);

// The train with a driver that indexes the starts as its first driver, the one on the driver
// shaft without a banjo: a compound train's drivers are swapped (gear slots too) when only the
// second one divides; any other train as it is. "Driven 40 50, Driver 45 60" with 3 starts gives
// "Driver 60 45".
Train IndexingDriverFirst(Train train, std::int32_t starts);

// The driver-shaft gear the starts are indexed with: the mounting's when the train is mounted on
// a banjo, else the train's first driver.
std::int32_t IndexGear(const Train& train, const Mounting* mounting);

// How the starts are indexed with a driver-shaft gear: "56 teeth, 14 per start", or when its
// teeth do not divide "50 teeth do not divide by 3". Shown after "index: " or under an Index
// heading.
std::string IndexText(std::int32_t teeth, std::int32_t starts);

} // namespace morrick
