/*
 * Holds the tables of standard threads and turns them, or a user's typed list, into the
 * ChartThread values a chart is made of. The constant tables feed the named series directly, and
 * Tables() builds from them, once, the named threads and a sorted index of their spellings.
 * ParseThreadList takes each piece of a list as a series keyword, a thread name or a size with its
 * unit, in that order. ThreadTpi brings every kind of thread to turns per inch of lead, and
 * ThreadText and ThreadEntry write a thread back as text.
 */
#include "threads/ThreadSeries.h"

#include "CommaText.h"
#include "Extended.h"
#include "Failure.h"
#include "GearSearch.h"
#include "NumberText.h"
#include "ShownText.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

namespace morrick {

namespace {

// The constant-pitch UN series (ASME B1.1) within 4..80 TPI, besides the named families' TPIs.
constexpr double kConstantPitchUn[] = {4, 6, 8, 12, 16, 20, 28, 32};

// The named threads of each family: a size as its standard writes it, and its pitch in mm
// (metric families) or its TPI.
struct SizePitch {
    std::string_view size;
    double pitch;
};

// ISO 261:1998, Table 1 (general plan of ISO general purpose metric screw threads), the coarse
// pitch column: first, second and third choice diameters from 1 to 68 mm; no diameter above 68
// mm has a coarse pitch.
constexpr SizePitch kIsoCoarse[] = {
    {"1", 0.25},   {"1.1", 0.25}, {"1.2", 0.25}, {"1.4", 0.3}, {"1.6", 0.35}, {"1.8", 0.35},
    {"2", 0.4},    {"2.2", 0.45}, {"2.5", 0.45}, {"3", 0.5},   {"3.5", 0.6},  {"4", 0.7},
    {"4.5", 0.75}, {"5", 0.8},    {"6", 1},      {"7", 1},     {"8", 1.25},   {"9", 1.25},
    {"10", 1.5},   {"11", 1.5},   {"12", 1.75},  {"14", 2},    {"16", 2},     {"18", 2.5},
    {"20", 2.5},   {"22", 2.5},   {"24", 3},     {"27", 3},    {"30", 3.5},   {"33", 3.5},
    {"36", 4},     {"39", 4},     {"42", 4.5},   {"45", 4.5},  {"48", 5},     {"52", 5},
    {"56", 5.5},   {"60", 5.5},   {"64", 6},     {"68", 6}};

// ISO 261:1998, Table 1, the fine pitch columns: every fine pitch of every first, second and
// third choice diameter from 1 to 300 mm, ISO 262's selection among them, smallest diameter
// first and each diameter's pitches coarsest first. M14x1.25 is the spark plug thread and
// M35x1.5 the bearing lock nut's, as the table's notes say. Left out: the 3 mm pitch the table
// gives in brackets for M30 and M33 (to be avoided), and the 8 mm pitch of the largest
// diameters.
constexpr SizePitch kIsoFine[] = {
    {"1", 0.2},   {"1.1", 0.2},  {"1.2", 0.2},  {"1.4", 0.2}, {"1.6", 0.2},  {"1.8", 0.2},
    {"2", 0.25},  {"2.2", 0.25}, {"2.5", 0.35}, {"3", 0.35},  {"3.5", 0.35}, {"4", 0.5},
    {"4.5", 0.5}, {"5", 0.5},    {"5.5", 0.5},  {"6", 0.75},  {"7", 0.75},   {"8", 1},
    {"8", 0.75},  {"9", 1},      {"9", 0.75},   {"10", 1.25}, {"10", 1},     {"10", 0.75},
    {"11", 1},    {"11", 0.75},  {"12", 1.5},   {"12", 1.25}, {"12", 1},     {"14", 1.5},
    {"14", 1.25}, {"14", 1},     {"15", 1.5},   {"15", 1},    {"16", 1.5},   {"16", 1},
    {"17", 1.5},  {"17", 1},     {"18", 2},     {"18", 1.5},  {"18", 1},     {"20", 2},
    {"20", 1.5},  {"20", 1},     {"22", 2},     {"22", 1.5},  {"22", 1},     {"24", 2},
    {"24", 1.5},  {"24", 1},     {"25", 2},     {"25", 1.5},  {"25", 1},     {"26", 1.5},
    {"27", 2},    {"27", 1.5},   {"27", 1},     {"28", 2},    {"28", 1.5},   {"28", 1},
    {"30", 2},    {"30", 1.5},   {"30", 1},     {"32", 2},    {"32", 1.5},   {"33", 2},
    {"33", 1.5},  {"35", 1.5},   {"36", 3},     {"36", 2},    {"36", 1.5},   {"38", 1.5},
    {"39", 3},    {"39", 2},     {"39", 1.5},   {"40", 3},    {"40", 2},     {"40", 1.5},
    {"42", 4},    {"42", 3},     {"42", 2},     {"42", 1.5},  {"45", 4},     {"45", 3},
    {"45", 2},    {"45", 1.5},   {"48", 4},     {"48", 3},    {"48", 2},     {"48", 1.5},
    {"50", 3},    {"50", 2},     {"50", 1.5},   {"52", 4},    {"52", 3},     {"52", 2},
    {"52", 1.5},  {"55", 4},     {"55", 3},     {"55", 2},    {"55", 1.5},   {"56", 4},
    {"56", 3},    {"56", 2},     {"56", 1.5},   {"58", 4},    {"58", 3},     {"58", 2},
    {"58", 1.5},  {"60", 4},     {"60", 3},     {"60", 2},    {"60", 1.5},   {"62", 4},
    {"62", 3},    {"62", 2},     {"62", 1.5},   {"64", 4},    {"64", 3},     {"64", 2},
    {"64", 1.5},  {"65", 4},     {"65", 3},     {"65", 2},    {"65", 1.5},   {"68", 4},
    {"68", 3},    {"68", 2},     {"68", 1.5},   {"70", 6},    {"70", 4},     {"70", 3},
    {"70", 2},    {"70", 1.5},   {"72", 6},     {"72", 4},    {"72", 3},     {"72", 2},
    {"72", 1.5},  {"75", 4},     {"75", 3},     {"75", 2},    {"75", 1.5},   {"76", 6},
    {"76", 4},    {"76", 3},     {"76", 2},     {"76", 1.5},  {"78", 2},     {"80", 6},
    {"80", 4},    {"80", 3},     {"80", 2},     {"80", 1.5},  {"82", 2},     {"85", 6},
    {"85", 4},    {"85", 3},     {"85", 2},     {"90", 6},    {"90", 4},     {"90", 3},
    {"90", 2},    {"95", 6},     {"95", 4},     {"95", 3},    {"95", 2},     {"100", 6},
    {"100", 4},   {"100", 3},    {"100", 2},    {"105", 6},   {"105", 4},    {"105", 3},
    {"105", 2},   {"110", 6},    {"110", 4},    {"110", 3},   {"110", 2},    {"115", 6},
    {"115", 4},   {"115", 3},    {"115", 2},    {"120", 6},   {"120", 4},    {"120", 3},
    {"120", 2},   {"125", 6},    {"125", 4},    {"125", 3},   {"125", 2},    {"130", 6},
    {"130", 4},   {"130", 3},    {"130", 2},    {"135", 6},   {"135", 4},    {"135", 3},
    {"135", 2},   {"140", 6},    {"140", 4},    {"140", 3},   {"140", 2},    {"145", 6},
    {"145", 4},   {"145", 3},    {"145", 2},    {"150", 6},   {"150", 4},    {"150", 3},
    {"150", 2},   {"155", 6},    {"155", 4},    {"155", 3},   {"160", 6},    {"160", 4},
    {"160", 3},   {"165", 6},    {"165", 4},    {"165", 3},   {"170", 6},    {"170", 4},
    {"170", 3},   {"175", 6},    {"175", 4},    {"175", 3},   {"180", 6},    {"180", 4},
    {"180", 3},   {"185", 6},    {"185", 4},    {"185", 3},   {"190", 6},    {"190", 4},
    {"190", 3},   {"195", 6},    {"195", 4},    {"195", 3},   {"200", 6},    {"200", 4},
    {"200", 3},   {"205", 6},    {"205", 4},    {"205", 3},   {"210", 6},    {"210", 4},
    {"210", 3},   {"215", 6},    {"215", 4},    {"215", 3},   {"220", 6},    {"220", 4},
    {"220", 3},   {"225", 6},    {"225", 4},    {"225", 3},   {"230", 6},    {"230", 4},
    {"230", 3},   {"235", 6},    {"235", 4},    {"235", 3},   {"240", 6},    {"240", 4},
    {"240", 3},   {"245", 6},    {"245", 4},    {"245", 3},   {"250", 6},    {"250", 4},
    {"250", 3},   {"255", 6},    {"255", 4},    {"260", 6},   {"260", 4},    {"265", 6},
    {"265", 4},   {"270", 6},    {"270", 4},    {"275", 6},   {"275", 4},    {"280", 6},
    {"280", 4},   {"285", 6},    {"285", 4},    {"290", 6},   {"290", 4},    {"295", 6},
    {"295", 4},   {"300", 6},    {"300", 4}};

// ASME B1.1: unified inch screw threads, coarse (UNC), fine (UNF) and extra fine (UNEF)
// series, numbered sizes and fractions of an inch.
constexpr SizePitch kUnc[] = {
    {"#1", 64},   {"#2", 56},     {"#3", 48},   {"#4", 40},   {"#5", 40},   {"#6", 32},
    {"#8", 32},   {"#10", 24},    {"#12", 24},  {"1/4", 20},  {"5/16", 18}, {"3/8", 16},
    {"7/16", 14}, {"1/2", 13},    {"9/16", 12}, {"5/8", 11},  {"3/4", 10},  {"7/8", 9},
    {"1", 8},     {"1 1/8", 7},   {"1 1/4", 7}, {"1 3/8", 6}, {"1 1/2", 6}, {"1 3/4", 5},
    {"2", 4.5},   {"2 1/4", 4.5}, {"2 1/2", 4}, {"2 3/4", 4}, {"3", 4},     {"3 1/4", 4},
    {"3 1/2", 4}, {"3 3/4", 4},   {"4", 4}};
constexpr SizePitch kUnf[] = {
    {"#0", 80},  {"#1", 72},   {"#2", 64},    {"#3", 56},    {"#4", 48},    {"#5", 44},
    {"#6", 40},  {"#8", 36},   {"#10", 32},   {"#12", 28},   {"1/4", 28},   {"5/16", 24},
    {"3/8", 24}, {"7/16", 20}, {"1/2", 20},   {"9/16", 18},  {"5/8", 18},   {"3/4", 16},
    {"7/8", 14}, {"1", 12},    {"1 1/8", 12}, {"1 1/4", 12}, {"1 3/8", 12}, {"1 1/2", 12}};
constexpr SizePitch kUnef[] = {
    {"#12", 32},    {"1/4", 32},    {"5/16", 32},   {"3/8", 32},    {"7/16", 28},
    {"1/2", 28},    {"9/16", 24},   {"5/8", 24},    {"11/16", 24},  {"3/4", 20},
    {"13/16", 20},  {"7/8", 20},    {"15/16", 20},  {"1", 20},      {"1 1/16", 18},
    {"1 1/8", 18},  {"1 3/16", 18}, {"1 1/4", 18},  {"1 5/16", 18}, {"1 3/8", 18},
    {"1 7/16", 18}, {"1 1/2", 18},  {"1 9/16", 18}, {"1 5/8", 18},  {"1 11/16", 18}};

// BS 84:1956, the tables of basic sizes: British Standard Whitworth (BSW), 1/16 to 6 in, and
// British Standard Fine (BSF).
constexpr SizePitch kBsw[] = {
    {"1/16", 60}, {"3/32", 48},     {"1/8", 40},     {"5/32", 32},  {"3/16", 24}, {"7/32", 24},
    {"1/4", 20},  {"5/16", 18},     {"3/8", 16},     {"7/16", 14},  {"1/2", 12},  {"9/16", 12},
    {"5/8", 11},  {"11/16", 11},    {"3/4", 10},     {"13/16", 10}, {"7/8", 9},   {"15/16", 9},
    {"1", 8},     {"1 1/8", 7},     {"1 1/4", 7},    {"1 3/8", 6},  {"1 1/2", 6}, {"1 5/8", 5},
    {"1 3/4", 5}, {"1 7/8", 4.5},   {"2", 4.5},      {"2 1/4", 4},  {"2 1/2", 4}, {"2 3/4", 3.5},
    {"3", 3.5},   {"3 1/4", 3.25},  {"3 1/2", 3.25}, {"3 3/4", 3},  {"4", 3},     {"4 1/2", 2.875},
    {"5", 2.75},  {"5 1/2", 2.625}, {"6", 2.5}};
constexpr SizePitch kBsf[] = {
    {"3/16", 32},  {"7/32", 28}, {"1/4", 26},  {"9/32", 26},   {"5/16", 22},   {"3/8", 20},
    {"7/16", 18},  {"1/2", 16},  {"9/16", 16}, {"5/8", 14},    {"11/16", 14},  {"3/4", 12},
    {"13/16", 12}, {"7/8", 11},  {"1", 10},    {"1 1/8", 9},   {"1 1/4", 9},   {"1 3/8", 8},
    {"1 1/2", 8},  {"1 5/8", 8}, {"1 3/4", 7}, {"2", 7},       {"2 1/4", 6},   {"2 1/2", 6},
    {"2 3/4", 6},  {"3", 5},     {"3 1/4", 5}, {"3 1/2", 4.5}, {"3 3/4", 4.5}, {"4", 4.5}};

// BS 93: British Association threads, 0BA to 16BA, pitch in mm.
constexpr SizePitch kBa[] = {{"0", 1},     {"1", 0.9},   {"2", 0.81},  {"3", 0.73},  {"4", 0.66},
                             {"5", 0.59},  {"6", 0.53},  {"7", 0.48},  {"8", 0.43},  {"9", 0.39},
                             {"10", 0.35}, {"11", 0.31}, {"12", 0.28}, {"13", 0.25}, {"14", 0.23},
                             {"15", 0.21}, {"16", 0.19}};

// ISO 228-1 and BS 2779: British Standard pipe threads (parallel, "G"); the taper threads of
// ISO 7 / BS 21 have the same TPI.
constexpr SizePitch kBsp[] = {
    {"1/16", 28},  {"1/8", 28}, {"1/4", 19},   {"3/8", 19},   {"1/2", 14},   {"5/8", 14},
    {"3/4", 14},   {"7/8", 14}, {"1", 11},     {"1 1/8", 11}, {"1 1/4", 11}, {"1 1/2", 11},
    {"1 3/4", 11}, {"2", 11},   {"2 1/4", 11}, {"2 1/2", 11}, {"2 3/4", 11}, {"3", 11},
    {"3 1/2", 11}, {"4", 11},   {"4 1/2", 11}, {"5", 11},     {"5 1/2", 11}, {"6", 11}};

// ASME B1.20.1, the table of basic dimensions: American National Standard taper pipe threads
// (NPT), 1/16 to 24 in (from 14 in on, the size is the outside diameter).
constexpr SizePitch kNpt[] = {
    {"1/16", 27}, {"1/8", 27},     {"1/4", 18},     {"3/8", 18}, {"1/2", 14},  {"3/4", 14},
    {"1", 11.5},  {"1 1/4", 11.5}, {"1 1/2", 11.5}, {"2", 11.5}, {"2 1/2", 8}, {"3", 8},
    {"3 1/2", 8}, {"4", 8},        {"5", 8},        {"6", 8},    {"8", 8},     {"10", 8},
    {"12", 8},    {"14", 8},       {"16", 8},       {"18", 8},   {"20", 8},    {"24", 8}};

// How a family writes its names.
enum class NameForm {
    MetricCoarse, // M10
    MetricFine,   // M10x1.25
    Unified,      // 1/4-20 UNC
    Sized,        // 1/2 BSW
    Ba,           // 2BA
};

// One row ties a table to the way its sizes are named and its pitches read. The rest of the code
// loops over these rows or reaches them by place, and does not name the tables themselves.
struct FamilyTable {
    std::string_view keyword;
    std::string_view title;
    // Must be in upper case, since it is compared with keys that LookupKey has put in upper case.
    std::string_view letters; // after the size: "UNC", "BSW"; "" for metric
    NameForm form;
    // True when the table's pitches are in mm, false when they are TPI.
    bool metric;
    std::span<const SizePitch> table;
};

// The order matters in three ways: FamilyThreads and NamedThreadSeries pick rows by place, the
// spelling index stores places, and NearestNamedThread settles ties in favour of the earlier row.
constexpr FamilyTable kFamilyTables[] = {
    {"metric-coarse", "ISO metric coarse", "", NameForm::MetricCoarse, true, kIsoCoarse},
    {"metric-fine", "ISO metric fine", "", NameForm::MetricFine, true, kIsoFine},
    {"unc", "Unified coarse (UNC)", "UNC", NameForm::Unified, false, kUnc},
    {"unf", "Unified fine (UNF)", "UNF", NameForm::Unified, false, kUnf},
    {"unef", "Unified extra fine (UNEF)", "UNEF", NameForm::Unified, false, kUnef},
    {"bsw", "Whitworth (BSW)", "BSW", NameForm::Sized, false, kBsw},
    {"bsf", "British Standard Fine (BSF)", "BSF", NameForm::Sized, false, kBsf},
    {"ba", "British Association (BA)", "BA", NameForm::Ba, true, kBa},
    {"bsp", "British pipe (BSP)", "BSP", NameForm::Sized, false, kBsp},
    {"npt", "American taper pipe (NPT)", "NPT", NameForm::Sized, false, kNpt},
};

// The point is used whatever the user's separator, so that names and lookup keys are the same
// everywhere.
std::string PitchText(double pitch) {
    return FormatGeneral(pitch, '.');
}

// The name as the standard writes it.
std::string ThreadName(const FamilyTable& family, const SizePitch& thread) {
    const std::string size(thread.size);
    const std::string letters(family.letters);
    switch (family.form) {
    case NameForm::MetricCoarse:
        return "M" + size;
    case NameForm::MetricFine:
        // The pitch belongs in the name because one diameter has several fine pitches: M10 has
        // 1.25, 1 and 0.75.
        return "M" + size + "x" + PitchText(thread.pitch);
    case NameForm::Unified:
        return size + "-" + PitchText(thread.pitch) + " " + letters;
    case NameForm::Sized:
        return size + " " + letters;
    case NameForm::Ba:
        return size + letters;
    }
    return size;
}

// A text brought to the form the lookup keys have: letters in upper case, "\u00d7" as "X", a
// run of blanks between two digits as "-" (the "1 1/8" of a size), every other blank dropped.
std::string LookupKey(std::string_view text) {
    // Read from left to right, with blanks remembered rather than copied, because what a blank
    // becomes depends on the characters on both sides of it. "1 1/8 - 7 unc" becomes "1-1/8-7UNC",
    // and "M10 x 1.25" becomes "M10X1.25".
    std::string key;
    bool blank = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (text.substr(at).starts_with("\u00d7")) {
            key += 'X';
            // The sign takes more than one byte in UTF-8; the loop's own step covers the last of
            // them, hence the 1 taken off.
            at += std::string_view("\u00d7").size() - 1;
            blank = false;
            continue;
        }
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        // Without the dash "1 1/8" would become "11/8", a different size. Blanks before the first
        // character, or beside a letter or sign, leave nothing.
        if (blank && digit && !key.empty() && std::isdigit(static_cast<unsigned char>(key.back())))
            key += '-';
        blank = false;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which bytes outside ASCII can be where char is signed.
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

// Every spelling a name is looked up by, as LookupKey gives it.
std::vector<std::string> SpellingsOf(const FamilyTable& family, const SizePitch& thread) {
    // The size goes through LookupKey as well, so that "1 1/8" in the table and in typed text both
    // become "1-1/8". What ThreadName writes must, after LookupKey, be among the spellings
    // returned here, or a thread's own name would not be found.
    const std::string size = LookupKey(thread.size);
    const std::string letters(family.letters);
    const std::string pitch = PitchText(thread.pitch);
    switch (family.form) {
    case NameForm::MetricCoarse:
        // A coarse thread is found with or without its pitch, "M10" or "M10X1.5"; a fine one needs
        // its pitch, so a bare "M10" means the coarse thread.
        return {"M" + size, "M" + size + "X" + pitch};
    case NameForm::MetricFine:
        return {"M" + size + "X" + pitch};
    case NameForm::Unified: {
        std::vector<std::string> keys = {size + "-" + pitch + letters, size + letters};
        // Numbered sizes may be typed without the sign: "#10-32UNF", "#10UNF", "10-32UNF" and
        // "10UNF" all find the same thread.
        if (size.starts_with('#')) {
            keys.push_back(size.substr(1) + "-" + pitch + letters);
            keys.push_back(size.substr(1) + letters);
        }
        return keys;
    }
    case NameForm::Sized:
        // Pipe threads alone have a third spelling, with G before the size and no letters after
        // it: "G1/2" for "1/2BSP".
        if (family.letters == "BSP")
            return {size + letters, size + "-" + pitch + letters, "G" + size};
        return {size + letters, size + "-" + pitch + letters};
    case NameForm::Ba:
        return {size + letters};
    }
    return {};
}

// A family of named threads as its standard tables it: the keyword of its series, the title a
// list of choices shows, and its threads, smallest size first, each with its name.
struct ThreadFamily {
    std::string_view keyword; // "unc"
    std::string_view title;   // "Unified coarse (UNC)"
    std::vector<ChartThread> threads;
};

struct NamedThreadTables {
    // In the order of kFamilyTables, and each family's threads in the order of its table, so that
    // a pair of places made from the tables is valid here too.
    std::vector<ThreadFamily> families;
    // Each spelling with its thread's family and place there, by spelling.
    std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> keys;
};

// The tables in the form used at run time, built at the first call and shared by all later ones.
// Nothing changes them afterwards, so references into them stay valid while the program runs.
const NamedThreadTables& Tables() {
    static const NamedThreadTables tables = [] {
        NamedThreadTables t;
        for (const FamilyTable& family : kFamilyTables) {
            ThreadFamily named{family.keyword, family.title, {}};
            // Named threads are plain threads of one start, not worms; WithStarts can change the
            // starts later.
            for (const SizePitch& thread : family.table)
                named.threads.push_back(
                    {thread.pitch, family.metric, false, 1, ThreadName(family, thread)});
            t.families.push_back(std::move(named));
        }
        // A second pass indexes every spelling by family and place rather than by pointer, so
        // moving the vectors cannot upset it.
        for (std::size_t f = 0; f < std::size(kFamilyTables); ++f)
            for (std::size_t n = 0; n < kFamilyTables[f].table.size(); ++n)
                for (std::string& key : SpellingsOf(kFamilyTables[f], kFamilyTables[f].table[n]))
                    t.keys.emplace_back(std::move(key), std::pair(f, n));
        // A key two threads share (none do) would go to the first.
        std::stable_sort(t.keys.begin(), t.keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // The keys leave here sorted by spelling, which the binary search in FindNamedThread
        // depends on.
        return t;
    }();
    return tables;
}

// A template, so that each family gets a function without arguments to put in its NamedSeries row.
// The list returned is a copy, which a caller may change.
template <std::size_t F> std::vector<ChartThread> FamilyThreads() {
    return Tables().families[F].threads;
}

// ISO 54 modules, first choice, from 0.5 to 4; the usual diametral pitches from 8 to 64.
constexpr double kModules[] = {0.5, 0.6, 0.8, 1, 1.25, 1.5, 2, 2.5, 3, 4};
constexpr double kDiametralPitches[] = {8, 10, 12, 14, 16, 18, 20, 24, 32, 40, 48, 64};

constexpr Extended kPi = 3.14159265358979323846264338327950288_ext;

// Whether the entry ends with the unit in either case of letters. Only the entry's letters are
// lowered, so the unit passed in must be in lower case. The length is tested first because substr
// would otherwise be given a wrapped-around position.
bool EndsWithUnit(std::string_view entry, std::string_view unit) {
    if (entry.size() < unit.size())
        return false;
    const std::string_view end = entry.substr(entry.size() - unit.size());
    return std::equal(end.begin(), end.end(), unit.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string_view TrimTrailingSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string_view TrimSpaces(std::string_view text) {
    text = TrimTrailingSpaces(text);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

// The unit's length when the entry ends with "mm", "tpi", "mod" or "dp" (spaces after it
// allowed), else 0.
std::size_t UnitLength(std::string_view entry, bool& metric, bool& worm) {
    // Trailing spaces are not part of the length returned, so a caller must trim them too before
    // cutting the unit off.
    entry = TrimTrailingSpaces(entry);
    struct Unit {
        std::string_view name;
        bool metric;
        bool worm;
    };
    // No unit here is the ending of another, so the order does not matter. The two flags are
    // written only when a unit is found; with a result of 0 they keep what the caller put in them.
    for (const Unit& unit : {Unit{"mm", true, false}, Unit{"tpi", false, false},
                             Unit{"mod", true, true}, Unit{"dp", false, true}})
        if (EndsWithUnit(entry, unit.name)) {
            metric = unit.metric;
            worm = unit.worm;
            return unit.name.size();
        }
    return 0;
}

// Reads one entry of a size and its unit, or throws a ThreadListError that quotes the entry. The
// unit is looked for first, because without it the number could mean four different things.
ChartThread ReadEntry(std::string_view entry, char separator) {
    bool metric = false;
    bool worm = false;
    const std::size_t unit = UnitLength(entry, metric, worm);
    if (unit == 0)
        throw ThreadListError("entry " + QuotedText(entry) +
                              " needs its unit: mm, tpi, mod or dp, as in 1.25mm, 11tpi, 1.5mod "
                              "or 20dp");
    // The text is trimmed exactly as UnitLength trimmed it, so the unit comes off the true end:
    // "1.25mm  " leaves "1.25". A space between number and unit stays in the text given to
    // ParseReal.
    const std::string_view number =
        TrimTrailingSpaces(entry).substr(0, TrimTrailingSpaces(entry).size() - unit);
    double size = 0;
    try {
        size = ParseReal(number, separator);
    } catch (const Failure& failure) {
        // The number's own message does not say where in the list it belongs, so it is thrown
        // again with the entry in front.
        throw ThreadListError("entry " + QuotedText(entry) + ": " + failure.what());
    }
    // The negated comparison refuses a NaN as well as 0 and negative sizes.
    if (!(size > 0))
        throw ThreadListError("entry " + QuotedText(entry) +
                              ": a thread's pitch or TPI must be above 0");
    // The starts and the name keep their defaults: a size typed with a unit has no name.
    return {size, metric, worm};
}

} // namespace

// Each pitch of the ISO coarse and fine tables once, finest first. The threads carry no name,
// since one pitch serves many diameters. British Association pitches are metric too but are left
// out by the test of the form.
std::vector<ChartThread> MetricThreads() {
    std::vector<double> pitches;
    for (const FamilyTable& family : kFamilyTables)
        if (family.form == NameForm::MetricCoarse || family.form == NameForm::MetricFine)
            for (const SizePitch& thread : family.table)
                pitches.push_back(thread.pitch);
    std::sort(pitches.begin(), pitches.end());
    // std::unique drops only neighbours that are equal, so the sort must come first. Comparing
    // doubles exactly works because equal pitches come from the same literals.
    pitches.erase(std::unique(pitches.begin(), pitches.end()), pitches.end());

    std::vector<ChartThread> threads;
    for (double pitch : pitches)
        threads.push_back({pitch, true});
    return threads;
}

// Each TPI from the inch families and the constant-pitch series once, the lowest TPI first,
// without names, as MetricThreads does for pitches.
std::vector<ChartThread> InchThreads() {
    std::vector<double> tpis(std::begin(kConstantPitchUn), std::end(kConstantPitchUn));
    for (const FamilyTable& family : kFamilyTables)
        if (!family.metric)
            for (const SizePitch& thread : family.table)
                if (thread.pitch >= 4 && thread.pitch <= 80)
                    tpis.push_back(thread.pitch);
    std::sort(tpis.begin(), tpis.end());
    tpis.erase(std::unique(tpis.begin(), tpis.end()), tpis.end());

    std::vector<ChartThread> threads;
    for (double tpi : tpis)
        threads.push_back({tpi, false});
    return threads;
}

// Metric threads come first and keep their own order; the two halves are not sorted together.
std::vector<ChartThread> AllThreads() {
    std::vector<ChartThread> threads = MetricThreads();
    const std::vector<ChartThread> inch = InchThreads();
    threads.insert(threads.end(), inch.begin(), inch.end());
    return threads;
}

// Modules, then diametral pitches. The third value marks a thread as a worm, which makes ThreadTpi
// bring in pi.
std::vector<ChartThread> WormThreads() {
    std::vector<ChartThread> threads;
    for (double module : kModules)
        threads.push_back({module, true, true});
    for (double dp : kDiametralPitches)
        threads.push_back({dp, false, true});
    return threads;
}

// Every series a user can choose by keyword. The array is static, so the span returned stays
// valid, and each row holds a function, so a list is built only when its series is asked for.
std::span<const NamedSeries> NamedThreadSeries() {
    static constexpr NamedSeries kSeries[] = {
        {"all", "Metric and inch", AllThreads},
        {"metric", "Metric", MetricThreads},
        {"inch", "Inch", InchThreads},
        {"worm", "Worm", WormThreads},
        {kFamilyTables[0].keyword, kFamilyTables[0].title, FamilyThreads<0>},
        {kFamilyTables[1].keyword, kFamilyTables[1].title, FamilyThreads<1>},
        {kFamilyTables[2].keyword, kFamilyTables[2].title, FamilyThreads<2>},
        {kFamilyTables[3].keyword, kFamilyTables[3].title, FamilyThreads<3>},
        {kFamilyTables[4].keyword, kFamilyTables[4].title, FamilyThreads<4>},
        {kFamilyTables[5].keyword, kFamilyTables[5].title, FamilyThreads<5>},
        {kFamilyTables[6].keyword, kFamilyTables[6].title, FamilyThreads<6>},
        {kFamilyTables[7].keyword, kFamilyTables[7].title, FamilyThreads<7>},
        {kFamilyTables[8].keyword, kFamilyTables[8].title, FamilyThreads<8>},
        {kFamilyTables[9].keyword, kFamilyTables[9].title, FamilyThreads<9>}};
    // Stops the build when a family is added or removed without its row above being changed. It
    // checks the number of families, not their order.
    static_assert(std::size(kFamilyTables) == 10, "a series for each family");
    return kSeries;
}

// Looks a name up in whichever spelling it was typed; none when no thread has that spelling. The
// match is exact after LookupKey, so "M10x1.3" does not find a near pitch.
std::optional<ChartThread> FindNamedThread(std::string_view text) {
    const auto& keys = Tables().keys;
    const std::string key = LookupKey(text);
    const auto found =
        std::lower_bound(keys.begin(), keys.end(), key,
                         [](const auto& k, const std::string& x) { return k.first < x; });
    // lower_bound gives the first key not below the one sought, which may be a different key, so
    // equality has to be tested as well.
    if (found == keys.end() || found->first != key)
        return std::nullopt;
    // The pair holds the family's place and then the thread's place in it. The thread is returned
    // as a copy.
    return Tables().families[found->second.first].threads[found->second.second];
}

// A test of form only, with no lookup: "M999" looks like a name although no table has it.
// ParseThreadList uses this to report an unknown thread at once, instead of waiting for a unit in
// a later piece.
bool LooksLikeThreadName(std::string_view entry) {
    const std::string key = LookupKey(entry);
    if (key.empty())
        return false;
    // M10, G1 (a pipe size), #10-32 UNF, 1/2 BSW
    const bool sizeLetter = (key.front() == 'M' || key.front() == 'G') && key.size() > 1 &&
                            std::isdigit(static_cast<unsigned char>(key[1])) != 0;
    // A slash is enough by itself because the sizes read with a unit are plain numbers, not
    // fractions.
    if (sizeLetter || key.front() == '#' || key.find('/') != key.npos)
        return true;
    // Catches names with nothing special at the front, such as "2BA" or "1 UNC".
    for (const FamilyTable& family : kFamilyTables)
        if (!family.letters.empty() && key.ends_with(family.letters))
            return true;
    return false;
}

// The named thread whose lead in TPI has the least percentage error against the one given. It goes
// through all the families, metric ones converted to TPI. The reference points into the shared
// tables and stays valid.
const ChartThread& NearestNamedThread(double tpi) {
    const ChartThread* nearest = nullptr;
    double nearestError = 0;
    for (const ThreadFamily& family : Tables().families)
        for (const ChartThread& thread : family.threads) {
            const double error = PercentErrorOf(ThreadTpi(thread), tpi);
            // The first thread is taken whatever its error, so the result is never null. After
            // that only a smaller error replaces it, so a tie keeps the earlier: 1/4-20 UNC stays
            // ahead of 1/4 BSW, both being 20 TPI.
            if (nearest == nullptr || error < nearestError) {
                nearest = &thread;
                nearestError = error;
            }
        }
    return *nearest;
}

namespace {

// The turns per inch of one start's pitch.
double PitchTpi(const ChartThread& thread) {
    // A metric pitch is turned over, 1.5 mm giving 25.4 / 1.5 = 16.93 TPI; an inch thread's size
    // is its TPI already.
    if (!thread.worm)
        return thread.metric ? MetricToTpi(thread.size) : thread.size;
    // A worm's pitch is pi times its module in mm: module 1 gives 25.4 / 3.1416 = 8.085 TPI.
    if (thread.metric)
        return StoreDouble(CheckedDivide(kInchMm, CheckedMultiply(kPi, thread.size)));
    // A diametral pitch counts teeth per inch of diameter, so the pitch in inches is pi over it:
    // 20 DP gives 20 / 3.1416 = 6.366 TPI.
    return StoreDouble(CheckedDivide(thread.size, kPi));
}

} // namespace

// The turns per inch of the lead, which is what the lathe's gears have to produce. A thread of
// several starts advances that many pitches in a turn, so its TPI is divided: 8 TPI with 2 starts
// is cut as 4 TPI.
double ThreadTpi(const ChartThread& thread) {
    const double pitch = PitchTpi(thread);
    // Starts of 0 or less are treated as one, which also keeps 0 out of the division.
    if (thread.starts <= 1)
        return pitch;
    return StoreDouble(CheckedDivide(Extended(pitch), Extended(thread.starts)));
}

// Gives all the threads the same starts, replacing what they had. Sizes and names stay those of
// one pitch; ThreadTpi brings the starts in.
std::vector<ChartThread> WithStarts(std::vector<ChartThread> threads, std::int32_t starts) {
    for (ChartThread& thread : threads)
        thread.starts = starts;
    return threads;
}

// Reads a typed list in the order given, repeats included. A comma may separate entries or be a
// decimal mark, so a piece without a unit is held and joined to the next: under a comma separator
// "1,5mm,2mm" splits into "1", "5mm" and "2mm", and becomes 1.5 mm and 2 mm. Throws
// ThreadListError for an entry it cannot read.
std::vector<ChartThread> ParseThreadList(std::string_view list, char separator) {
    for (const NamedSeries& series : NamedThreadSeries())
        if (list == series.keyword)
            return series.threads();

    std::vector<ChartThread> threads;
    std::string entry;
    bool open = false; // entry holds the start of an entry still waiting for its unit
    for (const std::string_view piece : SplitAtCommas(list)) {
        // Puts back the comma the split removed, so that the entry reads as it was typed and a
        // decimal comma reaches ParseReal.
        if (open)
            entry += ',';
        else
            entry.clear();
        // An entry of nothing is no thread: said, rather than joined to the next entry.
        if (!open && piece.find_first_not_of(' ') == piece.npos)
            throw ThreadListError(kEmptyThreadEntry);
        // Keywords count only at the start of an entry, and must be in lower case as in the table.
        // Their threads are added in place, so "metric, 11tpi" gives the metric series and then
        // one more thread.
        if (!open) {
            const std::string_view word = TrimSpaces(piece);
            const auto series =
                std::find_if(NamedThreadSeries().begin(), NamedThreadSeries().end(),
                             [word](const NamedSeries& named) { return named.keyword == word; });
            if (series != NamedThreadSeries().end()) {
                const std::vector<ChartThread> more = series->threads();
                threads.insert(threads.end(), more.begin(), more.end());
                continue;
            }
        }
        bool unitMetric = false;
        bool unitWorm = false;
        // A unit is looked for before a name, so "1/2mm" goes on to ReadEntry, whose message is
        // about the number, instead of being called an unknown thread. A piece that continues an
        // open entry is not tried as a name.
        if (!open && UnitLength(piece, unitMetric, unitWorm) == 0 && LooksLikeThreadName(piece)) {
            const std::optional<ChartThread> named = FindNamedThread(piece);
            if (!named)
                throw ThreadListError("entry " + QuotedText(piece) + ": unknown thread");
            threads.push_back(*named);
            continue;
        }
        entry += piece;
        bool metric = false;
        bool worm = false;
        // Tested on the joined entry, not on the piece alone; as soon as a unit ends it, the entry
        // is read and the next piece starts afresh.
        open = UnitLength(entry, metric, worm) == 0;
        if (!open)
            threads.push_back(ReadEntry(entry, separator));
    }
    // The list ended while an entry was still waiting for its unit. ReadEntry is called for its
    // error message, which quotes all the text joined so far.
    if (open)
        ReadEntry(entry, separator); // throws: no unit
    return threads;
}

// The thread as shown to a user: "1.25 mm", or with a name "M10 (1.5 mm)". The starts are not
// shown.
std::string ThreadText(const ChartThread& thread, char separator) {
    const char* unit =
        thread.worm ? (thread.metric ? " mod" : " DP") : (thread.metric ? " mm" : " TPI");
    const std::string pitch = FormatGeneral(thread.size, separator) + unit;
    return thread.name.empty() ? pitch : thread.name + " (" + pitch + ")";
}

// The thread as ParseThreadList reads it, so that a list can be written out and read again. A name
// is enough by itself, because SpellingsOf covers what ThreadName writes. The starts are not part
// of an entry and have to be kept separately.
std::string ThreadEntry(const ChartThread& thread) {
    if (!thread.name.empty())
        return thread.name;
    const char* unit =
        thread.worm ? (thread.metric ? "mod" : "dp") : (thread.metric ? "mm" : "tpi");
    // Written with a point whatever the user's separator, so that an entry contains no comma for
    // the list to be split at.
    return FormatGeneral(thread.size, '.') + unit;
}

} // namespace morrick
