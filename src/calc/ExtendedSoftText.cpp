#include "ExtendedSoftText.h"

#include <algorithm>
#include <cstdio>

namespace morrick::soft {

namespace {

// A finite nonzero value's decimal digits down to 10^-places, value = 0.digits x 10^point,
// without leading zeros; a nonzero rest below them shows as one more digit 1.
struct Expansion {
    std::string digits;
    int point = 0;
};

Expansion Expand(SoftExtended x, int places) {
    // The C library reads a zero exponent field without the integer bit (a pseudo-denormal
    // prints smaller than the x87 reads it).
    const int field = x.ExponentField();
    const std::uint64_t mantissa = field == 0 ? x.Mantissa() & ~kIntegerBit : x.Mantissa();
    const int binary = (field == 0 ? 1 : field) - kBias - 63;
    BigNumber whole; // x x 10^places = mantissa x 5^places x 2^(binary + places)
    whole.MultiplyAdd(1, static_cast<std::uint32_t>(mantissa >> 32));
    whole.MultiplyAdd(std::uint32_t{1} << 31, 0);
    whole.MultiplyAdd(2, static_cast<std::uint32_t>(mantissa));
    whole.MultiplyPowerOf5(places);
    bool rest = false;
    if (binary + places >= 0)
        whole.ShiftLeft(binary + places);
    else
        rest = whole.ShiftRight(-(binary + places));
    std::string reversed;
    while (!whole.IsZero()) {
        std::uint32_t chunk = whole.DivideSmall(1000000000);
        for (int i = 0; i < 9; ++i, chunk /= 10)
            reversed += static_cast<char>('0' + chunk % 10);
    }
    while (!reversed.empty() && reversed.back() == '0')
        reversed.pop_back();
    Expansion e;
    e.point = static_cast<int>(reversed.size()) - places;
    e.digits.assign(reversed.rbegin(), reversed.rend());
    if (rest) {
        e.digits.append(static_cast<std::size_t>(std::max(0, e.point + places) -
                                                 static_cast<int>(e.digits.size())),
                        '0');
        e.digits += '1';
    }
    return e;
}

// Places enough that the expansion has 20 digits or more.
int PlacesFor20Digits(SoftExtended x) {
    std::uint64_t mantissa = x.Mantissa();
    const int field = x.ExponentField();
    if (field == 0)
        mantissa &= ~kIntegerBit;
    const int bits = 64 - std::countl_zero(mantissa) + (field == 0 ? 1 : field) - kBias - 63;
    return std::max(0, 21 - (((bits - 1) * 78913) >> 18)); // 78913 / 2^18 = log10 2
}

// The first `keep` digits (padded with zeros), rounded to nearest with ties to even by what
// follows them; true when the rounding carried into one digit more ("999" to "1000").
bool RoundDigits(const std::string& digits, int keep, std::string& kept) {
    const auto n = static_cast<int>(digits.size());
    if (keep >= n) {
        kept = digits + std::string(static_cast<std::size_t>(keep - n), '0');
        return false;
    }
    kept = keep > 0 ? digits.substr(0, static_cast<std::size_t>(keep)) : std::string();
    const char next = keep >= 0 ? digits[static_cast<std::size_t>(keep)] : '0';
    const bool beyond =
        digits.find_first_not_of('0', static_cast<std::size_t>(keep + 1)) != std::string::npos;
    const bool odd = !kept.empty() && ((kept.back() - '0') & 1) != 0;
    const bool up = next > '5' || (next == '5' && (beyond || odd));
    if (!up)
        return false;
    int i = keep - 1;
    for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
        kept[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
        ++kept[static_cast<std::size_t>(i)];
        return false;
    }
    kept.insert(kept.begin(), '1');
    return true;
}

// What the C library writes for an infinity or a NaN, sign aside.
const char* NonFinite(SoftExtended x) {
    return x.IsInf() ? "inf" : "nan";
}

} // namespace

int WriteScientific18(SoftExtended x, char* buffer, std::size_t size) {
    const char* sign = x.Negative() ? "-" : "";
    if (x.IsNaN() || x.IsInf())
        return std::snprintf(buffer, size, "%s%s", sign, NonFinite(x));
    std::string digits = "000000000000000000";
    int exponent = 0;
    const Expansion e = x.IsZero() ? Expansion{} : Expand(x, PlacesFor20Digits(x));
    if (!e.digits.empty()) {
        exponent = e.point - 1;
        if (RoundDigits(e.digits, 18, digits)) {
            digits.pop_back();
            ++exponent;
        }
    }
    return std::snprintf(buffer, size, "%s%c.%se%c%02d", sign, digits[0], digits.c_str() + 1,
                         exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
}

std::string SignedFixedText(SoftExtended x, int decimals, std::string_view point) {
    std::string text(1, x.Negative() ? '-' : '+');
    if (x.IsNaN() || x.IsInf())
        return text + NonFinite(x);
    // The value x 10^decimals, rounded to a whole number.
    std::string units;
    if (!x.IsZero()) {
        const Expansion e = Expand(x, decimals + 1);
        RoundDigits(e.digits, e.point + decimals, units);
    }
    const auto places = static_cast<std::size_t>(decimals);
    if (units.size() <= places)
        units.insert(0, places + 1 - units.size(), '0');
    text.append(units, 0, units.size() - places);
    if (decimals > 0)
        text.append(point).append(units, units.size() - places, places);
    return text;
}

} // namespace morrick::soft
