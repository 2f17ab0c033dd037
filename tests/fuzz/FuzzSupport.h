// Shared by the fuzz targets: a broken property is a finding, reported like a crash so that
// libFuzzer keeps the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace morrick::fuzz {

// Prints the text in a form that shows control bytes and quotes, so a finding can be read.
inline std::string Printable(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 127 || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

[[noreturn]] inline void Broken(const char* property, const std::string& detail) {
    std::fprintf(stderr, "\n*** property broken: %s\n    %s\n", property, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace morrick::fuzz

// FUZZ_REQUIRE(condition, detail): the condition must hold; detail says what was seen.
#define FUZZ_REQUIRE(condition, detail)                                                            \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::morrick::fuzz::Broken(#condition, (detail));                                         \
    } while (0)
