// The fast result text (ResultText.h) against the plain rules it stands in for: WriteGeneral and
// WriteGeneralCut5 against FormatGeneral and CutTo, WriteWholeNumber, WriteRatioLine against
// RatioLine and WriteTrainLine against the reference train line, byte for byte and failure for
// failure. Values come both as raw bit patterns (mostly far outside the fast path's range) and
// scaled into the range of ordinary pitches, errors and ratios, where the integer rounding runs.
#include "Failure.h"
#include "FuzzSupport.h"
#include "GearSearch.h"
#include "NumberText.h"
#include "ReferenceSearch.h"
#include "ResultText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

using morrick::Extended;
using morrick::fuzz::Printable;

std::string Hex(const void* value, std::size_t size) {
    std::string text;
    const auto* bytes = static_cast<const unsigned char*>(value);
    for (std::size_t i = size; i-- > 0;) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

template <typename Real> void CheckNumber(Real x, char separator) {
    const std::string plain = morrick::FormatGeneral(static_cast<Extended>(x), separator);
    char out[morrick::kNumberTextRoom];
    const std::string fast(out, morrick::WriteGeneral(x, separator, out));
    FUZZ_REQUIRE(fast == plain, Hex(&x, sizeof x) + ": WriteGeneral " + Printable(fast) +
                                    ", FormatGeneral " + Printable(plain));
    const std::string cut(out, morrick::WriteGeneralCut5(x, separator, out));
    FUZZ_REQUIRE(cut == morrick::CutTo(plain, 5), Hex(&x, sizeof x) + ": WriteGeneralCut5 " +
                                                      Printable(cut) + " of " + Printable(plain));
}

// A value of the pattern's sign and mantissa with a binary exponent from -40 to 63: the range
// of pitches, errors and ratios, and some way past it on either side.
Extended Ordinary(std::uint64_t mantissa, std::uint8_t scale, bool negative) {
    const Extended x = std::ldexp(static_cast<Extended>(mantissa | (std::uint64_t{1} << 63)),
                                  static_cast<int>(scale % 104) - 40 - 63);
    return negative ? -x : x;
}

std::optional<std::string> Attempt(const auto& make, std::string& text) {
    try {
        text = make();
    } catch (const morrick::Failure& failure) {
        return failure.what();
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const char separator = in.ConsumeBool() ? ',' : '.';

    // Raw patterns.
    std::uint8_t pattern[16] = {};
    const std::string raw = in.ConsumeBytesAsString(10);
    std::memcpy(pattern, raw.data(), raw.size());
    Extended x;
    std::memcpy(&x, pattern, sizeof x);
    double d;
    std::memcpy(&d, pattern, sizeof d);
    CheckNumber(x, separator);
    CheckNumber(d, separator);

    // The same mantissa in the ordinary range, as an extended and as a 64-bit value.
    std::uint64_t mantissa;
    std::memcpy(&mantissa, pattern, sizeof mantissa);
    const std::uint8_t scale = in.ConsumeIntegral<std::uint8_t>();
    const bool negative = in.ConsumeBool();
    const Extended ordinary = Ordinary(mantissa, scale, negative);
    CheckNumber(ordinary, separator);
    const double stored = static_cast<double>(ordinary);
    CheckNumber(stored, separator);

    // Gear teeth and exponents: whole numbers of up to 15 digits, which FormatGeneral writes
    // in full.
    std::int64_t whole;
    std::memcpy(&whole, pattern, sizeof whole);
    whole %= 1000000000000000;
    char out[morrick::kTrainLineRoom];
    const std::string wholeText(out, morrick::WriteWholeNumber(whole, out));
    FUZZ_REQUIRE(wholeText == morrick::FormatGeneral(static_cast<Extended>(whole), separator),
                 "WriteWholeNumber " + std::to_string(whole) + ": " + Printable(wholeText));

    // A listed train with fields from the input: gears from the typical to the absurd.
    morrick::Train train;
    train.compound = in.ConsumeBool();
    const auto gear = [&] {
        return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(2, 200)
                                : in.ConsumeIntegral<std::int32_t>();
    };
    train.driven1 = gear();
    train.driver1 = gear();
    if (train.compound) {
        train.driven2 = gear();
        train.driver2 = gear();
    }
    train.ratio = in.ConsumeBool() ? stored : d;
    train.tpi = in.ConsumeBool() ? stored : in.ConsumeFloatingPoint<double>();
    train.error = in.ConsumeBool() ? std::fabs(in.ConsumeFloatingPointInRange<double>(0, 5))
                                   : in.ConsumeFloatingPoint<double>();
    const bool metric = in.ConsumeBool();

    const std::string ratioLine(out, morrick::WriteRatioLine(train.ratio, separator, out));
    FUZZ_REQUIRE(ratioLine == morrick::test::ReferenceRatioLine(train, separator),
                 "WriteRatioLine " + Printable(ratioLine));

    std::string fastLine, plainLine;
    const auto fastFailure = Attempt(
        [&] { return std::string(out, morrick::WriteTrainLine(train, metric, separator, out)); },
        fastLine);
    const auto plainFailure = Attempt(
        [&] { return morrick::test::ReferenceTrainLine(train, metric, separator); }, plainLine);
    FUZZ_REQUIRE(fastFailure == plainFailure,
                 "WriteTrainLine failed with " + fastFailure.value_or("nothing") +
                     ", the reference with " + plainFailure.value_or("nothing"));
    FUZZ_REQUIRE(fastLine == plainLine,
                 "WriteTrainLine " + Printable(fastLine) + ", reference " + Printable(plainLine));
    return 0;
}
