/*
 * Builds gear slots, ratio sets and trains for the calculation tests, and gives a test a working
 * folder of its own. The file helpers take relative names from the current directory, so during a
 * TempWorkDir's life they work in its folder. A file that cannot be opened is recorded as a test
 * failure without an exception, so the caller runs on.
 */
#include "TestSupport.h"

#include "NumberText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace morrick::test {

std::array<std::int32_t, kGearSlots + 1> Gears(std::initializer_list<std::int32_t> teeth) {
    std::array<std::int32_t, kGearSlots + 1> gears{};
    // Slot 0 stays 0: {20, 30} gives gears[1] = 20 and gears[2] = 30. The list must not exceed
    // kGearSlots entries.
    int slot = 1;
    for (std::int32_t t : teeth)
        gears[slot++] = t;
    return gears;
}

TRatioSet Ratios(std::initializer_list<double> ratios) {
    TRatioSet set;
    // The count is raised before the store, so it is also the index of the last ratio stored.
    for (double r : ratios)
        set.ratio[++set.count] = r;
    return set;
}

Train Compound(std::int32_t driven1, std::int32_t driven2, std::int32_t driver1,
               std::int32_t driver2) {
    Train t;
    t.compound = true;
    t.driven1 = driven1;
    t.driven2 = driven2;
    t.driver1 = driver1;
    t.driver2 = driver2;
    return t;
}

Train Simple(std::int32_t driven, std::int32_t driver) {
    Train t;
    t.driven1 = driven;
    t.driver1 = driver;
    return t;
}

TempWorkDir::TempWorkDir() : previous_(std::filesystem::current_path().string()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "morrick-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder in " + pattern);
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
    std::error_code ignored;
    // Leaves the folder before deleting it; the error code overloads keep the destructor from
    // throwing.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << name;
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << name;
}

std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    // The directory iterator promises no order, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ErrnoName(int error) {
#ifdef __GLIBC__
    return ::strerrorname_np(error);
#else
    return std::strerror(error);
#endif
}

} // namespace morrick::test
