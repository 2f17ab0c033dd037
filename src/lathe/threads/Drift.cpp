#include "threads/Drift.h"

#include "ExtendedParts.h"
#include "Failure.h"
#include "NumberText.h"

#include <cmath>

namespace morrick {

namespace {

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
    if (number.empty() || number.front() == ' ' || number.back() == ' ')
        return std::nullopt;
    try {
        length.value = ParseReal(number, separator);
    } catch (const Failure&) {
        return std::nullopt;
    }
    if (!(length.value > 0) || !std::isfinite(length.value))
        return std::nullopt;
    return length;
}

Extended Drift(const Train& train, const ChartThread& thread, DriftLength over) {
    if (train.error == 0)
        return 0;
    const Extended inches = over.inches ? Extended(over.value) : over.value / kInchMm;
    // The pitch cut over the pitch wanted is the TPI wanted over the TPI cut.
    const Extended drift =
        inches * (std::fabs(Extended(ThreadTpi(thread))) / std::fabs(Extended(train.tpi)) - 1);
    return thread.metric ? drift * kInchMm : drift * 1000;
}

std::string DriftText(Extended drift, bool metric, char separator) {
    if (!std::isfinite(drift))
        return {}; // a train that cuts 0 TPI: no drift to speak of
    const int decimals = metric ? 3 : 2;
    std::string text = SignedFixedText(drift, decimals);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.' || text.back() == ',')
        text.pop_back();
    if (text == "+0" || text == "-0")
        text = "0";
    for (char& c : text)
        if (c == '.' || c == ',') // the C library's point, whatever the locale
            c = separator;
    return text + (metric ? " mm" : " thou");
}

std::string DriftUnit(bool metric, DriftLength over, char separator) {
    return std::string(metric ? "mm" : "thou") + " per " + LengthWords(over, separator);
}

std::string DriftHeading(const std::optional<DriftLength>& over, char separator) {
    return over ? "Drift per " + LengthWords(*over, separator) : "Drift per 100 mm / 1 in";
}

} // namespace morrick
