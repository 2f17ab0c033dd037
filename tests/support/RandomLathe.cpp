#include "RandomLathe.h"

#include "Extended.h"
#include "Failure.h"

#include <algorithm>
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
    for (int r = 1; r <= in.ratios.used(); ++r)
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

namespace {

class Recorder final : public TrainSink {
public:
    explicit Recorder(SearchOutcome& outcome) : outcome_(outcome) {}
    void Listed(const Train& train) override { outcome_.trains.push_back(train); }
    void Note(std::string_view line) override { outcome_.notes.emplace_back(line); }

private:
    SearchOutcome& outcome_;
};

} // namespace

SearchOutcome RecordSearch(const TCalcInput& input, const Search& search) {
    SearchOutcome outcome;
    Recorder recorder(outcome);
    try {
        outcome.count = search(input, recorder);
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    }
    return outcome;
}

std::string FirstDifference(const SearchOutcome& fast, const SearchOutcome& other,
                            std::string_view otherName) {
    const std::string name(otherName);
    const std::size_t n = std::min(fast.trains.size(), other.trains.size());
    for (std::size_t t = 0; t < n; ++t)
        if (!SameTrain(fast.trains[t], other.trains[t]))
            return "train " + std::to_string(t) + ": fast " + Show(fast.trains[t]) + ", " + name +
                   " " + Show(other.trains[t]);
    if (fast.trains.size() != other.trains.size()) {
        const auto& longer = fast.trains.size() > n ? fast.trains : other.trains;
        return (fast.trains.size() > n ? std::string("fast") : name) + " lists " +
               std::to_string(longer.size() - n) + " more trains, first " + Show(longer[n]);
    }
    if (fast.failure != other.failure)
        return "fault: fast " + fast.failure.value_or("none") + ", " + name + " " +
               other.failure.value_or("none");
    if (fast.notes != other.notes)
        return "notes differ";
    return "";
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
