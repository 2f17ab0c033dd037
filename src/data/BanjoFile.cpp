#include "BanjoFile.h"

#include "DataFile.h"
#include "Failure.h"
#include "GearSearch.h"
#include "Portable.h"
#include "ShownText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace morrick {

namespace {

// What a name's value is: a length (or the module), the driver-gears list of teeth, the count
// of studs, or the leadscrew with its unit.
enum class Kind { Length, Teeth, Studs, Leadscrew };

struct Entry {
    std::string_view name;
    double BanjoGeometry::*value; // none for driver-gears, studs and leadscrew
    bool required;
    bool inNewFile; // a new file gives it even at the value its absence gives
    Kind kind = Kind::Length;
};

// The names in the order a saved file gives them.
constexpr std::array<Entry, kBanjoValues> kEntries = {{
    {"module", &BanjoGeometry::module, true, true},
    {"centres", &BanjoGeometry::centres, true, true},
    {"stud-min", &BanjoGeometry::studMin, true, true},
    {"stud-max", &BanjoGeometry::studMax, true, true},
    {"spindle-shaft", &BanjoGeometry::spindleShaft, true, true},
    {"leadscrew-shaft", &BanjoGeometry::leadscrewShaft, true, true},
    {"clearance", &BanjoGeometry::clearance, false, true},
    {"stud-shaft", &BanjoGeometry::studShaft, false, false},
    {"stud-driver-min", &BanjoGeometry::studDriverMin, false, false},
    {"slack", &BanjoGeometry::slack, false, false},
    {"driver-gears", nullptr, false, false, Kind::Teeth},
    {"studs", nullptr, false, false, Kind::Studs},
    {"leadscrew", nullptr, false, false, Kind::Leadscrew},
}};

// Whether a name holds the value its absence gives.
bool AtAbsentValue(const Entry& entry, const BanjoGeometry& geometry) {
    const BanjoGeometry absent;
    if (entry.kind == Kind::Leadscrew)
        return !geometry.leadscrew;
    if (entry.kind == Kind::Studs)
        return geometry.studs == absent.studs;
    if (entry.value == nullptr)
        return geometry.driverGears.empty();
    const double x = geometry.*entry.value;
    return x == absent.*entry.value && std::signbit(x) == std::signbit(absent.*entry.value);
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The shortest text that reads back as the same number, always with ".": 1.5 gives "1.5".
std::string FormatLength(double x) {
    return ShortestText(x);
}

// A length as the ratio file writes numbers, with at least one digit before any exponent: "1.5",
// "2E1", "-3"; "E5", which the ratio file reads as 0, is no number here.
bool ReadNumber(std::string_view text, double& value) {
    if (text.substr(0, text.find_first_of("Ee")).find_first_of("0123456789") == text.npos)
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
        throw Failure(named + QuotedText(value) + " is not a number");
    const bool module = entry.value == &BanjoGeometry::module;
    if (module ? !(x > 0) : x < 0)
        throw Failure(named + std::string(value) + (module ? " is not above 0" : " is negative"));
    if (module && x < kLeastModule)
        throw Failure(named + std::string(value) + " is below " + FormatLength(kLeastModule));
    const double most = module ? kMostModule : kMostLength;
    if (x > most)
        throw Failure(named + std::string(value) + " is above " + FormatLength(most));
    return x;
}

// A whole tooth count of driver-gears, digits only: nothing when it is none.
std::optional<std::int64_t> TeethOf(std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    std::int64_t n = 0;
    for (const char c : text) {
        n = n * 10 + (c - '0');
        if (n > std::int64_t(1) << 40)
            break; // far beyond any tooth count; only its size matters now
    }
    return n;
}

// The driver-gears list by the file's rules: "56", "30..81", "40, 56"; failures start with
// named.
std::vector<ToothRange> DriverGearsOf(std::string_view value, const std::string& named) {
    if (value.empty())
        throw Failure(named + "the value is missing");
    constexpr std::int64_t kMostTeeth = 2147483647;
    std::vector<ToothRange> ranges;
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view item = Trim(value.substr(start, comma - start));
        start = comma + 1;
        const std::size_t dots = item.find("..");
        const std::string_view firstText = Trim(item.substr(0, dots));
        const std::string_view lastText =
            dots == item.npos ? firstText : Trim(item.substr(dots + 2));
        const auto first = TeethOf(firstText);
        const auto last = TeethOf(lastText);
        if (!first || !last)
            throw Failure(named + QuotedText(value) + " is not a list of teeth");
        for (const auto& [n, text] : {std::pair(*first, firstText), std::pair(*last, lastText)}) {
            if (n < 1)
                throw Failure(named + std::string(text) + " is not above 0");
            if (n > kMostTeeth)
                throw Failure(named + std::string(text) + " is above " +
                              std::to_string(kMostTeeth));
        }
        if (*first > *last)
            throw Failure(named + ReadableText(item) + " runs backwards");
        ranges.push_back({std::int32_t(*first), std::int32_t(*last)});
    }
    // Every tooth count is no limit: the same as any gear, as a saved file writes "any".
    if (ranges == std::vector<ToothRange>{{1, std::int32_t(kMostTeeth)}})
        ranges.clear();
    return ranges;
}

// The count of studs: 1 or 2, as a number ("2", "2.0"); failures start with named.
std::int32_t StudsOf(std::string_view value, const std::string& named) {
    double x = 0;
    if (value.empty())
        throw Failure(named + "the value is missing");
    if (!ReadNumber(value, x))
        throw Failure(named + QuotedText(value) + " is not a number");
    if (x != 1 && x != 2)
        throw Failure(named + std::string(value) + " is not 1 or 2");
    return static_cast<std::int32_t>(x);
}

// The leadscrew by the file's rules: a number as the lengths are written, above 0 and at most
// kMostLength, then its unit, mm or tpi in any case, with blanks between or none ("2 mm", "8TPI");
// failures start with named.
Leadscrew LeadscrewOf(std::string_view value, const std::string& named) {
    if (value.empty())
        throw Failure(named + "the value is missing");
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::size_t lastOther = value.find_last_not_of(kLetters);
    const std::size_t unitAt = lastOther == value.npos ? 0 : lastOther + 1;
    std::string unit(value.substr(unitAt));
    std::transform(unit.begin(), unit.end(), unit.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    if (unit.empty())
        throw Failure(named + QuotedText(value) + " has no unit (mm or tpi)");
    if (unit != "mm" && unit != "tpi")
        throw Failure(named + QuotedText(value.substr(unitAt)) + " is not a unit (mm or tpi)");
    const std::string_view number = Trim(value.substr(0, unitAt));
    double x = 0;
    if (number.empty())
        throw Failure(named + QuotedText(value) + " has no number");
    if (!ReadNumber(number, x))
        throw Failure(named + QuotedText(number) + " is not a number");
    if (!(x > 0))
        throw Failure(named + std::string(number) + " is not above 0");
    if (x > kMostLength)
        throw Failure(named + std::string(number) + " is above " + FormatLength(kMostLength));
    return {x, unit == "mm"};
}

// Sets a name's value from its text by the file's rules; failures start with where.
void SetValue(BanjoGeometry& geometry, const Entry& entry, std::string_view value,
              const std::string& where) {
    if (entry.kind == Kind::Leadscrew)
        geometry.leadscrew = LeadscrewOf(value, where + std::string(entry.name) + ": ");
    else if (entry.kind == Kind::Studs)
        geometry.studs = StudsOf(value, where + std::string(entry.name) + ": ");
    else if (entry.value == nullptr)
        geometry.driverGears = DriverGearsOf(value, where + std::string(entry.name) + ": ");
    else
        geometry.*entry.value = ValueOf(entry, value, where);
}

void CheckSlot(const BanjoGeometry& geometry, const std::string& where) {
    if (geometry.studMin > geometry.studMax)
        throw Failure(where + "stud-min " + FormatLength(geometry.studMin) +
                      " is beyond stud-max " + FormatLength(geometry.studMax));
}

// A line of the file as it stands: its text and its line end ("\n", "\r\n", "\r", or "" for a
// last line without one).
struct RawLine {
    std::string_view text;
    std::string_view end;
};

std::vector<RawLine> RawLines(std::string_view bytes) {
    std::vector<RawLine> lines;
    while (!bytes.empty()) {
        const std::size_t stop = bytes.find_first_of("\r\n");
        if (stop == bytes.npos) {
            lines.push_back({bytes, {}});
            break;
        }
        const std::size_t endLength = bytes.substr(stop, 2) == "\r\n" ? 2 : 1;
        lines.push_back({bytes.substr(0, stop), bytes.substr(stop, endLength)});
        bytes.remove_prefix(stop + endLength);
    }
    return lines;
}

// A UTF-8 byte-order mark, which some editors put before the first line: passed over, and kept.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line of the file: where its comment starts (npos without one) and its text before the
// comment, blanks trimmed, empty for a comment or blank line. When the text is 'name = value'
// (assignment), the name, its entry (none for an unknown name), the value, trimmed, and where
// the value stands in the line (for an empty value: where it would).
struct FileLine {
    std::size_t commentAt; // where a # begins the line's comment, or npos
    std::string_view text;
    bool assignment = false;
    std::string_view name;
    std::string_view value;
    std::size_t valueAt = 0;
    const Entry* entry = nullptr;
};

FileLine SplitLine(std::string_view line) {
    FileLine parts;
    parts.commentAt = line.find('#');
    parts.text = Trim(line.substr(0, parts.commentAt));
    const std::size_t equals = parts.text.find('=');
    parts.name = Trim(parts.text.substr(0, std::min(equals, parts.text.size())));
    parts.assignment = equals != parts.text.npos && !parts.name.empty();
    if (!parts.assignment)
        return parts;
    const std::string_view afterEquals = parts.text.substr(equals + 1);
    parts.value = Trim(afterEquals);
    parts.valueAt = static_cast<std::size_t>(
        (parts.value.empty() ? afterEquals.data() + afterEquals.size() : parts.value.data()) -
        line.data());
    const auto entry = std::find_if(kEntries.begin(), kEntries.end(),
                                    [&](const Entry& e) { return e.name == parts.name; });
    if (entry != kEntries.end())
        parts.entry = &*entry;
    return parts;
}

std::size_t IndexOf(const Entry* entry) {
    return static_cast<std::size_t>(entry - kEntries.data());
}

// Reads the text of a file; failures name the file and the line.
BanjoGeometry ReadText(std::string_view bytes, const std::string& path) {
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    BanjoGeometry geometry;
    std::array<int, kEntries.size()> givenOn{}; // the line of each name, 0 while not given
    int number = 0;
    for (const RawLine& line : RawLines(bytes)) {
        const std::string where = ReadableText(path) + ":" + std::to_string(++number) + ": ";
        const FileLine parts = SplitLine(line.text);
        if (parts.text.empty())
            continue;
        if (!parts.assignment)
            throw Failure(where + QuotedText(parts.text) + " is not a line 'name = value'");
        const Entry* entry = parts.entry;
        if (entry == nullptr)
            throw Failure(where + "unknown name " + QuotedText(parts.name));
        int& first = givenOn[IndexOf(entry)];
        if (first != 0)
            throw Failure(where + std::string(parts.name) + " is given again (first on line " +
                          std::to_string(first) + ")");
        first = number;

        SetValue(geometry, *entry, parts.value, where);
    }
    for (std::size_t e = 0; e < kEntries.size(); ++e)
        if (kEntries[e].required && givenOn[e] == 0)
            throw Failure(ReadableText(path) + ": no value for " + std::string(kEntries[e].name));
    CheckSlot(geometry, path + ": ");
    return geometry;
}

std::uint64_t HashOf(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// What stands at a name: the whole file, its stamp, and why it is not there. Without a file of
// that name the stamp says so and the text is empty; any other failure to read it (a folder, a
// link to nothing, a read error) is thrown, naming the file.
struct FileText {
    std::string bytes;
    BanjoFileStamp stamp;
};

FileText ReadFileText(const std::string& name) {
    FileText text;
    std::optional<DataFile> file;
    try {
        file.emplace(OpenForReading(name));
    } catch (const IoFailure& failure) {
        struct stat st;
        if (failure.code() == kFileNotFound && ::lstat(name.c_str(), &st) == 0 &&
            S_ISLNK(st.st_mode)) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(name, error).string();
            throw Failure(ReadableText(name) + ": a link to " + QuotedText(target) +
                          ", which does not exist");
        }
        if (failure.code() == kFileNotFound)
            return text;
        throw Failure(ReadableText(name) + ": " + IoErrorInWords(failure.code()));
    }
    try {
        struct stat st;
        if (::stat(name.c_str(), &st) == 0 && std::uint64_t(st.st_size) > kBanjoFileLimit)
            throw Failure(ReadableText(name) + ": larger than " + std::to_string(kBanjoFileLimit) +
                          " bytes, no banjo file");
        text.bytes = ReadAllBytes(*file);
        Close(*file);
        if (text.bytes.size() > kBanjoFileLimit)
            throw Failure(ReadableText(name) + ": larger than " + std::to_string(kBanjoFileLimit) +
                          " bytes, no banjo file");
        text.stamp.exists = true;
        text.stamp.size = text.bytes.size();
        text.stamp.hash = HashOf(text.bytes);
        if (::stat(name.c_str(), &st) == 0)
            text.stamp.modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    } catch (const IoFailure& failure) {
        throw Failure(ReadableText(name) + ": " + IoErrorInWords(failure.code()));
    }
    return text;
}

// Any gear, on a driver-gears line a file has.
constexpr const char* kAnyDriverGear = "1..2147483647";

// A value as a saved file writes it; a stud shaft as thick as the leadscrew's, on a line the
// file has for it, as the leadscrew shaft's number.
std::string ValueText(const Entry& entry, const BanjoGeometry& geometry) {
    if (entry.kind == Kind::Leadscrew)
        return geometry.leadscrew ? LeadscrewValueText(LeadscrewNumber(*geometry.leadscrew),
                                                       geometry.leadscrew->metric)
                                  : std::string();
    if (entry.kind == Kind::Studs)
        return std::to_string(geometry.studs);
    if (entry.value == nullptr)
        return geometry.driverGears.empty() ? kAnyDriverGear
                                            : DriverGearsText(geometry.driverGears);
    if (entry.value == &BanjoGeometry::studShaft)
        return FormatLength(StudShaftOf(geometry));
    return FormatLength(geometry.*entry.value);
}

std::string ValueLine(const Entry& entry, const BanjoGeometry& geometry) {
    return std::string(entry.name) + " = " + ValueText(entry, geometry);
}

// Whether a value as the file writes it reads as the geometry's own.
bool WritesValue(const Entry& entry, std::string_view text, const BanjoGeometry& geometry) {
    double was = 0;
    if (entry.kind == Kind::Studs)
        return ReadNumber(text, was) && was == geometry.studs;
    if (entry.value == nullptr) {
        try {
            if (entry.kind == Kind::Leadscrew)
                return LeadscrewOf(text, "") == geometry.leadscrew;
            return DriverGearsOf(text, "") == geometry.driverGears;
        } catch (const Failure&) {
            return false;
        }
    }
    const double value =
        entry.value == &BanjoGeometry::studShaft ? StudShaftOf(geometry) : geometry.*entry.value;
    return ReadNumber(text, was) && was == value && std::signbit(was) == std::signbit(value);
}

// A value line of an old file as a save writes it: the value changed only where it does not
// read as the geometry's own, a value after "=" that was empty with a blank before it, and a
// leadscrew the geometry no longer states as a comment.
std::string SavedLine(const RawLine& line, const FileLine& parts, const BanjoGeometry& geometry) {
    const Entry& entry = *parts.entry;
    if (entry.kind == Kind::Leadscrew && !geometry.leadscrew)
        return "# " + std::string(line.text) + std::string(line.end);
    std::string text(parts.value);
    if (!WritesValue(entry, parts.value, geometry))
        text = ValueText(entry, geometry);
    // An empty value after "=" gets a blank before the number, as a value line is written.
    if (parts.value.empty() && parts.valueAt > 0 && line.text[parts.valueAt - 1] == '=')
        text.insert(0, " ");
    return std::string(line.text.substr(0, parts.valueAt))
        .append(text)
        .append(line.text.substr(parts.valueAt + parts.value.size()))
        .append(line.end);
}

// The text of a saved file. A new file gives every name once, in the file's order. Over an old
// file only the values change: every other byte stays as it was (comments of any length and
// content, blanks, line ends of each line, a byte-order mark), and a value that already reads
// as the number saved keeps its own writing ("95.0"). A name the old file lacks follows at the
// end, with the file's line end, unless its value is what its absence means (clearance 1); the
// leadscrew follows the last value line instead, where one ends before the file does. A line
// the file could not be read with (only in a file the user chose to save over) becomes a
// comment of its own ("# modul = 1"), so that the saved file reads.
std::string SavedText(std::string_view old, bool exists, const BanjoGeometry& geometry) {
    std::string saved;
    if (!exists) {
        for (const Entry& entry : kEntries)
            if (entry.inNewFile || !AtAbsentValue(entry, geometry))
                saved += ValueLine(entry, geometry) + "\r\n";
        return saved;
    }
    if (old.starts_with(kByteOrderMark)) {
        saved += kByteOrderMark;
        old.remove_prefix(kByteOrderMark.size());
    }
    std::array<bool, kEntries.size()> written{};
    std::string_view lineEnd = "\r\n";
    std::string_view lastEnd = "\r\n";
    std::size_t afterValues = std::string::npos; // where the last value line, with its end, ends
    std::string_view valuesEnd;                  // and that end
    for (const RawLine& line : RawLines(old)) {
        if (!line.end.empty())
            lineEnd = line.end;
        lastEnd = line.end;
        const FileLine parts = SplitLine(line.text);
        if (parts.text.empty()) {
            saved.append(line.text).append(line.end);
            continue;
        }
        const Entry* entry = parts.entry;
        if (!parts.assignment || entry == nullptr || written[IndexOf(entry)]) {
            saved.append("# ").append(line.text).append(line.end);
            continue;
        }
        written[IndexOf(entry)] = true;
        saved += SavedLine(line, parts, geometry);
        afterValues = line.end.empty() ? std::string::npos : saved.size();
        valuesEnd = line.end;
    }
    std::string leadscrewLine;
    for (std::size_t e = 0; e < kEntries.size(); ++e) {
        if (written[e] || (!kEntries[e].required && AtAbsentValue(kEntries[e], geometry)))
            continue;
        if (kEntries[e].kind == Kind::Leadscrew && afterValues != std::string::npos) {
            leadscrewLine = ValueLine(kEntries[e], geometry).append(valuesEnd);
            continue;
        }
        if (lastEnd.empty() && !old.empty())
            saved += lineEnd; // the last line had none
        saved += ValueLine(kEntries[e], geometry);
        saved += lineEnd;
        lastEnd = lineEnd;
    }
    return saved.insert(afterValues == std::string::npos ? saved.size() : afterValues,
                        leadscrewLine);
}

void WriteFile(const std::string& name, std::string_view bytes, Links links) {
    try {
        DataFile file = OpenForRewriting(name, links);
        WriteBytesAsTheyAre(file, bytes);
        Close(file);
    } catch (const IoFailure& failure) {
        throw Failure(ReadableText(name) + ": " + IoErrorInWords(failure.code()));
    }
}

// Whether a link's target is a regular file in the link's own folder, the one place a save
// follows a link to without asking.
bool TargetBesideLink(const std::string& link) {
    std::error_code error;
    const std::filesystem::path path(link);
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error)
        return false;
    const std::filesystem::path folder = std::filesystem::canonical(
        path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), error);
    return !error && target.parent_path() == folder;
}

} // namespace

std::array<std::string_view, kBanjoValues> BanjoNames() {
    std::array<std::string_view, kBanjoValues> names;
    for (std::size_t e = 0; e < kEntries.size(); ++e)
        names[e] = kEntries[e].name;
    return names;
}

std::array<std::string_view, kBanjoValues> BanjoMeanings() {
    return {
        "Teeth times module is a gear's pitch diameter.",
        "From the driver shaft (the tumbler's output) to the leadscrew.",
        "How near the leadscrew the banjo's slot holds the stud.",
        "How far from the leadscrew the banjo's slot holds the stud.",
        "What a gear in the leadscrew's layer must clear at the driver shaft.",
        "What a gear in the driver's layer must clear at the leadscrew.",
        "The least gap between parts that must not touch.",
        "What a gear on the driver shaft or the leadscrew must clear at the stud; empty: as "
        "leadscrew-shaft.",
        "How near the driver shaft the stud can sit; empty: 0.",
        "How much longer the meshes must be than the centres, to set the mesh; empty: 0.",
        "The teeth the driver shaft takes, as counts and runs: 56, 30..81, 40,56; empty: any.",
        "The studs in the banjo's slot: 1, or 2 for trains of three reductions; empty: 1.",
        "The machine's leadscrew: its pitch in mm, or its turns per inch (TPI); empty: not "
        "stated.",
    };
}

std::array<std::string, kBanjoValues> BanjoTexts(const BanjoGeometry& geometry) {
    std::array<std::string, kBanjoValues> texts;
    for (std::size_t e = 0; e < kEntries.size(); ++e)
        texts[e] =
            AtAbsentValue(kEntries[e], geometry) && !kEntries[e].inNewFile &&
                    (kEntries[e].value == &BanjoGeometry::studShaft || kEntries[e].value == nullptr)
                ? std::string()
                : ValueText(kEntries[e], geometry);
    return texts;
}

std::string LeadscrewValueText(std::string_view number, bool metric) {
    return Trim(number).empty() ? std::string() : std::string(number) + (metric ? " mm" : " tpi");
}

std::string LeadscrewNumber(const Leadscrew& leadscrew, char separator) {
    std::string number = FormatLength(leadscrew.value);
    std::replace(number.begin(), number.end(), '.', separator);
    return number;
}

std::string LeadscrewText(const Leadscrew& leadscrew, char separator) {
    return LeadscrewNumber(leadscrew, separator) + (leadscrew.metric ? " mm" : " TPI");
}

double LeadscrewTpi(const Leadscrew& leadscrew) {
    return leadscrew.metric ? MetricToTpi(leadscrew.value) : leadscrew.value;
}

double StudShaftOf(const BanjoGeometry& geometry) {
    return geometry.studShaft < 0 ? geometry.leadscrewShaft : geometry.studShaft;
}

bool DriverGearAllowed(const BanjoGeometry& geometry, std::int32_t teeth) {
    if (geometry.driverGears.empty())
        return true;
    for (const ToothRange& range : geometry.driverGears)
        if (teeth >= range.first && teeth <= range.last)
            return true;
    return false;
}

std::string DriverGearsText(const std::vector<ToothRange>& ranges) {
    std::string text;
    for (const ToothRange& range : ranges) {
        text += text.empty() ? "" : ",";
        text += std::to_string(range.first);
        if (range.last != range.first)
            text += ".." + std::to_string(range.last);
    }
    return text;
}

std::string DriverGearsSetText(const std::vector<ToothRange>& ranges) {
    std::vector<ToothRange> set;
    for (const ToothRange& range : ranges) {
        const bool given = std::any_of(set.begin(), set.end(), [&](const ToothRange& before) {
            return before.first <= range.first && range.last <= before.last;
        });
        if (!given)
            set.push_back(range);
    }
    return DriverGearsText(set);
}

BanjoGeometry BanjoFromTexts(const std::array<std::string, kBanjoValues>& texts) {
    BanjoGeometry geometry;
    for (std::size_t e = 0; e < kEntries.size(); ++e) {
        const std::string_view text = Trim(texts[e]);
        if (!text.empty() || kEntries[e].required)
            SetValue(geometry, kEntries[e], text, "");
    }
    CheckSlot(geometry, "");
    return geometry;
}

BanjoGeometry ReadBanjoText(std::string_view bytes, std::string_view path) {
    return ReadText(bytes, std::string(path));
}

BanjoReading ReadBanjoReading(std::string_view path) {
    const std::string name(path);
    BanjoReading reading;
    try {
        FileText text = ReadFileText(name);
        reading.stamp = text.stamp;
        if (text.stamp.exists)
            reading.geometry = ReadText(text.bytes, name);
    } catch (const Failure& failure) {
        reading.geometry.reset();
        reading.failure = failure.message();
    }
    return reading;
}

std::optional<BanjoGeometry> ReadBanjoFileIfPresent(std::string_view path) {
    BanjoReading reading = ReadBanjoReading(path);
    if (!reading.failure.empty())
        throw Failure(reading.failure);
    return reading.geometry;
}

BanjoGeometry ReadBanjoFile(std::string_view path) {
    std::optional<BanjoGeometry> geometry = ReadBanjoFileIfPresent(path);
    if (!geometry)
        throw Failure(ReadableText(path) + ": " + IoErrorMessage(kFileNotFound));
    return *geometry;
}

BanjoSaveCheck CheckBanjoSave(std::string_view path, const BanjoFileStamp& read) {
    const std::string name(path);
    BanjoSaveCheck check;
    const BanjoReading now = ReadBanjoReading(path);
    check.changed = now.stamp != read;
    // Only a file that was there to read can be refused; one that could not even be read (a
    // link to nothing, a folder) fails the save with its own message.
    check.refused = now.stamp.exists ? now.failure : std::string();
    struct stat st;
    if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !TargetBesideLink(name)) {
        std::error_code error;
        check.linkTarget = std::filesystem::read_symlink(name, error).string();
    }
    return check;
}

std::string SavedBanjoText(std::string_view old, bool exists, const BanjoGeometry& geometry) {
    return SavedText(old, exists, geometry);
}

void SaveBanjoFile(std::string_view path, const BanjoGeometry& geometry, Links links) {
    const std::string name(path);
    struct stat st;
    const bool link = ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    FileText old;
    bool readable = true;
    std::error_code error;
    const bool dangling = link && !std::filesystem::exists(name, error);
    if (!dangling && (!link || links == Links::Follow)) {
        try {
            old = ReadFileText(name);
            if (old.stamp.exists)
                ReadText(old.bytes, name);
        } catch (const Failure&) {
            if (!old.stamp.exists) // not even read: a folder, a read error
                throw;
            readable = false;
        }
    }
    // A file the reader refuses is no banjo file the program wrote: its old bytes stay, whole,
    // beside it before anything of it changes.
    if (old.stamp.exists && !readable)
        WriteFile(name + kBanjoBackupSuffix, old.bytes, Links::Replace);
    WriteFile(name, SavedText(old.bytes, old.stamp.exists, geometry), links);
}

} // namespace morrick
