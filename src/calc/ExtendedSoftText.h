// Decimal text in and out of the software extended type, exactly: a text is read correctly
// rounded to the 64-bit mantissa (as the C library's strtold reads it on x86), and a value is
// written from its exact decimal expansion (as the C library's printf writes it). The reading is
// constexpr, so that the type's literals are read with it too.
#pragma once

#include "ExtendedSoft.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morrick::soft {

// An unsigned whole number of up to 44800 bits, room for every decimal text the reading keeps
// and every extended value's exact expansion. Limbs of 32 bits, the lowest first.
class BigNumber {
public:
    static constexpr int kRoom = 1400;

    constexpr bool IsZero() const { return size_ == 0; }
    constexpr int Bits() const {
        return size_ == 0 ? 0 : 32 * (size_ - 1) + 32 - std::countl_zero(limbs_[size_ - 1]);
    }
    // this = this x factor + addend
    constexpr void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (int i = 0; i < size_; ++i) {
            carry += std::uint64_t{limbs_[i]} * factor;
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }
    constexpr void MultiplyPowerOf5(int n) {
        for (; n >= 13; n -= 13)
            MultiplyAdd(1220703125, 0); // 5^13
        std::uint32_t rest = 1;
        for (; n > 0; --n)
            rest *= 5;
        MultiplyAdd(rest, 0);
    }
    constexpr void ShiftLeft(int bits) {
        if (size_ == 0 || bits == 0)
            return;
        const int limbs = bits / 32;
        const int shift = bits % 32;
        limbs_[size_ + limbs] = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            const std::uint64_t v = std::uint64_t{limbs_[i]} << shift;
            limbs_[i + limbs + 1] |= static_cast<std::uint32_t>(v >> 32);
            limbs_[i + limbs] = static_cast<std::uint32_t>(v);
        }
        for (int i = 0; i < limbs; ++i)
            limbs_[i] = 0;
        size_ += limbs + 1;
        Trim();
    }
    // this >>= bits; whether a set bit was shifted out.
    constexpr bool ShiftRight(int bits) {
        const int limbs = bits / 32;
        const int shift = bits % 32;
        bool lost = false;
        for (int i = 0; i < limbs && i < size_; ++i)
            lost = lost || limbs_[i] != 0;
        if (limbs >= size_) {
            size_ = 0;
            return lost;
        }
        if (shift != 0)
            lost = lost || (limbs_[limbs] & ((std::uint32_t{1} << shift) - 1)) != 0;
        for (int i = limbs; i < size_; ++i) {
            const std::uint64_t pair =
                limbs_[i] | (i + 1 < size_ ? std::uint64_t{limbs_[i + 1]} << 32 : 0);
            limbs_[i - limbs] = static_cast<std::uint32_t>(pair >> shift);
        }
        size_ -= limbs;
        Trim();
        return lost;
    }
    constexpr void ShiftRightOne() {
        for (int i = 0; i < size_; ++i)
            limbs_[i] = (limbs_[i] >> 1) | (i + 1 < size_ ? limbs_[i + 1] << 31 : 0);
        Trim();
    }
    constexpr int Compare(const BigNumber& other) const {
        if (size_ != other.size_)
            return size_ < other.size_ ? -1 : 1;
        for (int i = size_ - 1; i >= 0; --i)
            if (limbs_[i] != other.limbs_[i])
                return limbs_[i] < other.limbs_[i] ? -1 : 1;
        return 0;
    }
    // this -= other, other not greater.
    constexpr void Subtract(const BigNumber& other) {
        std::int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            std::int64_t v =
                std::int64_t{limbs_[i]} - borrow - (i < other.size_ ? other.limbs_[i] : 0);
            borrow = v < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(v + (borrow << 32));
        }
        Trim();
    }
    // The top 128 bits, the highest set bit at the top, and whether any bit below them is set.
    constexpr U128 Top128(bool& sticky) const {
        const int bits = Bits();
        U128 top = 0;
        sticky = false;
        for (int i = size_ - 1; i >= 0; --i) {
            const int at = 32 * i; // the limb's lowest bit
            if (at + 32 > bits - 128) {
                const int place = at - (bits - 128);
                if (place >= 0)
                    top |= U128(limbs_[i]) << place;
                else {
                    top |= U128(limbs_[i]) >> -place;
                    sticky = sticky || (limbs_[i] & ((std::uint32_t{1} << -place) - 1)) != 0;
                }
            } else {
                sticky = sticky || limbs_[i] != 0;
            }
        }
        return top;
    }
    // this /= divisor; the remainder.
    constexpr std::uint32_t DivideSmall(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            const std::uint64_t v = (rest << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(v / divisor);
            rest = v % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(rest);
    }

private:
    constexpr void Trim() {
        while (size_ > 0 && limbs_[size_ - 1] == 0)
            --size_;
    }
    std::array<std::uint32_t, kRoom + 2> limbs_{};
    int size_ = 0;
};

// Decimal digits kept of a text: enough that no tie or boundary of the type lies between what is
// kept (with a nonzero digit standing for whatever nonzero follows) and the full text.
inline constexpr int kKeptDigits = 11700;
// Of a hexadecimal text, whose digits are exact in binary, far more than the 66 bits the rounding
// needs.
inline constexpr int kKeptHexDigits = 4300;
// An exponent's digits beyond this many are read as this many: far past the type's range.
inline constexpr long kExponentLimit = 1000000;

// sign x whole x 2^binary, correctly rounded.
constexpr SoftExtended ScaleBinary(bool negative, const BigNumber& whole, long binary) {
    const long top = whole.Bits() + binary;
    if (whole.IsZero() || top < -16500)
        return SoftExtended::Zero(negative);
    if (top > 16400)
        return SoftExtended::Infinity(negative);
    bool sticky = false;
    const U128 significand = whole.Top128(sticky);
    return SoftExtended::Round(negative, static_cast<int>(top) + kBias - 1, significand, sticky);
}

// sign x digits x 10^exponent, where digits < 2^64 and |exponent| <= 27: in 128 bits.
constexpr SoftExtended ScaleDecimalSmall(bool negative, std::uint64_t digits, int exponent) {
    U128 power = 1;
    for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i)
        power *= 5;
    if (exponent >= 0) {
        const U128 whole = U128(digits) * power;
        const int zeros = LeadingZeros(whole);
        return SoftExtended::Round(negative, 128 - zeros + exponent + kBias - 1, whole << zeros,
                                   false);
    }
    const int shift = LeadingZeros(digits);
    const U128 numerator = U128(digits) << shift;
    const U128 quotient = numerator / power;
    const int zeros = LeadingZeros(quotient);
    return SoftExtended::Round(negative, exponent - shift - zeros + kBias + 127, quotient << zeros,
                               numerator % power != 0);
}

// sign x digits x 10^exponent, correctly rounded; `count` is the number of decimal digits.
constexpr SoftExtended ScaleDecimal(bool negative, BigNumber digits, int count, long exponent) {
    if (digits.IsZero() || count + exponent < -4951)
        return SoftExtended::Zero(negative);
    if (count - 1 + exponent > 4932)
        return SoftExtended::Infinity(negative);
    if (exponent >= 0) {
        digits.MultiplyPowerOf5(static_cast<int>(exponent));
        return ScaleBinary(negative, digits, exponent);
    }
    // digits / 5^-exponent, to 66 or 67 quotient bits and a sticky rest.
    BigNumber divisor;
    divisor.MultiplyAdd(1, 1);
    divisor.MultiplyPowerOf5(static_cast<int>(-exponent));
    const int shift = divisor.Bits() - digits.Bits() + 66;
    if (shift >= 0)
        digits.ShiftLeft(shift);
    else
        divisor.ShiftLeft(-shift);
    divisor.ShiftLeft(66);
    U128 quotient = 0;
    for (int bit = 66; bit >= 0; --bit) {
        if (digits.Compare(divisor) >= 0) {
            digits.Subtract(divisor);
            quotient |= U128(1) << bit;
        }
        divisor.ShiftRightOne();
    }
    const int zeros = LeadingZeros(quotient);
    return SoftExtended::Round(negative, static_cast<int>(exponent) - shift - zeros + kBias + 127,
                               quotient << zeros, !digits.IsZero());
}

// The digits of a number text and where its point is, as a whole number and a power.
class DigitReader {
public:
    constexpr void Digit(int digit, bool afterPoint, int base) {
        if (count_ == 0 && digit == 0) { // a leading zero
            if (afterPoint)
                --scale_;
            return;
        }
        if (count_ < (base == 10 ? kKeptDigits : kKeptHexDigits)) {
            chunk_ = chunk_ * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
            chunkFactor_ *= static_cast<std::uint32_t>(base);
            if (++chunkDigits_ == (base == 10 ? 9 : 7))
                Flush();
            ++count_;
            if (small_ < (std::uint64_t{1} << 59))
                small_ =
                    small_ * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            else
                smallFits_ = false;
            if (afterPoint)
                --scale_;
        } else {
            dropped_ = dropped_ || digit != 0;
            if (!afterPoint)
                ++scale_;
        }
    }
    // Digits dropped that were not all zero: one nonzero digit more in their place.
    constexpr void Finish(int base) {
        Flush();
        if (dropped_) {
            whole_.MultiplyAdd(static_cast<std::uint32_t>(base), 1);
            ++count_;
            --scale_;
            smallFits_ = false;
        }
    }
    constexpr void Flush() {
        if (chunkDigits_ > 0)
            whole_.MultiplyAdd(chunkFactor_, chunk_);
        chunk_ = 0;
        chunkFactor_ = 1;
        chunkDigits_ = 0;
    }
    constexpr bool Any() const { return seen_; }
    constexpr void Seen() { seen_ = true; }
    constexpr const BigNumber& Whole() const { return whole_; }
    constexpr int Count() const { return count_; }
    constexpr long Scale() const { return scale_; }
    constexpr bool Small(std::uint64_t& value) const {
        value = small_;
        return smallFits_ && count_ <= 19;
    }

private:
    BigNumber whole_;
    std::uint32_t chunk_ = 0;
    std::uint32_t chunkFactor_ = 1;
    int chunkDigits_ = 0;
    int count_ = 0;
    long scale_ = 0; // the power of the base the digits are scaled by
    bool dropped_ = false;
    bool seen_ = false;
    std::uint64_t small_ = 0;
    bool smallFits_ = true;
};

constexpr bool IsDigitOf(char c, int base) {
    if (c >= '0' && c <= '9')
        return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}
constexpr int DigitValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// An exponent's digits from text[p], with its sign; the position after them in p.
constexpr long ReadExponent(std::string_view text, std::size_t& p) {
    std::size_t q = p + 1;
    bool negative = false;
    if (q < text.size() && (text[q] == '+' || text[q] == '-'))
        negative = text[q++] == '-';
    if (q >= text.size() || !IsDigitOf(text[q], 10))
        return 0; // no exponent after all
    long value = 0;
    for (; q < text.size() && IsDigitOf(text[q], 10); ++q)
        value = value >= kExponentLimit ? kExponentLimit : value * 10 + (text[q] - '0');
    p = q;
    return negative ? -value : value;
}

// The value of a text in the C locale's form: a sign, decimal digits with a point and an
// exponent ("-12.5e-3") or hexadecimal ones ("0x1.8p-3"), "inf" or "nan". Whatever follows the
// number is ignored; a text with no number reads as 0.
constexpr SoftExtended ReadNumber(std::string_view text) {
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || (text[p] >= '\t' && text[p] <= '\r')))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    const auto word = [&](std::string_view w) {
        if (text.size() - p < w.size())
            return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if ((text[p + i] | 0x20) != w[i])
                return false;
        return true;
    };
    if (word("inf"))
        return SoftExtended::Infinity(negative);
    if (word("nan"))
        return SoftExtended::FromBits(kIntegerBit | kQuietBit, negative ? 0xFFFF : 0x7FFF);
    const bool hex =
        word("0x") && p + 2 < text.size() && (IsDigitOf(text[p + 2], 16) || text[p + 2] == '.');
    const int base = hex ? 16 : 10;
    if (hex)
        p += 2;
    DigitReader digits;
    bool afterPoint = false;
    for (; p < text.size(); ++p) {
        if (text[p] == '.' && !afterPoint) {
            afterPoint = true;
        } else if (IsDigitOf(text[p], base)) {
            digits.Seen();
            digits.Digit(DigitValue(text[p]), afterPoint, base);
        } else {
            break;
        }
    }
    if (!digits.Any())
        return SoftExtended::Zero(false);
    digits.Finish(base);
    if (digits.Count() == 0)
        return SoftExtended::Zero(negative);
    long exponent = 0;
    if (p < text.size() && (text[p] | 0x20) == (hex ? 'p' : 'e'))
        exponent = ReadExponent(text, p);
    if (hex)
        return ScaleBinary(negative, digits.Whole(), exponent + 4 * digits.Scale());
    std::uint64_t small = 0;
    const long power = exponent + digits.Scale();
    if (digits.Small(small) && power >= -27 && power <= 27)
        return ScaleDecimalSmall(negative, small, static_cast<int>(power));
    return ScaleDecimal(negative, digits.Whole(), digits.Count(), power);
}

// The literal's value, read once when the program is compiled.
template <char... Chars> consteval SoftExtended Literal() {
    constexpr char text[] = {Chars..., '\0'};
    return ReadNumber(std::string_view(text, sizeof...(Chars)));
}

// The C library's "%.17Le" of the value into buffer (size chars); the length the text has.
int WriteScientific18(SoftExtended x, char* buffer, std::size_t size);

// The C library's "%+.*Lf" of the value with the given decimals and point.
std::string SignedFixedText(SoftExtended x, int decimals, std::string_view point);

} // namespace morrick::soft
