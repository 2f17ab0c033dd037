// The data file readers on any bytes. The input's tail is a script of reader calls
// (ReadFieldLine, SkipLine, ReadRealToken with and without its SkipLine), the rest the file,
// behind a filler that moves it across the file buffer's chunk boundaries. Each call must give
// what a plain model of the line rules gives on the same bytes: a field line of at most 10
// characters, nothing from beyond a Ctrl-Z or the end of the file, ratio numbers as a separate
// decimal reading gives them, and only the specified messages. The same bytes then go through
// the gear set and ratio loaders as "spurlist.txt" and "quickbox.txt" (the ratios also with the
// gearbox settings after them, against a plain model of the words), and the banjo's geometry
// reader as "banjo.txt", against a plain model of that file's rules; a geometry read is saved and
// must read back the same, and saved over the file it came from must give back its bytes.
#include "BanjoFile.h"
#include "DataFile.h"
#include "Failure.h"
#include "FuzzSupport.h"
#include "GearFiles.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using morrick::fuzz::Printable;
using morrick::fuzz::ScratchFolder;

constexpr const char* kInvalidNumber = "Invalid numeric input";

std::string Show(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// [sign] [digits] [. [digits]] [(E|e) [sign] digits], anything but a lone sign.
bool IsNumber(std::string_view t) {
    std::size_t p = 0;
    if (t[0] == '+' || t[0] == '-')
        ++p;
    if (p == t.size())
        return false;
    while (p < t.size() && IsDigit(t[p]))
        ++p;
    if (p < t.size() && t[p] == '.')
        for (++p; p < t.size() && IsDigit(t[p]);)
            ++p;
    if (p < t.size() && (t[p] == 'E' || t[p] == 'e')) {
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-'))
            ++p;
        if (p == t.size() || !IsDigit(t[p]))
            return false;
        while (p < t.size() && IsDigit(t[p]))
            ++p;
    }
    return p == t.size();
}

// What one reader call gives: a text, a number, or a failure's message.
struct Outcome {
    std::string text;
    double number = 0;
    std::optional<std::string> failure;
};

// The line rules on a string: the data is everything before the first Ctrl-Z; a line ends at a CR
// or an LF, and an LF directly after a CR belongs to that line end.
class LineModel {
public:
    explicit LineModel(std::string_view bytes) : data_(bytes.substr(0, bytes.find('\x1A'))) {}

    Outcome ReadFieldLine() {
        if (recorded_)
            return Fail(kInvalidNumber);
        const std::size_t end = LineEnd();
        Outcome o;
        o.text = std::string(data_.substr(pos_, std::min<std::size_t>(end - pos_, 10)));
        pos_ = end;
        SkipLine();
        return o;
    }

    Outcome SkipLine() {
        if (recorded_)
            return Fail(kInvalidNumber);
        const std::size_t end = LineEnd();
        if (end == data_.size())
            pos_ = end;
        else
            pos_ = end + (data_.substr(end, 2) == "\r\n" ? 2 : 1);
        return {};
    }

    Outcome ReadRealToken() {
        Outcome o;
        if (recorded_)
            return o;
        while (pos_ < data_.size() && static_cast<unsigned char>(data_[pos_]) <= 32)
            ++pos_;
        const std::size_t start = pos_;
        while (pos_ < data_.size() && pos_ - start < 64 &&
               static_cast<unsigned char>(data_[pos_]) > 32)
            ++pos_;
        token_ = std::string(data_.substr(start, pos_ - start));
        if (token_.empty())
            return o; // the end of the data
        if (!IsNumber(token_)) {
            recorded_ = true;
            return o;
        }
        if (token_.find_first_of("0123456789") > token_.find_first_of("Ee"))
            return o; // no digits before the exponent, or none at all: 0
        o.number = std::strtod(token_.c_str(), nullptr);
        if (!std::isfinite(o.number))
            o.failure = morrick::kOverflow;
        return o;
    }

    // What is left of the line, up to its line end (not taken), the first 1024 characters.
    std::string Rest() const {
        if (recorded_)
            return {};
        const std::size_t end = LineEnd();
        return std::string(data_.substr(pos_, std::min<std::size_t>(end - pos_, 1024)));
    }

    // The last token ReadRealToken took, for judging a value near the edge of the range.
    const std::string& Token() const { return token_; }

private:
    // Where the current line ends: its CR or LF, or the end of the data.
    std::size_t LineEnd() const {
        return std::min(data_.find_first_of("\r\n", pos_), data_.size());
    }

    Outcome Fail(const char* message) {
        recorded_ = false;
        Outcome o;
        o.failure = message;
        return o;
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    bool recorded_ = false;
    std::string token_;
};

// A number read from the file against the model's: the same double, or one step away on a tie of
// the rounding through extended precision; at the top of the range either side of the edge.
void CompareNumber(const Outcome& real, const Outcome& model, const std::string& token,
                   const std::string& where) {
    const bool atEdge = std::fabs(model.number) == DBL_MAX ||
                        (model.failure && *model.failure == morrick::kOverflow);
    if (atEdge &&
        (real.failure ? *real.failure == morrick::kOverflow : std::fabs(real.number) == DBL_MAX))
        return;
    FUZZ_REQUIRE(real.failure == model.failure,
                 where + ": failure " + real.failure.value_or("none") + ", expected " +
                     model.failure.value_or("none") + " for token " + Printable(token));
    if (real.failure)
        return;
    const double x = real.number;
    const double m = model.number;
    FUZZ_REQUIRE(x == m || x == std::nextafter(m, HUGE_VAL) || x == std::nextafter(m, -HUGE_VAL),
                 where + ": token " + Printable(token) + " read as " + Show(x) + ", expected " +
                     Show(m));
}

template <typename Call> Outcome Run(Call&& call) {
    Outcome o;
    try {
        call(o);
    } catch (const morrick::Failure& failure) {
        o.failure = failure.what();
    }
    return o;
}

enum Op { kReadFieldLine, kSkipLine, kReadRatio, kReadRealToken, kOpCount };

void CheckPrimitives(const std::vector<int>& script, std::string_view bytes) {
    ScratchFolder::Get().Write("data.txt", bytes);
    const auto scope = ScratchFolder::Get().Enter();
    morrick::DataFile file = morrick::OpenForReading("data.txt");
    LineModel model(bytes);

    // The script, then field lines until the data has run out (each one ends at a CR, an LF or
    // the end of the data, so that many calls are always enough).
    std::vector<int> calls = script;
    const std::size_t lines = std::count(bytes.begin(), bytes.end(), '\r') +
                              std::count(bytes.begin(), bytes.end(), '\n') + 2;
    calls.insert(calls.end(), lines, kReadFieldLine);

    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string where = "call " + std::to_string(i + 1);
        Outcome real, expected;
        switch (calls[i]) {
        case kReadFieldLine:
            real = Run([&](Outcome& o) { o.text = morrick::ReadFieldLine(file); });
            expected = model.ReadFieldLine();
            FUZZ_REQUIRE(real.text.size() <= morrick::kFieldWidth,
                         where + ": field line " + Printable(real.text));
            break;
        case kSkipLine:
            real = Run([&](Outcome&) { morrick::SkipLine(file); });
            expected = model.SkipLine();
            break;
        case kReadRatio:
        case kReadRealToken:
            real = Run([&](Outcome& o) { o.number = morrick::ReadRealToken(file); });
            expected = model.ReadRealToken();
            CompareNumber(real, expected, model.Token(), where + " ReadRealToken");
            if (real.failure)
                return;               // the command stops here
            expected.failure.reset(); // at the edge of the range, either outcome is right
            if (calls[i] == kReadRatio) {
                real = Run([&](Outcome&) { morrick::SkipLine(file); });
                expected = model.SkipLine();
            }
            break;
        }
        FUZZ_REQUIRE(real.failure == expected.failure,
                     where + ": failure " + real.failure.value_or("none") + ", expected " +
                         expected.failure.value_or("none"));
        if (real.failure)
            return; // the command stops here
        FUZZ_REQUIRE(real.text == expected.text, where + ": " + Printable(real.text) +
                                                     ", expected " + Printable(expected.text));
    }
    const Outcome last = Run([&](Outcome& o) { o.text = morrick::ReadFieldLine(file); });
    FUZZ_REQUIRE(!last.failure && last.text.empty(), "a field line after the end of the data");
    morrick::Close(file);
}

// The gearbox setting in the rest of a ratio's line: its words (runs of bytes above 32 but 127),
// one space between them, without what is left of an overlong ratio; the first 32 characters,
// less a UTF-8 character cut in two.
std::string ModelGearboxSetting(std::string_view rest) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32 || c == 127; };
    std::vector<std::string> words(1);
    for (char c : rest) {
        if (!blank(c))
            words.back() += c;
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (!rest.empty() && !blank(rest[0]))
        words.erase(words.begin());
    std::string joined;
    for (const std::string& word : words)
        if (!word.empty())
            joined += (joined.empty() ? "" : " ") + word;
    if (joined.size() <= 32)
        return joined;
    const bool split = (static_cast<unsigned char>(joined[32]) & 0xC0) == 0x80;
    joined.resize(32);
    if (split) {
        while (!joined.empty() && (static_cast<unsigned char>(joined.back()) & 0xC0) == 0x80)
            joined.pop_back();
        if (!joined.empty() && static_cast<unsigned char>(joined.back()) >= 0xC0)
            joined.pop_back();
    }
    if (!joined.empty() && joined.back() == ' ')
        joined.pop_back();
    return joined;
}

// The loaders on the same bytes: field lines one by one, and the calculation's ratios.
void CheckLoaders(std::string_view bytes) {
    ScratchFolder::Get().Write(morrick::kGearSetFile, bytes);
    ScratchFolder::Get().Write(morrick::kRatioFile, bytes);
    const auto scope = ScratchFolder::Get().Enter();

    LineModel gears(bytes);
    int next = 1;
    morrick::LoadGearFields([&](int slot, std::string_view text) {
        FUZZ_REQUIRE(slot == next++, "gear slot " + std::to_string(slot) + " out of order");
        FUZZ_REQUIRE(text == gears.ReadFieldLine().text,
                     "gear slot " + std::to_string(slot) + " got " + Printable(text));
    });
    FUZZ_REQUIRE(next == morrick::kGearSlots + 1, "gear slots set: " + std::to_string(next - 1));

    LineModel ratios(bytes);
    const std::string countLine = ratios.ReadFieldLine().text;
    next = 1;
    morrick::LoadRatioFields(
        [&](std::string_view text) {
            FUZZ_REQUIRE(text == countLine, "count field got " + Printable(text));
        },
        [&](int slot, std::string_view text) {
            FUZZ_REQUIRE(slot == next++, "ratio slot " + std::to_string(slot) + " out of order");
            FUZZ_REQUIRE(text == ratios.ReadFieldLine().text,
                         "ratio slot " + std::to_string(slot) + " got " + Printable(text));
        });
    FUZZ_REQUIRE(next == morrick::kRatioSlots + 1, "ratio slots set: " + std::to_string(next - 1));

    // The calculation's view with every slot in use. The loader stops at the first failing
    // slot; at the edge of the 64-bit range either outcome is right.
    morrick::TRatioSet set;
    const Outcome real = Run([&](Outcome&) { set = morrick::LoadRatioValues("40"); });
    // With the gearbox settings: the same ratios, the same failure.
    morrick::TRatioSet withSettings;
    morrick::GearboxSettings settings;
    const Outcome settingsRun =
        Run([&](Outcome&) { withSettings = morrick::LoadRatioValuesAndSettings("40", settings); });
    FUZZ_REQUIRE(settingsRun.failure == real.failure, "ratios with gearbox settings failed with " +
                                                          settingsRun.failure.value_or("none") +
                                                          ", without with " +
                                                          real.failure.value_or("none"));
    FUZZ_REQUIRE(real.failure || (set.count == withSettings.count &&
                                  std::memcmp(set.ratio.data(), withSettings.ratio.data(),
                                              sizeof set.ratio) == 0),
                 "ratios with gearbox settings differ");
    LineModel values(bytes);
    values.SkipLine();
    bool edgeSeen = false;
    for (int slot = 1; slot <= morrick::kRatioSlots; ++slot) {
        const std::string where = "ratio " + std::to_string(slot);
        Outcome expected = values.ReadRealToken();
        const bool edge = std::fabs(expected.number) == DBL_MAX ||
                          (expected.failure && *expected.failure == morrick::kOverflow);
        edgeSeen = edgeSeen || edge;
        const std::string setting = expected.failure ? "" : ModelGearboxSetting(values.Rest());
        if (!expected.failure)
            expected.failure = values.SkipLine().failure;
        if (expected.failure) {
            FUZZ_REQUIRE(real.failure == expected.failure || edgeSeen,
                         where + ": failure " + real.failure.value_or("none") + ", expected " +
                             *expected.failure + " for token " + Printable(values.Token()));
            return;
        }
        if (!real.failure) {
            Outcome got;
            got.number = set.ratio[slot];
            CompareNumber(got, expected, values.Token(), where);
            FUZZ_REQUIRE(settings[slot] == setting, where + ": gearbox setting " +
                                                        Printable(settings[slot]) + ", expected " +
                                                        Printable(setting));
        }
    }
    FUZZ_REQUIRE(!real.failure || edgeSeen, "ratios failed with " + *real.failure);
    FUZZ_REQUIRE(set.count == morrick::kRatioSlots, "ratio count " + std::to_string(set.count));
}

// --- banjo.txt ---

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Between quotes, as the messages show a text: C0 controls, DEL and bytes that are no part of a
// UTF-8 character as \xNN; C1 controls, the marks that reorder text and the byte-order mark as
// \uXXXX.
std::string Quote(std::string_view text) {
    std::string shown = "'";
    char hex[16];
    std::size_t i = 0;
    while (i < text.size()) {
        const auto u = static_cast<unsigned char>(text[i]);
        // The character's length by its first byte, its lowest code point, and its value.
        std::size_t n = 0;
        char32_t least = 0, code = 0;
        if (u >= 0xF0 && u <= 0xF4)
            n = 4, least = 0x10000, code = u & 7;
        else if (u >= 0xE0 && u <= 0xEF)
            n = 3, least = 0x800, code = u & 15;
        else if (u >= 0xC0 && u <= 0xDF)
            n = 2, least = 0x80, code = u & 31;
        else if (u < 0x80)
            n = 1, code = u;
        bool valid = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; valid && k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            valid = c >= 0x80 && c <= 0xBF;
            code = code * 64 + (c - 0x80);
        }
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid || u < 32 || u == 127) {
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            shown += hex;
            ++i;
            continue;
        }
        const bool hidden = (code >= 0x80 && code <= 0x9F) || code == 0x61C || code == 0x200E ||
                            code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
                            (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF;
        if (hidden) {
            std::snprintf(hex, sizeof hex, "\\u%04X", unsigned(code));
            shown += hex;
        } else {
            shown += text.substr(i, n);
        }
        i += n;
    }
    return shown + "'";
}

std::string Shortest(double x) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

// What reading banjo.txt gives: a geometry, or the message; edge when a value lies at the top of
// the 64-bit range, where reading through extended precision may go either way.
struct BanjoOutcome {
    std::optional<morrick::BanjoGeometry> geometry;
    std::string failure;
    bool edge = false;
};

// driver-gears by its rules: comma-separated counts or runs "a..b" of digits, 1 to 2147483647,
// a run not backwards; all of them at once is any gear. Sets the failure's text after the name.
std::optional<std::vector<morrick::ToothRange>> ModelDriverGears(const std::string& value,
                                                                 std::string& failure) {
    std::vector<morrick::ToothRange> ranges;
    std::vector<std::string> items(1);
    for (const char c : value)
        if (c == ',')
            items.emplace_back();
        else
            items.back() += c;
    for (const std::string& whole : items) {
        const std::string item(TrimBlanks(whole));
        const std::size_t dots = item.find("..");
        const std::string a(TrimBlanks(std::string_view(item).substr(0, dots)));
        const std::string b =
            dots == std::string::npos ? a : std::string(TrimBlanks(item.substr(dots + 2)));
        const auto digits = [](const std::string& t) {
            return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!digits(a) || !digits(b)) {
            failure = Quote(value) + " is not a list of teeth";
            return std::nullopt;
        }
        const auto teeth = [](const std::string& t) {
            const std::size_t lead = std::min(t.find_first_not_of('0'), t.size());
            return t.size() - lead > 12 ? 1e13 : std::strtod(t.c_str(), nullptr);
        };
        for (const std::string& t : {a, b}) {
            if (teeth(t) < 1) {
                failure = t + " is not above 0";
                return std::nullopt;
            }
            if (teeth(t) > 2147483647) {
                failure = t + " is above 2147483647";
                return std::nullopt;
            }
        }
        if (teeth(a) > teeth(b)) {
            failure = item + " runs backwards";
            return std::nullopt;
        }
        ranges.push_back({std::int32_t(teeth(a)), std::int32_t(teeth(b))});
    }
    if (ranges.size() == 1 && ranges[0].first == 1 && ranges[0].last == 2147483647)
        ranges.clear();
    return ranges;
}

// The file's rules on a string, line by line.
BanjoOutcome ModelBanjo(std::string_view bytes) {
    using G = morrick::BanjoGeometry;
    // Every name but the last two, driver-gears and studs, is a length or the module; the first
    // six must be given.
    constexpr std::array<std::pair<std::string_view, double G::*>, 12> kNames = {{
        {"module", &G::module},
        {"centres", &G::centres},
        {"stud-min", &G::studMin},
        {"stud-max", &G::studMax},
        {"spindle-shaft", &G::spindleShaft},
        {"leadscrew-shaft", &G::leadscrewShaft},
        {"clearance", &G::clearance},
        {"stud-shaft", &G::studShaft},
        {"stud-driver-min", &G::studDriverMin},
        {"slack", &G::slack},
        {"driver-gears", nullptr},
        {"studs", nullptr},
    }};
    // Plain text to the last byte; a byte-order mark at the start is passed over.
    const std::string_view data = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    BanjoOutcome o;
    G g;
    std::array<int, kNames.size()> seen{};
    std::size_t pos = 0;
    for (int number = 1; pos < data.size(); ++number) {
        std::size_t end = data.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = data.size();
        const std::string_view whole = data.substr(pos, end - pos);
        pos = end + 1;
        if (end < data.size() && data[end] == '\r' && pos < data.size() && data[pos] == '\n')
            ++pos;

        const std::string where = "banjo.txt:" + std::to_string(number) + ": ";
        const std::string_view line = whole;
        const std::size_t commentAt = line.find('#');
        const std::string_view text = TrimBlanks(line.substr(0, commentAt));
        if (text.empty())
            continue;
        const std::size_t equals = text.find('=');
        const std::string_view name =
            TrimBlanks(text.substr(0, equals == std::string_view::npos ? text.size() : equals));
        if (equals == std::string_view::npos || name.empty()) {
            o.failure = where + Quote(text) + " is not a line 'name = value'";
            return o;
        }
        std::size_t n = 0;
        while (n < kNames.size() && kNames[n].first != name)
            ++n;
        if (n == kNames.size()) {
            o.failure = where + "unknown name " + Quote(name);
            return o;
        }
        if (seen[n] != 0) {
            o.failure = where + std::string(name) + " is given again (first on line " +
                        std::to_string(seen[n]) + ")";
            return o;
        }
        seen[n] = number;
        const std::string value(TrimBlanks(text.substr(equals + 1)));
        const std::string named = where + std::string(name) + ": ";
        if (value.empty()) {
            o.failure = named + "the value is missing";
            return o;
        }
        if (kNames[n].second == nullptr && name == "studs") {
            const bool numberOk =
                IsNumber(value) && value.find_first_of("0123456789") < value.find_first_of("Ee");
            const double x = numberOk ? std::strtod(value.c_str(), nullptr) : 0;
            o.edge = o.edge || (numberOk && std::fabs(x) >= DBL_MAX);
            if (!numberOk || !std::isfinite(x)) {
                o.failure = named + Quote(value) + " is not a number";
                return o;
            }
            if (x != 1 && x != 2) {
                o.failure = named + value + " is not 1 or 2";
                return o;
            }
            g.studs = static_cast<std::int32_t>(x);
            continue;
        }
        if (kNames[n].second == nullptr) {
            std::string failure;
            const auto ranges = ModelDriverGears(value, failure);
            if (!ranges) {
                o.failure = named + failure;
                return o;
            }
            g.driverGears = *ranges;
            continue;
        }
        double x = 0;
        // A number needs a digit before any exponent ("e40" is none).
        bool numberOk =
            IsNumber(value) && value.find_first_of("0123456789") < value.find_first_of("Ee");
        if (numberOk) {
            x = std::strtod(value.c_str(), nullptr);
            o.edge = o.edge || std::fabs(x) >= DBL_MAX;
            numberOk = std::isfinite(x);
        }
        if (!numberOk) {
            o.failure = named + Quote(value) + " is not a number";
            return o;
        }
        if (n == 0 ? !(x > 0) : x < 0) {
            o.failure = named + value + (n == 0 ? " is not above 0" : " is negative");
            return o;
        }
        if (n == 0 && x < 0.01) {
            o.failure = named + value + " is below 0.01";
            return o;
        }
        if (x > (n == 0 ? 100 : 10000)) {
            o.failure = named + value + (n == 0 ? " is above 100" : " is above 10000");
            return o;
        }
        g.*kNames[n].second = x;
    }
    for (std::size_t n = 0; n < 6; ++n)
        if (seen[n] == 0) {
            o.failure = "banjo.txt: no value for " + std::string(kNames[n].first);
            return o;
        }
    if (g.studMin > g.studMax) {
        o.failure = "banjo.txt: stud-min " + Shortest(g.studMin) + " is beyond stud-max " +
                    Shortest(g.studMax);
        return o;
    }
    o.geometry = g;
    return o;
}

// Within one step: a tie of the rounding through extended precision may go either way.
bool SameLengths(const morrick::BanjoGeometry& a, const morrick::BanjoGeometry& b) {
    const auto near = [](double x, double y) {
        return x == y || x == std::nextafter(y, HUGE_VAL) || x == std::nextafter(y, -HUGE_VAL);
    };
    return near(a.module, b.module) && near(a.centres, b.centres) && near(a.studMin, b.studMin) &&
           near(a.studMax, b.studMax) && near(a.spindleShaft, b.spindleShaft) &&
           near(a.leadscrewShaft, b.leadscrewShaft) && near(a.clearance, b.clearance) &&
           near(morrick::StudShaftOf(a), morrick::StudShaftOf(b)) &&
           near(a.studDriverMin, b.studDriverMin) && near(a.slack, b.slack) &&
           a.driverGears == b.driverGears && a.studs == b.studs;
}

// A file of the working folder, whole.
std::string FileBytes(const char* name) {
    std::string bytes;
    if (std::FILE* file = std::fopen(name, "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.append(chunk, n);
        std::fclose(file);
    }
    return bytes;
}

void CheckBanjo(std::string_view bytes) {
    ScratchFolder::Get().Write(morrick::kBanjoFile, bytes);
    const auto scope = ScratchFolder::Get().Enter();
    std::remove("banjo.txt~");
    // A save over any file, readable or not, gives a file that reads; over a file the reader
    // refuses, only once the old bytes are kept whole beside it.
    const morrick::BanjoGeometry sample{0.75, 110, 45, 95, 22, 16, 1};
    morrick::SaveBanjoFile(morrick::kBanjoFile, sample);
    // (A stud-shaft line the file has holds the leadscrew shaft's value: the same shaft.)
    FUZZ_REQUIRE(SameLengths(morrick::ReadBanjoFile(morrick::kBanjoFile), sample),
                 "a save over banjo.txt reads back differently");
    const bool kept = std::filesystem::exists("banjo.txt~");
    if (kept)
        FUZZ_REQUIRE(FileBytes("banjo.txt~") == bytes, "banjo.txt~ is not the old file");
    ScratchFolder::Get().Write(morrick::kBanjoFile, bytes);
    BanjoOutcome real;
    try {
        real.geometry = morrick::ReadBanjoFileIfPresent(morrick::kBanjoFile);
        FUZZ_REQUIRE(real.geometry, "an existing banjo.txt read as none");
    } catch (const morrick::Failure& failure) {
        real.failure = failure.what();
    }
    const BanjoOutcome model = ModelBanjo(bytes);
    if (model.edge && real.failure.empty() != model.failure.empty())
        return;
    FUZZ_REQUIRE(real.failure == model.failure, "banjo.txt: failure " + Printable(real.failure) +
                                                    ", expected " + Printable(model.failure));
    if (!real.geometry)
        return;
    const morrick::BanjoGeometry& g = *real.geometry;
    FUZZ_REQUIRE(SameLengths(g, *model.geometry), "banjo.txt read differently from the model");
    const auto length = [](double x) { return x >= 0 && x <= 10000; };
    FUZZ_REQUIRE(g.module >= 0.01 && g.module <= 100 && length(g.centres) && length(g.studMin) &&
                     length(g.studMax) && g.studMin <= g.studMax && length(g.spindleShaft) &&
                     length(g.leadscrewShaft) && length(g.clearance) &&
                     (g.studShaft == morrick::kStudShaftAsLeadscrew || length(g.studShaft)) &&
                     length(g.studDriverMin) && length(g.slack),
                 "banjo.txt: a geometry outside the file's limits");
    FUZZ_REQUIRE(!kept, "a banjo.txt that reads was kept as banjo.txt~");
    // A save of the values the file holds changes no byte of it.
    morrick::SaveBanjoFile(morrick::kBanjoFile, g);
    FUZZ_REQUIRE(FileBytes(morrick::kBanjoFile) == bytes,
                 "a save of the same values changed banjo.txt");
    morrick::SaveBanjoFile("saved.txt", g);
    FUZZ_REQUIRE(SameLengths(morrick::ReadBanjoFile("saved.txt"), g),
                 "a saved geometry reads back differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The script is taken from the end of the input, the file is what is left at its front.
    std::vector<int> script(input.ConsumeIntegralInRange<std::size_t>(0, 48));
    for (int& op : script)
        op = input.ConsumeIntegralInRange<int>(0, kOpCount - 1);
    // Filler in front moves the input across the file buffer's chunk boundaries, so that line
    // ends, Ctrl-Z and tokens fall on either side of one.
    const std::size_t filler =
        input.ConsumeBool()
            ? input.ConsumeIntegralInRange<std::size_t>(0, 2 * morrick::kDataFileBuffer)
            : 0;
    const std::string bytes = std::string(filler, 'f') + input.ConsumeRemainingBytesAsString();

    CheckPrimitives(script, bytes);
    CheckLoaders(bytes);
    CheckBanjo(bytes);
    return 0;
}
