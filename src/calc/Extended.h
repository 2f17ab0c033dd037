// Checked arithmetic at x87 extended precision (64-bit mantissa, round to nearest).
//
// The calculation carries intermediates as long double and stores results as double. A division
// by zero, zero divided by zero and an overflow stop the command; underflow, denormals and
// inexact results do not. The checks are explicit so that a fault is reported at exactly the
// operation that raised it, whatever the hardware's exception masks.
#pragma once

#include "Failure.h"

#include <cmath>

namespace morrick {

// Temporary: the web build computes with emscripten's 128-bit long double until it has an
// extended type of its own.
#ifndef __EMSCRIPTEN__
static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the calculation needs 80-bit extended reals (x86 long double)");
#endif

using Extended = long double;

// An extended constant written as a decimal or hexadecimal literal, rounded once to the extended
// type: 25.4_ext, 1E-9_ext, 0x1p-1000_ext. Code outside this file names no other extended literal,
// so that the type can be another one where the hardware has no extended reals.
constexpr Extended operator""_ext(long double value) {
    return value;
}

[[noreturn]] void ThrowFloatFault(const char* message);

// a / b, where a zero divisor is a fault: "Invalid floating point operation" for 0 / 0,
// "Floating point division by zero" otherwise.
inline Extended CheckedDivide(Extended a, Extended b) {
    if (b == 0) [[unlikely]]
        ThrowFloatFault(a == 0 || std::isnan(a) ? kInvalidOperation : kDivisionByZero);
    Extended q = a / b;
    if (std::isinf(q) && !std::isinf(a)) [[unlikely]]
        ThrowFloatFault(kOverflow);
    return q;
}

inline Extended CheckedMultiply(Extended a, Extended b) {
    Extended p = a * b;
    if (std::isinf(p) && !std::isinf(a) && !std::isinf(b)) [[unlikely]]
        ThrowFloatFault(kOverflow);
    return p;
}

// Stores an extended result as a 64-bit real; a value beyond the 64-bit range is an overflow,
// one too small for it becomes the nearest 64-bit value (possibly 0).
inline double StoreDouble(Extended x) {
    double d = static_cast<double>(x);
    if (std::isinf(d) && !std::isinf(x)) [[unlikely]]
        ThrowFloatFault(kOverflow);
    return d;
}

} // namespace morrick
