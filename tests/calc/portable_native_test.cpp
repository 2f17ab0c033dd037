// The web build's stand-ins for library functions, held to the libraries they stand in for
// (natively, where both are there): the shortest text of a real to std::to_chars on random bits
// and awkward values, the terminal columns to libunistring for every code point and for random
// bytes, valid UTF-8 or not.
#include "Portable.h"
#include "Utf8Columns.h"

#include <gtest/gtest.h>

#include <uniwidth.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace morrick {
namespace {

std::string ToChars(double x) {
    std::array<char, 32> text;
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), x);
    EXPECT_EQ(error, std::errc());
    return std::string(text.data(), end);
}

TEST(PortableNative, ShortestTextByPrintfIsStdToChars) {
    std::mt19937_64 rng(20261218);
    for (int n = 0; n < 200000; ++n) {
        double x;
        switch (n % 4) {
        case 0: // any bits
            x = BitCast<double>(rng());
            break;
        case 1: // a few decimal digits at any scale
            x = static_cast<double>(rng() % 100000) * std::pow(10.0, double(int(rng() % 60) - 30));
            break;
        case 2: // whole numbers about the change from fixed to scientific
            x = static_cast<double>(rng() % 1000) * std::pow(10.0, double(rng() % 22));
            break;
        default: // a neighbour of a short decimal
            x = std::nextafter(static_cast<double>(rng() % 1000) / 8, (rng() & 1) ? 1e9 : -1e9);
            break;
        }
        if (std::isnan(x))
            continue;
        ASSERT_EQ(ShortestTextByPrintf(x), ToChars(x)) << std::hexfloat << x;
    }
}

TEST(PortableNative, Utf8ColumnsIsLibunistringsWidth) {
    for (std::uint32_t uc = 0; uc <= 0x1FFFFF; ++uc)
        ASSERT_EQ(compat::CharColumns(uc), uc_width(uc, "UTF-8")) << std::hex << uc;

    // Bytes biased to the lead and continuation bytes where a decoder can go wrong.
    const std::uint8_t awkward[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                    0xC0, 0xC1, 0xC2, 0xCC, 0xDF, 0xE0, 0xE1, 0xE4, 0xED,
                                    0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xF7, 0xF8, 0xFE, 0xFF};
    std::mt19937 rng(20261218);
    for (int n = 0; n < 300000; ++n) {
        std::string bytes;
        const int length = static_cast<int>(rng() % 7);
        for (int k = 0; k < length; ++k)
            bytes += static_cast<char>(rng() % 3 != 0 ? awkward[rng() % sizeof awkward] : rng());
        const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
        ASSERT_EQ(compat::Utf8Columns(s, bytes.size()), u8_width(s, bytes.size(), "UTF-8"))
            << testing::PrintToString(bytes);
    }
}

} // namespace
} // namespace morrick
