#include "TestSupport.h"

#include "NumberText.h"

namespace morrick::test {

std::array<std::int32_t, kGearSlots + 1> Gears(std::initializer_list<std::int32_t> teeth) {
    std::array<std::int32_t, kGearSlots + 1> gears{};
    int slot = 1;
    for (std::int32_t t : teeth)
        gears[slot++] = t;
    return gears;
}

TRatioSet Ratios(std::initializer_list<double> ratios) {
    TRatioSet set;
    for (double r : ratios)
        set.ratio[++set.count] = r;
    return set;
}

SeparatorScope::SeparatorScope(char separator) : previous_(DecimalSeparator()) {
    SetDecimalSeparator(separator);
}
SeparatorScope::~SeparatorScope() {
    SetDecimalSeparator(previous_);
}

} // namespace morrick::test
