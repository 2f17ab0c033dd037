// What the software extended type's tests share: the x87's stored bits of a hardware value and of
// a software one, a hardware value made from its bits, and the seed and rounds of the random
// cases (MORRICK_SOFT_SEED picks other cases, MORRICK_SOFT_ROUNDS runs N times as many).
#pragma once

#include "ExtendedSoft.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace morrick::test {

struct Bits {
    std::uint64_t mantissa;
    std::uint16_t signExponent;
    bool operator==(const Bits&) const = default;
};

inline Bits Of(long double x) {
    Bits b{};
    std::memcpy(&b.mantissa, &x, 8);
    std::memcpy(&b.signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return b;
}
inline Bits Of(SoftExtended x) {
    return {x.Mantissa(), x.SignExponent()};
}
inline long double Hard(std::uint64_t mantissa, std::uint16_t signExponent) {
    long double x = 0;
    std::memcpy(&x, &mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &signExponent, 2);
    return x;
}

inline std::uint64_t Seed() {
    const char* seed = std::getenv("MORRICK_SOFT_SEED");
    return seed != nullptr ? std::strtoull(seed, nullptr, 0) : 20261218;
}
inline int Rounds() {
    const char* rounds = std::getenv("MORRICK_SOFT_ROUNDS");
    return rounds != nullptr ? std::max(1, std::atoi(rounds)) : 1;
}

} // namespace morrick::test
