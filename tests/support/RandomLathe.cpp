/*
 * Lets a test hold one search to another on the same input: it records what each reports, finds
 * the first point where two records part, and shows trains and inputs with their reals in
 * hexadecimal, so that a difference in the last bit is visible. It also has the formulas that aim
 * a random input at a train, and the loop that checks consecutive seeds until one fails.
 */
#include "RandomLathe.h"

#include "Extended.h"
#include "Failure.h"
#include "Portable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace morrick::test {

std::string Hex(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

std::string Show(const Train& t) {
    // A driven3 of 0 marks a train without a third pair, and the pair is then left out.
    return std::string(t.compound ? "compound " : "simple ") + std::to_string(t.driven1) + " " +
           std::to_string(t.driven2) + " " + std::to_string(t.driver1) + " " +
           std::to_string(t.driver2) +
           (t.driven3 != 0 ? " third " + std::to_string(t.driven3) + " " + std::to_string(t.driver3)
                           : "") +
           " ratio slot " + std::to_string(t.ratioSlot) + " ratio " + Hex(t.ratio) + " tpi " +
           Hex(t.tpi) + " error " + Hex(t.error);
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

// Unlike ==, this tells 0.0 from -0.0 and lets a NaN match a NaN of the same bits.
bool SameBits(double a, double b) {
    return BitCast<std::uint64_t>(a) == BitCast<std::uint64_t>(b);
}

} // namespace

bool SameTrain(const Train& a, const Train& b) {
    return a.compound == b.compound && a.driven1 == b.driven1 && a.driven2 == b.driven2 &&
           a.driver1 == b.driver1 && a.driver2 == b.driver2 && a.driven3 == b.driven3 &&
           a.driver3 == b.driver3 && a.ratioSlot == b.ratioSlot && SameBits(a.ratio, b.ratio) &&
           SameBits(a.tpi, b.tpi) && SameBits(a.error, b.error);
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
    // What was reported before a fault stays in the outcome and count stays -1, so a comparison
    // also covers the trains listed up to the fault. Exceptions other than Failure pass through to
    // the caller.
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
    // The first n trains agree here, so the extra ones start at index n: with 5 and 7 trains, n is
    // 5, 2 more are reported and longer[5] is shown.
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
    // Starting from Extended(a) keeps the whole chain in Extended, with one rounding to double at
    // the end.
    return static_cast<double>((Extended(a) * lead) * b / c / d / ratio);
}
double SimpleTpi(double lead, double a, double d, double ratio) {
    return static_cast<double>((Extended(a) * lead) / d / ratio);
}
double ErrorOf(double required, double tpi) {
    const double e = static_cast<double>(std::fabs((Extended(required) - tpi) / required * 100));
    // A required 20 cut as 20.000001 is off by 0.000005 %, which counts as 0.
    return e < 0.00001L ? 0.0 : e;
}
double Floored(double ratio) {
    return ratio < 0.001L ? 1E-11 : ratio;
}

int CasesToRun(int cases) {
    // An unset divisor, text that is no number, and values up to 1 leave the count alone. 1000
    // cases with a divisor of 300 give 3, and 5 with 10 give 1.
    if (const char* divisor = std::getenv("MORRICK_CASE_DIVISOR");
        divisor && std::atoi(divisor) > 1)
        return std::max(1, cases / std::atoi(divisor));
    return cases;
}

void ForRandomCases(std::uint64_t firstSeed, int cases,
                    const std::function<void(CaseMaker& maker, std::uint64_t seed)>& check) {
    const char* only = std::getenv("MORRICK_SEED");
    // An empty MORRICK_SEED counts as unset.
    const bool one = only != nullptr && *only != '\0';
    cases = CasesToRun(cases);
    for (int n = 0; n < (one ? 1 : cases); ++n) {
        const std::uint64_t seed =
            one ? std::strtoull(only, nullptr, 10) : firstSeed + static_cast<std::uint64_t>(n);
        // A new maker for each seed makes a case depend on its seed alone, so it comes out the
        // same when rerun by itself.
        CaseMaker maker(seed);
        check(maker, seed);
        if (::testing::Test::HasFailure())
            return; // the first failing seed is enough to go on
    }
}

} // namespace morrick::test
