// Shared by the fuzz targets: a broken property is a finding, reported like a crash so that
// libFuzzer keeps the input that shows it; and a scratch folder for the data files.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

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

// A private temporary folder for the data files, whose names are fixed and resolved against the
// working directory. The process works there only inside a Scope, so libFuzzer's own relative
// paths (corpus, artifacts) keep their meaning; the folder is removed at exit.
class ScratchFolder {
public:
    static ScratchFolder& Get() {
        static ScratchFolder folder;
        return folder;
    }

    class Scope {
    public:
        explicit Scope(const std::filesystem::path& folder)
            : previous_(std::filesystem::current_path()) {
            std::filesystem::current_path(folder);
        }
        ~Scope() { std::filesystem::current_path(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::filesystem::path previous_;
    };
    Scope Enter() const { return Scope(path_); }

    // Writes a file of the folder, replacing what was there.
    void Write(const std::string& name, std::string_view bytes) const {
        std::FILE* file = std::fopen((path_ / name).c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0)
            Broken("scratch file written", (path_ / name).string());
    }

private:
    ScratchFolder() {
        // A file system in memory where there is one: on a disk, rewriting the same small files
        // thousands of times a second costs more than the fuzzing itself.
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
                ? memory
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "morrick-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};

} // namespace morrick::fuzz

// FUZZ_REQUIRE(condition, detail): the condition must hold; detail says what was seen.
#define FUZZ_REQUIRE(condition, detail)                                                            \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::morrick::fuzz::Broken(#condition, (detail));                                         \
    } while (0)
