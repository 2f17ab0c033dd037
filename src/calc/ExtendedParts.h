// The extended type's parts and texts: what the number texts need to know of how an extended
// value is held (its mantissa and binary exponent), and its conversions from and to decimal
// text. Only this file and Extended's own read the type's layout, so that another extended type
// needs only these rewritten.
#pragma once

#include "Extended.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace morrick {

// A positive normal extended value as mantissa and binary exponent, magnitude = mantissa x
// 2^(binary - 63) with the mantissa's top bit set: 1.5 gives 0xC000000000000000 and 0. False for
// zero, denormals, unnormals, infinities and NaNs. A pseudo-denormal gives true with binary
// -16383, one below the scale the x87 reads it at (CanonicalExtended first where that matters;
// the number texts take nothing that small this way).
inline bool SplitExtended(Extended magnitude, std::uint64_t& mantissa, int& binary) {
    if constexpr (__LDBL_MANT_DIG__ != 64)
        return false; // temporary: another layout than the x87's (the web build's long double)
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &magnitude, sizeof bytes);
    std::uint16_t signExponent;
    std::memcpy(&mantissa, bytes, sizeof mantissa);
    std::memcpy(&signExponent, bytes + 8, sizeof signExponent);
    binary = (signExponent & 0x7FFF) - 16383;
    return (mantissa >> 63) != 0 && (signExponent & 0x7FFF) != 0x7FFF;
}

// A pseudo-denormal (zero exponent field with the integer bit set) never comes out of the
// arithmetic, but a stored pattern can hold one. The x87 reads it with its integer bit, at the
// scale of the smallest normal exponent, while the C library's printing drops that bit and
// prints a smaller number; written with exponent field 1 it is the same number in ordinary form.
// Every other value comes back as it is.
inline Extended CanonicalExtended(Extended x) {
    if constexpr (__LDBL_MANT_DIG__ != 64)
        return x; // temporary: another layout than the x87's (the web build's long double)
    std::uint64_t mantissa;
    std::uint16_t signExponent;
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &x, sizeof bytes);
    std::memcpy(&mantissa, bytes, sizeof mantissa);
    std::memcpy(&signExponent, bytes + 8, sizeof signExponent);
    if ((signExponent & 0x7FFF) == 0 && (mantissa >> 63) != 0) {
        signExponent |= 1;
        std::memcpy(bytes + 8, &signExponent, sizeof signExponent);
        std::memcpy(&x, bytes, sizeof x);
    }
    return x;
}

// The value of a decimal text in the C locale's form ("+12.5e-3"), correctly rounded to the
// extended type under the "C" locale whatever the process locale is: infinite beyond the
// extended range, 0 (with its sign) below it.
Extended ReadCDecimal(const char* text);

// The value in the C library's "%.17Le" form into buffer (size chars, 64 are plenty): 18
// significant digits correctly rounded with ties to even, "1.33333333333333333e+01" for 40/3.
// Returns the length the text has.
int WriteScientific18(Extended x, char* buffer, std::size_t size);

// The value with its sign and the given decimals, correctly rounded as the C library's "%+.*Lf"
// writes it, its point the process locale's: "+0.061" for 0.0605 with 3 decimals, "-12.50" for
// -12.5 with 2.
std::string SignedFixedText(Extended x, int decimals);

} // namespace morrick
