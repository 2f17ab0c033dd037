/*
 * Expresses a train's error as a distance along the thread, and reads and writes the lengths and
 * distances involved. A length comes from ParseDriftLength or from DriftLengthFor's default; Drift
 * compares the TPI wanted with the TPI cut over that length, and DriftText formats the result.
 * ParseDriftLength checks only the form and the sign, so InDriftLengthRange has to be asked
 * separately. Drift's unit follows thread.metric, and DriftText must be given the same choice.
 */
#include "threads/Drift.h"

#include "ExtendedParts.h"
#include "Failure.h"
#include "NumberText.h"

#include <cmath>
#include <limits>

namespace morrick {

namespace {

// Both limits are in mm; a length in inches is converted before it is compared.
constexpr double kShortestDriftMm = 0.01;
constexpr double kLongestDriftMm = 10000;
// From here on a drift is written in the general format: fixed decimals would be a row of digits.
constexpr Extended kFixedDriftBelow = 1E12_ext;

// A length as typed back: "100 mm", "1 in", "2,5 in".
std::string LengthWords(DriftLength length, char separator) {
    return FormatGeneral(length.value, separator) + (length.inches ? " in" : " mm");
}

} // namespace

DriftLength DriftLengthFor(const ChartThread& thread, const std::optional<DriftLength>& over) {
    if (over)
        return *over;
    return thread.metric ? DriftLength{100, false} : DriftLength{1, true};
}

std::optional<DriftLength> ParseDriftLength(std::string_view text, char separator) {
    DriftLength length;
    std::string_view number = text;
    if (text.ends_with("mm")) {
        number.remove_suffix(2);
    } else if (text.ends_with("in")) {
        number.remove_suffix(2);
        length.inches = true;
    } else {
        return std::nullopt;
    }
    // The number must touch its unit and start the text: "50mm" is read, "50 mm" and " 50mm" are
    // not.
    if (number.empty() || number.front() == ' ' || number.back() == ' ')
        return std::nullopt;
    try {
        length.value = ParseReal(number, separator);
    } catch (const Failure&) {
        return std::nullopt;
    }
    // Written as a negated comparison so that a NaN is refused along with 0 and negative values.
    if (!(length.value > 0) || !std::isfinite(length.value))
        return std::nullopt;
    return length;
}

bool InDriftLengthRange(DriftLength length) {
    const Extended mm = length.inches ? length.value * kInchMm : Extended(length.value);
    return mm >= kShortestDriftMm && mm <= kLongestDriftMm;
}

std::string DriftLengthRange(char separator) {
    return "give a length from " + FormatGeneral(kShortestDriftMm, separator) + " mm to " +
           FormatGeneral(kLongestDriftMm / 1000, separator) + " m";
}

Extended Drift(const Train& train, const ChartThread& thread, DriftLength over) {
    // Returned before the division, so that rounding in the TPIs cannot give an exact train a tiny
    // drift.
    if (train.error == 0)
        return 0;
    // Worked in inches and converted at the end. 20 TPI wanted and 19.8 cut over 1 inch gives 20 /
    // 19.8 - 1 = 0.0101 inch, or 10.1 thou. Taking absolute values leaves the sign of a TPI out of
    // the drift.
    const Extended inches = over.inches ? Extended(over.value) : over.value / kInchMm;
    // The pitch cut over the pitch wanted is the TPI wanted over the TPI cut.
    const Extended drift =
        inches * (std::fabs(Extended(ThreadTpi(thread))) / std::fabs(Extended(train.tpi)) - 1);
    const Extended inUnits = thread.metric ? drift * kInchMm : drift * 1000;
    if (std::fabs(inUnits) > Extended(std::numeric_limits<double>::max()))
        return std::copysign(std::numeric_limits<double>::infinity(), static_cast<double>(drift));
    return inUnits;
}

std::string DriftText(Extended drift, bool metric, char separator) {
    if (!std::isfinite(drift))
        return {}; // a train that cuts 0 TPI: no drift to speak of
    const std::string unit = metric ? " mm" : " thou";
    // FormatGeneral supplies a minus but no plus, hence the sign added here.
    if (std::fabs(drift) >= kFixedDriftBelow)
        return (drift > 0 ? "+" : "") + FormatGeneral(drift, separator) + unit;
    const int decimals = metric ? 3 : 2;
    std::string text = SignedFixedText(drift, decimals);
    // Zeros go first, then a point left bare: "+0.060" becomes "+0.06", and "+10.000" becomes
    // "+10." and then "+10".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.' || text.back() == ',')
        text.pop_back();
    // A drift too small for the decimals, such as 0.0004 mm, has rounded to a signed zero; the
    // sign is dropped.
    if (text == "+0" || text == "-0")
        text = "0";
    for (char& c : text)
        if (c == '.' || c == ',') // the C library's point, whatever the locale
            c = separator;
    return text + unit;
}

std::string DriftUnit(bool metric, DriftLength over, char separator) {
    return std::string(metric ? "mm" : "thou") + " per " + LengthWords(over, separator);
}

std::string DriftHeading(const std::optional<DriftLength>& over, char separator) {
    return over ? "Drift per " + LengthWords(*over, separator) : "Drift per 100 mm / 1 in";
}

} // namespace morrick
