// The x87 extended real in software, for targets whose long double is another type (binary128
// in WebAssembly, plain double elsewhere): a 64-bit mantissa with an explicit integer bit, a
// 15-bit biased exponent and a sign, held as the x87 stores them. The arithmetic rounds as the x87
// does with precision control at 64 bits and rounding to nearest even: sums, differences,
// products, quotients and square roots are correctly rounded, denormal results included,
// overflow gives an infinity and an invalid operation the x87's default NaN. (__builtin_bit_cast
// rather than std::bit_cast, which older C++ libraries, emscripten's among them, lack.)
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace morrick {

class SoftExtended;

namespace soft {

using U128 = unsigned __int128;

inline constexpr int kBias = 16383;
inline constexpr int kTopExponent = 0x7FFF;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

constexpr int LeadingZeros(U128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// (high x 2^64 + low) / divisor and its remainder, for a divisor with its top bit set and high
// below it, so that the quotient fits in 64 bits: two steps of 32-bit digits, with 64-bit
// divisions only (Hacker's Delight, divlu), which a 32-bit or WebAssembly target does fast.
constexpr std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                   std::uint64_t& rest) {
    constexpr std::uint64_t b = std::uint64_t{1} << 32;
    const std::uint64_t d1 = divisor >> 32;
    const std::uint64_t d0 = divisor & 0xFFFFFFFF;
    const auto digit = [&](std::uint64_t top, std::uint64_t next) {
        std::uint64_t q = top / d1;
        std::uint64_t r = top - q * d1;
        while (q >= b || q * d0 > b * r + next) {
            --q;
            r += d1;
            if (r >= b)
                break;
        }
        return q;
    };
    const std::uint64_t q1 = digit(high, low >> 32);
    const std::uint64_t middle = high * b + (low >> 32) - q1 * divisor;
    const std::uint64_t q0 = digit(middle, low & 0xFFFFFFFF);
    rest = middle * b + (low & 0xFFFFFFFF) - q0 * divisor;
    return q1 * b + q0;
}

} // namespace soft

class SoftExtended {
public:
    constexpr SoftExtended() = default;
    template <std::integral T> constexpr SoftExtended(T value) {
        if constexpr (std::is_signed_v<T>) {
            const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
            *this = FromUnsigned(magnitude, value < 0);
        } else {
            *this = FromUnsigned(value, false);
        }
    }
    constexpr SoftExtended(double value) { *this = FromDouble(value); }
    constexpr SoftExtended(float value) : SoftExtended(static_cast<double>(value)) {}
#if __LDBL_MANT_DIG__ == 64
    // Where the hardware has the type, the same value bit for bit.
    SoftExtended(long double value) {
        std::memcpy(&mantissa_, &value, sizeof mantissa_);
        std::memcpy(&signExponent_, reinterpret_cast<const char*>(&value) + 8,
                    sizeof signExponent_);
    }
    explicit operator long double() const {
        long double value = 0;
        std::memcpy(&value, &mantissa_, sizeof mantissa_);
        std::memcpy(reinterpret_cast<char*>(&value) + 8, &signExponent_, sizeof signExponent_);
        return value;
    }
#elif __LDBL_MANT_DIG__ == 113
    // Where long double is IEEE binary128 (WebAssembly's): rounded once to the 64-bit mantissa
    // (both have the same exponent range), and back exactly, since binary128 holds every value.
    SoftExtended(long double value) {
        std::uint64_t half[2];
        std::memcpy(half, &value, sizeof half);
        *this = FromQuad(half[1], half[0]);
    }
    explicit operator long double() const {
        const std::array<std::uint64_t, 2> quad = ToQuad();
        const std::uint64_t half[2] = {quad[1], quad[0]};
        long double value = 0;
        std::memcpy(&value, half, sizeof half);
        return value;
    }
#endif
    // A binary128 pattern (its high and low 64 bits) rounded to nearest even, and this value as
    // one, exactly.
    static constexpr SoftExtended FromQuad(std::uint64_t high, std::uint64_t low) {
        const bool negative = (high >> 63) != 0;
        int e = static_cast<int>((high >> 48) & 0x7FFF);
        const soft::U128 fraction = (soft::U128(high & 0xFFFFFFFFFFFF) << 64) | low;
        if (e == soft::kTopExponent)
            return fraction == 0 ? Infinity(negative)
                                 : FromBits(soft::kIntegerBit | soft::kQuietBit |
                                                static_cast<std::uint64_t>(fraction >> 49),
                                            static_cast<std::uint16_t>(Sign(negative) | e));
        const soft::U128 significand = e != 0 ? (soft::U128(1) << 112) | fraction : fraction;
        std::uint64_t m = static_cast<std::uint64_t>(significand >> 49);
        const std::uint64_t rest = static_cast<std::uint64_t>(significand) & ((1ULL << 49) - 1);
        if (rest > (1ULL << 48) || (rest == (1ULL << 48) && (m & 1) != 0))
            ++m;
        if (e != 0 && m == 0) { // the mantissa carried out of its 64 bits
            m = soft::kIntegerBit;
            if (++e == soft::kTopExponent)
                return Infinity(negative);
        } else if (e == 0 && m == soft::kIntegerBit) {
            e = 1; // a denormal rounded up to the smallest normal
        }
        return FromBits(m, static_cast<std::uint16_t>(Sign(negative) | e));
    }
    constexpr std::array<std::uint64_t, 2> ToQuad() const {
        const std::uint64_t sign = Negative() ? 1ULL << 63 : 0;
        if (IsNaN())
            return {sign | (0x7FFFULL << 48) | (1ULL << 47), 0};
        if (IsInf())
            return {sign | (0x7FFFULL << 48), 0};
        // A pseudo-denormal is the normal of exponent 1; a denormal stays one.
        const bool integer = (mantissa_ & soft::kIntegerBit) != 0;
        const std::uint64_t e = ExponentField() == 0 && integer ? 1 : ExponentField();
        const soft::U128 fraction = soft::U128(mantissa_ & ~soft::kIntegerBit) << 49;
        const std::uint64_t top = e == 0 && !integer ? 0 : e;
        return {sign | (top << 48) | static_cast<std::uint64_t>(fraction >> 64),
                static_cast<std::uint64_t>(fraction)};
    }

    // The value a stored pattern holds: the mantissa (integer bit included) and the sign with the
    // biased exponent, as the x87 keeps them in memory.
    static constexpr SoftExtended FromBits(std::uint64_t mantissa, std::uint16_t signExponent) {
        SoftExtended x;
        x.mantissa_ = mantissa;
        x.signExponent_ = signExponent;
        return x;
    }
    constexpr std::uint64_t Mantissa() const {
        return mantissa_;
    }
    constexpr std::uint16_t SignExponent() const {
        return signExponent_;
    }
    constexpr int ExponentField() const {
        return signExponent_ & soft::kTopExponent;
    }
    constexpr bool Negative() const {
        return (signExponent_ & 0x8000) != 0;
    }

    // A NaN, or a pattern the x87 refuses as an operand (an unnormal, a pseudo-NaN or a
    // pseudo-infinity), which it treats as an invalid operation.
    constexpr bool IsNaN() const {
        const int e = ExponentField();
        if (e == soft::kTopExponent)
            return mantissa_ != soft::kIntegerBit;
        return e != 0 && (mantissa_ & soft::kIntegerBit) == 0;
    }
    constexpr bool IsInf() const {
        return ExponentField() == soft::kTopExponent && mantissa_ == soft::kIntegerBit;
    }
    constexpr bool IsZero() const {
        return ExponentField() == 0 && mantissa_ == 0;
    }

    static constexpr SoftExtended Infinity(bool negative) {
        return FromBits(soft::kIntegerBit, static_cast<std::uint16_t>(Sign(negative) | 0x7FFF));
    }
    // The x87's default NaN ("real indefinite"), the result of an invalid operation.
    static constexpr SoftExtended Indefinite() {
        return FromBits(soft::kIntegerBit | soft::kQuietBit, 0xFFFF);
    }
    static constexpr SoftExtended Zero(bool negative) {
        return FromBits(0, Sign(negative));
    }

    explicit constexpr operator double() const {
        return ToDouble();
    }
    explicit constexpr operator float() const {
        return ToFloat();
    }
    explicit constexpr operator bool() const {
        return !IsZero();
    }
    // Towards zero, as a C++ conversion truncates.
    template <std::integral T>
    requires(!std::same_as<T, bool>) explicit constexpr operator T() const {
        const std::uint64_t whole = TruncatedMagnitude();
        return Negative() ? static_cast<T>(0 - whole) : static_cast<T>(whole);
    }

    constexpr SoftExtended operator-() const {
        return FromBits(mantissa_, static_cast<std::uint16_t>(signExponent_ ^ 0x8000));
    }
    constexpr SoftExtended operator+() const {
        return *this;
    }

    friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) {
        return Add(a, b);
    }
    friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
        // A NaN keeps its sign through a subtraction.
        return a.IsNaN() || b.IsNaN() ? PropagateNaN(a, b) : Add(a, -b);
    }
    friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
        return Multiply(a, b);
    }
    friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) {
        return Divide(a, b);
    }
    constexpr SoftExtended& operator+=(SoftExtended b) {
        return *this = *this + b;
    }
    constexpr SoftExtended& operator-=(SoftExtended b) {
        return *this = *this - b;
    }
    constexpr SoftExtended& operator*=(SoftExtended b) {
        return *this = *this * b;
    }
    constexpr SoftExtended& operator/=(SoftExtended b) {
        return *this = *this / b;
    }

    friend constexpr bool operator==(SoftExtended a, SoftExtended b) {
        return Compare(a, b) == 0;
    }
    friend constexpr bool operator<(SoftExtended a, SoftExtended b) {
        return Compare(a, b) == -1;
    }
    friend constexpr bool operator>(SoftExtended a, SoftExtended b) {
        return Compare(b, a) == -1;
    }
    friend constexpr bool operator<=(SoftExtended a, SoftExtended b) {
        const int c = Compare(a, b);
        return c == -1 || c == 0;
    }
    friend constexpr bool operator>=(SoftExtended a, SoftExtended b) {
        return b <= a;
    }

    // Rounds sign x significand x 2^(biased - 16383 - 127) to the type, the significand's top bit
    // set (or the significand zero), sticky telling whether anything nonzero lies below it.
    static constexpr SoftExtended Round(bool negative, int biased, soft::U128 significand,
                                        bool sticky);

    static constexpr SoftExtended Add(SoftExtended a, SoftExtended b);
    static constexpr SoftExtended Multiply(SoftExtended a, SoftExtended b);
    static constexpr SoftExtended Divide(SoftExtended a, SoftExtended b);
    static SoftExtended Sqrt(SoftExtended x);
    static SoftExtended Hypot(SoftExtended x, SoftExtended y);
    // std::round's rule: to the nearest whole number, halves away from zero.
    static constexpr SoftExtended RoundHalfAway(SoftExtended x);
    static constexpr SoftExtended Truncate(SoftExtended x);
    // -1 for a < b, 0 for a == b, 1 for a > b, 2 for unordered.
    static constexpr int Compare(SoftExtended a, SoftExtended b);
    // The NaN the x87 delivers for an operation with a NaN operand.
    static constexpr SoftExtended PropagateNaN(SoftExtended a, SoftExtended b);

private:
    static constexpr std::uint16_t Sign(bool negative) {
        return negative ? 0x8000 : 0;
    }
    static constexpr SoftExtended FromUnsigned(std::uint64_t magnitude, bool negative);
    static constexpr SoftExtended FromDouble(double value);
    constexpr double ToDouble() const;
    constexpr float ToFloat() const;
    // The magnitude with its fraction dropped, for finite values below 2^64.
    constexpr std::uint64_t TruncatedMagnitude() const;
    // The finite value as mantissa x 2^(biased - 16383 - 63), the mantissa's top bit set: a
    // denormal's biased exponent is below 1.
    constexpr void Normalized(std::uint64_t& mantissa, int& biased) const;
    // Rounds the magnitude to a binary real of `digits` significant bits and the given bias;
    // the bits of the result but its sign.
    constexpr std::uint64_t NarrowMagnitude(int digits, int bias, int topExponent) const;
    constexpr std::uint64_t NarrowNaN(int fractionBits) const;

    std::uint64_t mantissa_ = 0;
    std::uint16_t signExponent_ = 0;
};

// ---- rounding and the basic operations

constexpr SoftExtended SoftExtended::Round(bool negative, int biased, soft::U128 significand,
                                           bool sticky) {
    using soft::U128;
    if (biased < 1) { // denormal: to the scale of the smallest exponent first
        const int shift = 1 - biased;
        if (shift >= 128) {
            sticky = sticky || significand != 0;
            significand = 0;
        } else {
            sticky = sticky || (significand & ((U128(1) << shift) - 1)) != 0;
            significand >>= shift;
        }
        biased = 0;
    }
    auto mantissa = static_cast<std::uint64_t>(significand >> 64);
    const auto rest = static_cast<std::uint64_t>(significand);
    const bool up =
        rest > soft::kIntegerBit || (rest == soft::kIntegerBit && (sticky || (mantissa & 1) != 0));
    if (up && ++mantissa == 0) {
        mantissa = soft::kIntegerBit;
        ++biased;
    }
    if (biased == 0 && (mantissa & soft::kIntegerBit) != 0)
        biased = 1; // rounded up to the smallest normal
    if (biased >= soft::kTopExponent)
        return Infinity(negative);
    return FromBits(mantissa, static_cast<std::uint16_t>(Sign(negative) | biased));
}

constexpr void SoftExtended::Normalized(std::uint64_t& mantissa, int& biased) const {
    mantissa = mantissa_;
    biased = ExponentField();
    if (biased == 0) {
        const int zeros = std::countl_zero(mantissa);
        mantissa <<= zeros;
        biased = 1 - zeros;
    }
}

constexpr SoftExtended SoftExtended::PropagateNaN(SoftExtended a, SoftExtended b) {
    const auto quiet = [](SoftExtended x) {
        // An operand the x87 cannot read is an invalid operation.
        if (x.ExponentField() != soft::kTopExponent || (x.mantissa_ & soft::kIntegerBit) == 0)
            return Indefinite();
        return FromBits(x.mantissa_ | soft::kQuietBit, x.signExponent_);
    };
    const bool aNaN = a.IsNaN();
    const bool bNaN = b.IsNaN();
    if (aNaN && bNaN) {
        const SoftExtended qa = quiet(a);
        const SoftExtended qb = quiet(b);
        // A quiet NaN before a signalling one, else the one with the larger significand.
        const bool aQuiet = (a.mantissa_ & soft::kQuietBit) != 0;
        if (aQuiet != ((b.mantissa_ & soft::kQuietBit) != 0))
            return aQuiet ? qa : qb;
        if (qa.mantissa_ != qb.mantissa_)
            return qa.mantissa_ > qb.mantissa_ ? qa : qb;
        return qa.Negative() ? qb : qa;
    }
    return quiet(aNaN ? a : b);
}

constexpr SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b) {
    using soft::U128;
    if (a.IsNaN() || b.IsNaN())
        return PropagateNaN(a, b);
    if (a.IsInf() || b.IsInf()) {
        if (a.IsInf() && b.IsInf() && a.Negative() != b.Negative())
            return Indefinite();
        return a.IsInf() ? a : b;
    }
    const auto key = [](SoftExtended x) {
        return (U128(x.ExponentField() == 0 ? 1 : x.ExponentField()) << 64) | x.mantissa_;
    };
    if (key(a) < key(b))
        std::swap(a, b);
    if (a.mantissa_ == 0) // both zero
        return Zero(a.Negative() && b.Negative());
    const int ea = a.ExponentField() == 0 ? 1 : a.ExponentField();
    const int eb = b.ExponentField() == 0 ? 1 : b.ExponentField();
    const int apart = ea - eb;
    const U128 big = U128(a.mantissa_) << 63;
    U128 small = U128(b.mantissa_) << 63;
    if (apart >= 127) {
        small = small != 0 ? 1 : 0;
    } else if (apart > 0) {
        const bool lost = (small & ((U128(1) << apart) - 1)) != 0;
        small = (small >> apart) | (lost ? 1 : 0);
    }
    const U128 sum = a.Negative() == b.Negative() ? big + small : big - small;
    if (sum == 0)
        return Zero(false);
    const int zeros = soft::LeadingZeros(sum);
    return Round(a.Negative(), ea + 1 - zeros, sum << zeros, false);
}

constexpr SoftExtended SoftExtended::Multiply(SoftExtended a, SoftExtended b) {
    using soft::U128;
    if (a.IsNaN() || b.IsNaN())
        return PropagateNaN(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInf() || b.IsInf())
        return a.IsZero() || b.IsZero() ? Indefinite() : Infinity(negative);
    if (a.IsZero() || b.IsZero())
        return Zero(negative);
    std::uint64_t ma = 0, mb = 0;
    int ea = 0, eb = 0;
    a.Normalized(ma, ea);
    b.Normalized(mb, eb);
    const U128 product = U128(ma) * mb;
    const int zeros = soft::LeadingZeros(product);
    return Round(negative, ea + eb - soft::kBias + 1 - zeros, product << zeros, false);
}

constexpr SoftExtended SoftExtended::Divide(SoftExtended a, SoftExtended b) {
    using soft::U128;
    if (a.IsNaN() || b.IsNaN())
        return PropagateNaN(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInf())
        return b.IsInf() ? Indefinite() : Infinity(negative);
    if (b.IsInf())
        return Zero(negative);
    if (b.IsZero())
        return a.IsZero() ? Indefinite() : Infinity(negative);
    if (a.IsZero())
        return Zero(negative);
    std::uint64_t ma = 0, mb = 0;
    int ea = 0, eb = 0;
    a.Normalized(ma, ea);
    b.Normalized(mb, eb);
    // 65 quotient bits and then two more, the rest's being nonzero sticky.
    const bool top = ma >= mb;
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = soft::DivideWide(top ? ma - mb : ma, 0, mb, remainder);
    U128 rest = U128(remainder) << 2;
    unsigned more = 0;
    for (; rest >= mb; ++more)
        rest -= mb;
    const U128 bits = (((U128(top ? 1 : 0) << 64) | quotient) << 2) | more;
    const bool sticky = rest != 0;
    const int zeros = soft::LeadingZeros(bits);
    return Round(negative, ea - eb + soft::kBias + 61 - zeros, bits << zeros, sticky);
}

constexpr int SoftExtended::Compare(SoftExtended a, SoftExtended b) {
    using soft::U128;
    if (a.IsNaN() || b.IsNaN())
        return 2;
    if (a.IsZero() && b.IsZero())
        return 0;
    const auto magnitude = [](SoftExtended x) {
        return (U128(x.ExponentField() == 0 ? 1 : x.ExponentField()) << 64) | x.mantissa_;
    };
    const auto signedOrder = [](bool negative, U128 x, U128 y) {
        const int order = x < y ? -1 : x > y ? 1 : 0;
        return negative ? -order : order;
    };
    if (a.Negative() != b.Negative())
        return a.Negative() ? -1 : 1;
    return signedOrder(a.Negative(), magnitude(a), magnitude(b));
}

// ---- conversions

constexpr SoftExtended SoftExtended::FromUnsigned(std::uint64_t magnitude, bool negative) {
    if (magnitude == 0)
        return Zero(false);
    const int zeros = std::countl_zero(magnitude);
    return FromBits(magnitude << zeros,
                    static_cast<std::uint16_t>(Sign(negative) | (soft::kBias + 63 - zeros)));
}

constexpr SoftExtended SoftExtended::FromDouble(double value) {
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) { // an infinity, or a NaN (quietened as the x87 loads it)
        if (fraction == 0)
            return Infinity(negative);
        return FromBits(soft::kIntegerBit | soft::kQuietBit | (fraction << 11),
                        static_cast<std::uint16_t>(Sign(negative) | 0x7FFF));
    }
    if (biased == 0) {
        if (fraction == 0)
            return Zero(negative);
        const int zeros = std::countl_zero(fraction);
        return FromBits(fraction << zeros,
                        static_cast<std::uint16_t>(Sign(negative) | (soft::kBias - 1011 - zeros)));
    }
    return FromBits(soft::kIntegerBit | (fraction << 11),
                    static_cast<std::uint16_t>(Sign(negative) | (biased - 1023 + soft::kBias)));
}

constexpr std::uint64_t SoftExtended::NarrowMagnitude(int digits, int bias, int topExponent) const {
    std::uint64_t mantissa = 0;
    int biased = 0;
    Normalized(mantissa, biased);
    const int exponent = biased - soft::kBias + bias; // the narrow type's biased exponent
    if (exponent >= topExponent)
        return static_cast<std::uint64_t>(topExponent) << (digits - 1);
    const int shift = 64 - digits + (exponent < 1 ? 1 - exponent : 0);
    if (shift > 64)
        return 0; // below half the smallest denormal
    const soft::U128 wide = mantissa;
    auto kept = static_cast<std::uint64_t>(wide >> shift);
    const auto rest = static_cast<std::uint64_t>(wide & ((soft::U128(1) << shift) - 1));
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    // The integer bit lands in the exponent field: a carry to the next power of two, or a
    // denormal rounded up to the smallest normal, comes out right.
    const std::uint64_t field = exponent < 1 ? 0 : static_cast<std::uint64_t>(exponent - 1);
    const std::uint64_t result = (field << (digits - 1)) + kept;
    if ((result >> (digits - 1)) >= static_cast<std::uint64_t>(topExponent))
        return static_cast<std::uint64_t>(topExponent) << (digits - 1);
    return result;
}

constexpr std::uint64_t SoftExtended::NarrowNaN(int fractionBits) const {
    const std::uint64_t fraction = (mantissa_ | soft::kQuietBit) & ~soft::kIntegerBit;
    if (ExponentField() != soft::kTopExponent || (mantissa_ & soft::kIntegerBit) == 0)
        return std::uint64_t{1} << (fractionBits - 1); // the default NaN, sign aside
    return fraction >> (63 - fractionBits);
}

constexpr double SoftExtended::ToDouble() const {
    const std::uint64_t sign = Negative() ? std::uint64_t{1} << 63 : 0;
    if (IsNaN()) {
        const bool indefinite =
            ExponentField() != soft::kTopExponent || (mantissa_ & soft::kIntegerBit) == 0;
        return __builtin_bit_cast(double, (indefinite ? std::uint64_t{1} << 63 : sign) |
                                              (std::uint64_t{0x7FF} << 52) | NarrowNaN(52));
    }
    if (IsInf())
        return __builtin_bit_cast(double, sign | (std::uint64_t{0x7FF} << 52));
    if (IsZero())
        return __builtin_bit_cast(double, sign);
    return __builtin_bit_cast(double, sign | NarrowMagnitude(53, 1023, 0x7FF));
}

constexpr float SoftExtended::ToFloat() const {
    const std::uint32_t sign = Negative() ? std::uint32_t{1} << 31 : 0;
    if (IsNaN()) {
        const bool indefinite =
            ExponentField() != soft::kTopExponent || (mantissa_ & soft::kIntegerBit) == 0;
        return __builtin_bit_cast(float, (indefinite ? std::uint32_t{1} << 31 : sign) |
                                             (std::uint32_t{0xFF} << 23) |
                                             static_cast<std::uint32_t>(NarrowNaN(23)));
    }
    if (IsInf())
        return __builtin_bit_cast(float, sign | (std::uint32_t{0xFF} << 23));
    if (IsZero())
        return __builtin_bit_cast(float, sign);
    return __builtin_bit_cast(float,
                              sign | static_cast<std::uint32_t>(NarrowMagnitude(24, 127, 0xFF)));
}

constexpr std::uint64_t SoftExtended::TruncatedMagnitude() const {
    const int exponent = ExponentField() - soft::kBias; // of the integer bit
    if (IsNaN() || IsInf() || exponent > 63)
        return soft::kIntegerBit; // out of range: the x87's integer indefinite
    if (exponent < 0)
        return 0;
    return mantissa_ >> (63 - exponent);
}

// ---- whole numbers

constexpr SoftExtended SoftExtended::Truncate(SoftExtended x) {
    const int exponent = x.ExponentField() - soft::kBias;
    if (x.IsNaN() || x.IsInf() || exponent >= 63)
        return x.IsNaN() ? PropagateNaN(x, x) : x;
    if (exponent < 0)
        return Zero(x.Negative());
    const std::uint64_t fraction = (std::uint64_t{1} << (63 - exponent)) - 1;
    return FromBits(x.mantissa_ & ~fraction, x.signExponent_);
}

constexpr SoftExtended SoftExtended::RoundHalfAway(SoftExtended x) {
    const int exponent = x.ExponentField() - soft::kBias;
    if (x.IsNaN() || x.IsInf() || exponent >= 63)
        return x.IsNaN() ? PropagateNaN(x, x) : x;
    if (exponent < -1 || x.IsZero())
        return Zero(x.Negative());
    if (exponent == -1) // from a half up to one
        return x.Negative() ? -SoftExtended(1) : SoftExtended(1);
    const int fractionBits = 63 - exponent;
    const std::uint64_t half = std::uint64_t{1} << (fractionBits - 1);
    const std::uint64_t whole = x.mantissa_ & ~((half << 1) - 1);
    if ((x.mantissa_ & ((half << 1) - 1)) < half)
        return FromBits(whole, x.signExponent_);
    const std::uint64_t up = whole + (half << 1);
    if (up == 0) // carried past the top bit
        return FromBits(soft::kIntegerBit, static_cast<std::uint16_t>(x.signExponent_ + 1));
    return FromBits(up, x.signExponent_);
}

// ---- square root and hypotenuse

namespace soft {

// The integer square root of n, 2^126 <= n < 2^128, and whether the exact root is nearer the
// next integer up.
inline std::uint64_t RoundedRoot(U128 n, bool& up) {
    auto root = static_cast<std::uint64_t>(
        std::fmin(std::sqrt(static_cast<double>(n)), 18446744073709549568.0));
    root = static_cast<std::uint64_t>((root + n / root) >> 1); // one Newton step
    while (U128(root) * root > n)
        --root;
    while (root != UINT64_MAX && U128(root + 1) * (root + 1) <= n)
        ++root;
    // sqrt(n) >= root + 1/2 exactly when n - root^2 > root (a tie cannot happen).
    up = n - U128(root) * root > root;
    return root;
}

} // namespace soft

inline SoftExtended SoftExtended::Sqrt(SoftExtended x) {
    if (x.IsNaN())
        return PropagateNaN(x, x);
    if (x.IsZero())
        return x;
    if (x.Negative())
        return Indefinite();
    if (x.IsInf())
        return x;
    std::uint64_t mantissa = 0;
    int biased = 0;
    x.Normalized(mantissa, biased);
    // x = mantissa x 2^power; the root of mantissa x 2^shift (63 or 64, power - shift even).
    const int power = biased - soft::kBias - 63;
    const int shift = (power - 63) % 2 == 0 ? 63 : 64;
    bool up = false;
    std::uint64_t root = soft::RoundedRoot(soft::U128(mantissa) << shift, up);
    int exponent = (power - shift) / 2 + soft::kBias + 63;
    if (up && ++root == 0) {
        root = soft::kIntegerBit;
        ++exponent;
    }
    return FromBits(root, static_cast<std::uint16_t>(exponent));
}

namespace soft {

// hypot of ax >= ay >= 0 where squaring neither overflows nor underflows: the root of the sum of
// squares, corrected by the error of the squares, as the C library computes it.
inline SoftExtended HypotKernel(SoftExtended ax, SoftExtended ay) {
    SoftExtended h = SoftExtended::Sqrt(ax * ax + ay * ay);
    SoftExtended t1, t2;
    if (h <= ay + ay) {
        const SoftExtended delta = h - ay;
        t1 = ax * (delta + delta - ax);
        t2 = (delta - (ax - ay + (ax - ay))) * delta;
    } else {
        const SoftExtended delta = h - ax;
        t1 = (delta + delta) * (ax - (ay + ay));
        t2 = (delta * SoftExtended(4) - ay) * ay + delta * delta;
    }
    return h - (t1 + t2) / (h + h);
}

} // namespace soft

inline SoftExtended SoftExtended::Hypot(SoftExtended x, SoftExtended y) {
    const auto signaling = [](SoftExtended v) {
        return v.IsNaN() && (v.mantissa_ & soft::kQuietBit) == 0;
    };
    if (x.IsNaN() || y.IsNaN() || x.IsInf() || y.IsInf()) {
        if ((x.IsInf() || y.IsInf()) && !signaling(x) && !signaling(y))
            return Infinity(false);
        return x + y;
    }
    x = FromBits(x.mantissa_, x.signExponent_ & 0x7FFF);
    y = FromBits(y.mantissa_, y.signExponent_ & 0x7FFF);
    const SoftExtended ax = x < y ? y : x;
    const SoftExtended ay = x < y ? x : y;
    const SoftExtended large = FromBits(0xB504F333F9DE6484, 0x5FFE); // sqrt(2) x 2^8191
    const SoftExtended tiny = FromBits(soft::kIntegerBit, 0x2000);   // 2^-8191
    const SoftExtended epsilon = FromBits(soft::kIntegerBit, soft::kBias - 65);
    const SoftExtended down = FromBits(soft::kIntegerBit, soft::kBias - 8254);
    const SoftExtended up = FromBits(soft::kIntegerBit, soft::kBias + 8254);
    if (ax > large) {
        if (ax * epsilon >= ay)
            return ax + ay;
        return soft::HypotKernel(ax * down, ay * down) * up;
    }
    if (tiny > ay) {
        if (ax >= ay * FromBits(soft::kIntegerBit, soft::kBias + 65))
            return ax + ay;
        return soft::HypotKernel(ax * up, ay * up) * down;
    }
    if (ax * epsilon >= ay)
        return ax + ay;
    return soft::HypotKernel(ax, ay);
}

} // namespace morrick

// The math functions the calculation calls on its extended values, beside the standard ones for
// the built-in types, so that a call reads the same whichever type Extended is.
namespace std {

constexpr morrick::SoftExtended fabs(morrick::SoftExtended x) {
    return morrick::SoftExtended::FromBits(x.Mantissa(), x.SignExponent() & 0x7FFF);
}
inline morrick::SoftExtended sqrt(morrick::SoftExtended x) {
    return morrick::SoftExtended::Sqrt(x);
}
inline morrick::SoftExtended hypot(morrick::SoftExtended x, morrick::SoftExtended y) {
    return morrick::SoftExtended::Hypot(x, y);
}
constexpr morrick::SoftExtended round(morrick::SoftExtended x) {
    return morrick::SoftExtended::RoundHalfAway(x);
}
constexpr morrick::SoftExtended trunc(morrick::SoftExtended x) {
    return morrick::SoftExtended::Truncate(x);
}
constexpr bool isnan(morrick::SoftExtended x) {
    return x.IsNaN();
}
constexpr bool isinf(morrick::SoftExtended x) {
    return x.IsInf();
}
constexpr bool isfinite(morrick::SoftExtended x) {
    return !x.IsNaN() && !x.IsInf();
}
constexpr bool signbit(morrick::SoftExtended x) {
    return x.Negative();
}

template <> class numeric_limits<morrick::SoftExtended> {
    using T = morrick::SoftExtended;

public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr bool is_iec559 = true;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent10 = 4932;
    static constexpr float_round_style round_style = round_to_nearest;
    static constexpr T min() { return T::FromBits(morrick::soft::kIntegerBit, 1); }
    static constexpr T max() { return T::FromBits(~std::uint64_t{0}, 0x7FFE); }
    static constexpr T lowest() { return -max(); }
    static constexpr T epsilon() { return T::FromBits(morrick::soft::kIntegerBit, 0x3FFF - 63); }
    static constexpr T round_error() { return T(0.5); }
    static constexpr T infinity() { return T::Infinity(false); }
    static constexpr T quiet_NaN() {
        return T::FromBits(morrick::soft::kIntegerBit | morrick::soft::kQuietBit, 0x7FFF);
    }
    static constexpr T signaling_NaN() {
        return T::FromBits(morrick::soft::kIntegerBit | (morrick::soft::kQuietBit >> 1), 0x7FFF);
    }
    static constexpr T denorm_min() { return T::FromBits(1, 0); }
};

} // namespace std
