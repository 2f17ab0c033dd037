#include "RandomLathe.h"

#include "Extended.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace morrick::test {

std::string Hex(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

std::string Show(const Train& t) {
    return std::string(t.compound ? "compound " : "simple ") + std::to_string(t.driven1) + " " +
           std::to_string(t.driven2) + " " + std::to_string(t.driver1) + " " +
           std::to_string(t.driver2) + " ratio slot " + std::to_string(t.ratioSlot) + " ratio " +
           Hex(t.ratio) + " tpi " + Hex(t.tpi) + " error " + Hex(t.error);
}

std::string Show(const TCalcInput& in) {
    std::string text = "lead " + Hex(in.leadTpi) + " required " + Hex(in.requiredTpi) +
                       " max error " + Hex(in.maxError) + (in.metricThread ? " metric" : " inch") +
                       " gears";
    for (int s = 1; s <= kGearSlots; ++s)
        text += " " + std::to_string(in.gears[s]);
    text += " count " + std::to_string(in.ratios.count) + " ratios";
    for (int r = 1; r <= std::min(in.ratios.count, kRatioSlots); ++r)
        text += " " + Hex(in.ratios.ratio[r]);
    return text;
}

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

bool SameTrain(const Train& a, const Train& b) {
    return a.compound == b.compound && a.driven1 == b.driven1 && a.driven2 == b.driven2 &&
           a.driver1 == b.driver1 && a.driver2 == b.driver2 && a.ratioSlot == b.ratioSlot &&
           SameBits(a.ratio, b.ratio) && SameBits(a.tpi, b.tpi) && SameBits(a.error, b.error);
}

double CompoundTpi(double lead, double a, double b, double c, double d, double ratio) {
    return static_cast<double>((Extended(a) * lead) * b / c / d / ratio);
}
double SimpleTpi(double lead, double a, double d, double ratio) {
    return static_cast<double>((Extended(a) * lead) / d / ratio);
}
double ErrorOf(double required, double tpi) {
    const double e = static_cast<double>(std::fabs((Extended(required) - tpi) / required * 100));
    return e < 0.00001L ? 0.0 : e;
}
double Floored(double ratio) {
    return ratio < 0.001L ? 1E-11 : ratio;
}

const std::vector<std::int32_t> kWorkshopGears = {20, 24, 25, 28, 30, 32, 35, 36, 38, 40, 42, 44,
                                                  45, 46, 48, 50, 52, 54, 55, 56, 57, 60, 63, 127};
const std::vector<double> kBoxfordRatios = {
    2.8,     2.4889,  2.24,    2.0364,  1.9478, 1.8666, 1.7231, 1.6,     1.4,    1.244,
    1.12,    1.0182,  0.9739,  0.9333,  0.8615, 0.8,    0.7,    0.6222,  0.56,   0.5091,
    0.48696, 0.46667, 0.43077, 0.4,     0.35,   0.3111, 0.28,   0.25455, 0.2435, 0.2333,
    0.2154,  0.2,     0.175,   0.15556, 0.14,   0.1273, 0.1217, 0.11667, 0.1077, 0.1};

} // namespace morrick::test
