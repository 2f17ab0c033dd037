#include "BanjoFile.h"

#include "DataFile.h"
#include "Failure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace morrick {

namespace {

struct Entry {
    std::string_view name;
    double BanjoGeometry::*value;
    bool required;
};

// The names in the order a saved file gives them.
constexpr std::array<Entry, 7> kEntries = {{
    {"module", &BanjoGeometry::module, true},
    {"centres", &BanjoGeometry::centres, true},
    {"stud-min", &BanjoGeometry::studMin, true},
    {"stud-max", &BanjoGeometry::studMax, true},
    {"spindle-shaft", &BanjoGeometry::spindleShaft, true},
    {"leadscrew-shaft", &BanjoGeometry::leadscrewShaft, true},
    {"clearance", &BanjoGeometry::clearance, false},
}};

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A text of the file as a message quotes it: a control byte, which the terminal or the error
// box would act on or cut the message at, shows as \xNN ("\x1B").
std::string Quoted(std::string_view text) {
    std::string shown = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            constexpr char kHex[] = "0123456789ABCDEF";
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        } else {
            shown += c;
        }
    }
    return shown + "'";
}

// The shortest text that reads back as the same number, always with ".": 1.5 gives "1.5".
std::string FormatLength(double x) {
    std::array<char, 32> text;
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), x);
    return std::string(text.data(), error == std::errc() ? end : text.data());
}

// A length as the ratio file writes numbers, with at least one digit: "1.5", "2E1", "-3".
bool ReadNumber(std::string_view text, double& value) {
    if (text.find_first_of("0123456789") == text.npos)
        return false;
    try {
        value = ConvertRatioToken(text);
    } catch (const Failure&) {
        return false; // not a number, or beyond the 64-bit range
    }
    return true;
}

// The value of a name by the file's rules; failures start with where and name it.
double ValueOf(const Entry& entry, std::string_view value, const std::string& where) {
    const std::string named = where + std::string(entry.name) + ": ";
    double x = 0;
    if (value.empty())
        throw Failure(named + "the value is missing");
    if (!ReadNumber(value, x))
        throw Failure(named + Quoted(value) + " is not a number");
    if (entry.value == &BanjoGeometry::module ? !(x > 0) : x < 0)
        throw Failure(named + std::string(value) +
                      (entry.value == &BanjoGeometry::module ? " is not above 0" : " is negative"));
    return x;
}

void CheckSlot(const BanjoGeometry& geometry, const std::string& where) {
    if (geometry.studMin > geometry.studMax)
        throw Failure(where + "stud-min " + FormatLength(geometry.studMin) +
                      " is beyond stud-max " + FormatLength(geometry.studMax));
}

// A line of the file: where its comment starts (npos without one) and its text before the
// comment, blanks trimmed, empty for a comment or blank line. When the text is 'name = value'
// (assignment), the name, its entry (none for an unknown name) and the value, trimmed.
struct FileLine {
    std::size_t hash;
    std::string_view text;
    bool assignment = false;
    std::string_view name;
    std::string_view value;
    const Entry* entry = nullptr;
};

FileLine SplitLine(std::string_view line) {
    FileLine parts;
    parts.hash = line.find('#');
    parts.text = Trim(line.substr(0, parts.hash));
    const std::size_t equals = parts.text.find('=');
    parts.name = Trim(parts.text.substr(0, std::min(equals, parts.text.size())));
    parts.assignment = equals != parts.text.npos && !parts.name.empty();
    if (!parts.assignment)
        return parts;
    parts.value = Trim(parts.text.substr(equals + 1));
    const auto entry = std::find_if(kEntries.begin(), kEntries.end(),
                                    [&](const Entry& e) { return e.name == parts.name; });
    if (entry != kEntries.end())
        parts.entry = &*entry;
    return parts;
}

// Reads the lines of an open file; failures name the file and the line.
BanjoGeometry ReadLines(DataFile& file, const std::string& path) {
    BanjoGeometry geometry;
    std::array<int, kEntries.size()> givenOn{}; // the line of each name, 0 while not given
    std::string line;
    bool cut = false;
    for (int number = 1; ReadTextLine(file, line, cut); ++number) {
        const std::string where = path + ":" + std::to_string(number) + ": ";
        const FileLine parts = SplitLine(line);
        if (cut && parts.hash == line.npos)
            throw Failure(where + "longer than " + std::to_string(kTextLineWidth) + " characters");
        if (parts.text.empty())
            continue;
        if (!parts.assignment)
            throw Failure(where + Quoted(parts.text) + " is not a line 'name = value'");
        const Entry* entry = parts.entry;
        if (entry == nullptr)
            throw Failure(where + "unknown name " + Quoted(parts.name));
        int& first = givenOn[static_cast<std::size_t>(entry - kEntries.data())];
        if (first != 0)
            throw Failure(where + std::string(parts.name) + " is given again (first on line " +
                          std::to_string(first) + ")");
        first = number;

        geometry.*entry->value = ValueOf(*entry, parts.value, where);
    }
    for (std::size_t e = 0; e < kEntries.size(); ++e)
        if (kEntries[e].required && givenOn[e] == 0)
            throw Failure(path + ": no value for " + std::string(kEntries[e].name));
    CheckSlot(geometry, path + ": ");
    return geometry;
}

std::string ValueLine(const Entry& entry, const BanjoGeometry& geometry) {
    return std::string(entry.name) + " = " + FormatLength(geometry.*entry.value);
}

// The lines of the file a save replaces, each to kTextLineWidth characters; none when there is
// no such file. A file that cannot be read fails the save rather than lose its notes.
std::vector<std::string> OldLines(const std::string& path) {
    std::vector<std::string> lines;
    std::optional<DataFile> file;
    try {
        file.emplace(OpenForReading(path));
    } catch (const IoFailure& failure) {
        if (failure.code() == kFileNotFound)
            return lines;
        throw;
    }
    std::string line;
    bool cut = false;
    while (ReadTextLine(*file, line, cut))
        lines.push_back(line);
    Close(*file);
    return lines;
}

// The lines of a saved file. The user's notes in the file it replaces stay where they were:
// comments and blank lines as they stand, each value line with the new value and its comment,
// and any line the file could not be read with as a comment of its own. The names the old file
// lacks follow, in the file's order.
std::vector<std::string> KeptLines(const std::vector<std::string>& old,
                                   const BanjoGeometry& geometry) {
    std::vector<std::string> lines;
    std::array<bool, kEntries.size()> written{};
    for (const std::string& line : old) {
        const FileLine parts = SplitLine(line);
        if (parts.text.empty()) {
            lines.push_back(line);
            continue;
        }
        const Entry* entry = parts.entry;
        if (entry == nullptr || written[static_cast<std::size_t>(entry - kEntries.data())]) {
            lines.push_back("# " + line);
            continue;
        }
        lines.push_back(ValueLine(*entry, geometry) +
                        (parts.hash == line.npos ? "" : "   " + line.substr(parts.hash)));
        written[static_cast<std::size_t>(entry - kEntries.data())] = true;
    }
    for (std::size_t e = 0; e < kEntries.size(); ++e)
        if (!written[e])
            lines.push_back(ValueLine(kEntries[e], geometry));
    return lines;
}

} // namespace

std::array<std::string_view, kBanjoValues> BanjoNames() {
    std::array<std::string_view, kBanjoValues> names;
    for (std::size_t e = 0; e < kEntries.size(); ++e)
        names[e] = kEntries[e].name;
    return names;
}

std::array<std::string, kBanjoValues> BanjoTexts(const BanjoGeometry& geometry) {
    std::array<std::string, kBanjoValues> texts;
    for (std::size_t e = 0; e < kEntries.size(); ++e)
        texts[e] = FormatLength(geometry.*kEntries[e].value);
    return texts;
}

BanjoGeometry BanjoFromTexts(const std::array<std::string, kBanjoValues>& texts) {
    BanjoGeometry geometry;
    for (std::size_t e = 0; e < kEntries.size(); ++e) {
        const std::string_view text = Trim(texts[e]);
        if (!text.empty() || kEntries[e].required)
            geometry.*kEntries[e].value = ValueOf(kEntries[e], text, "");
    }
    CheckSlot(geometry, "");
    return geometry;
}

std::optional<BanjoGeometry> ReadBanjoFileIfPresent(std::string_view path) {
    const std::string name(path);
    std::optional<DataFile> file;
    try {
        file.emplace(OpenForReading(name));
    } catch (const IoFailure& failure) {
        if (failure.code() == kFileNotFound)
            return std::nullopt;
        throw Failure(name + ": " + failure.what());
    }
    try {
        BanjoGeometry geometry = ReadLines(*file, name);
        Close(*file);
        return geometry;
    } catch (const IoFailure& failure) {
        throw Failure(name + ": " + failure.what());
    }
}

BanjoGeometry ReadBanjoFile(std::string_view path) {
    std::optional<BanjoGeometry> geometry = ReadBanjoFileIfPresent(path);
    if (!geometry)
        throw Failure(std::string(path) + ": " + IoErrorMessage(kFileNotFound));
    return *geometry;
}

void SaveBanjoFile(std::string_view path, const BanjoGeometry& geometry) {
    const std::string name(path);
    try {
        const std::vector<std::string> lines = KeptLines(OldLines(name), geometry);
        DataFile file = OpenForRewriting(name);
        for (const std::string& line : lines)
            WriteLine(file, line);
        Close(file);
    } catch (const IoFailure& failure) {
        throw Failure(name + ": " + failure.what());
    }
}

} // namespace morrick
