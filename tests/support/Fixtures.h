// The lathes the tests and the benchmarks share, without a test framework, so that the window
// tests and the benchmarks link them too.
#pragma once

#include "GearSearch.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace morrick::test {

// A workshop's 24 change gears, 127 for metric threads among them.
inline constexpr std::array<std::int32_t, kGearSlots> kWorkshopGears = {
    20, 24, 25, 28, 30, 32, 35, 36, 38, 40, 42, 44,
    45, 46, 48, 50, 52, 54, 55, 56, 57, 60, 63, 127};

// The 40 ratios of the Boxford Imperial quick-change gearbox, as the gearbox window holds them.
inline constexpr std::array<std::string_view, kRatioSlots> kBoxfordRatioTexts = {
    "2.8",   "2.4889",  "2.24", "2.0364",  "1.9478",  "1.8666",  "1.7231",  "1.6",
    "1.4",   "1.244",   "1.12", "1.0182",  "0.9739",  "0.9333",  "0.8615",  "0.8",
    "0.7",   "0.6222",  "0.56", "0.5091",  "0.48696", "0.46667", "0.43077", "0.4",
    "0.35",  "0.3111",  "0.28", "0.25455", "0.2435",  "0.2333",  "0.2154",  "0.2",
    "0.175", "0.15556", "0.14", "0.1273",  "0.1217",  "0.11667", "0.1077",  "0.1"};

// The same ratios as numbers, each the nearest 64-bit real to its text. A function, so that a
// benchmark's lathe made before main() finds them made.
const std::array<double, kRatioSlots>& BoxfordRatios();

// The large lathe: an 8 TPI leadscrew, the workshop's gears and the Boxford gearbox's 40 ratios,
// a 12 TPI thread within 1 %.
TCalcInput BoxfordLathe();

} // namespace morrick::test
