// Lines of text packed tightly: a listing of twenty million result lines must fit in a gigabyte
// or so. Lines are kept as UTF-8 bytes, each followed by an LF, in large chunks, with the end
// of each line as a 32-bit offset into its chunk: a 45-character result line costs 50 bytes.
// Lines are only ever added at the end; the whole store is dropped at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace morrick {

// A chunk's bytes are mapped from the system directly: given back whole when dropped, and in
// large pages where the system offers them (a listing's gigabyte would otherwise cost a quarter
// of a million page faults).
struct ChunkMapping {
    void operator()(char* bytes) const;
    std::size_t size = 0;
};

class LineStore {
public:
    // Enough for some ninety thousand result lines; a block of lines larger than this gets a
    // chunk of its own size.
    static constexpr std::size_t kChunkBytes = 4 << 20;

    std::int64_t LineCount() const { return lines_; }
    // Line n (0-based), without its LF.
    std::string_view Line(std::int64_t n) const;

    // Adds whole lines, each ended by an LF; a last line without one gets it.
    void AppendLines(std::string_view text);
    // Drops every line and gives the memory back.
    void Clear();

    // Calls take(bytes) with the bytes of lines first .. first + count - 1 in order, each line
    // followed by its LF, in as few calls as the chunks allow.
    template <typename Take>
    void ForEachRun(std::int64_t first, std::int64_t count, Take&& take) const {
        while (count > 0) {
            const std::size_t c = ChunkOf(first);
            const Chunk& chunk = chunks_[c];
            const std::int64_t inChunk = first - chunk.firstLine;
            const std::int64_t n = std::min<std::int64_t>(
                count, static_cast<std::int64_t>(chunk.ends.size()) - inChunk);
            const std::size_t begin = Start(chunk, inChunk);
            const std::size_t end = chunk.ends[static_cast<std::size_t>(inChunk + n - 1)];
            take(std::string_view(chunk.bytes.get() + begin, end - begin));
            first += n;
            count -= n;
        }
    }

    // Bytes held, for measurements.
    std::size_t BytesReserved() const;

private:
    struct Chunk {
        std::unique_ptr<char[], ChunkMapping> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::vector<std::uint32_t> ends; // offset just past each line's LF
        std::int64_t firstLine = 0;
    };

    static std::unique_ptr<char[], ChunkMapping> Map(std::size_t size);
    std::size_t ChunkOf(std::int64_t line) const;
    static std::size_t Start(const Chunk& chunk, std::int64_t lineInChunk) {
        return lineInChunk == 0 ? 0 : chunk.ends[static_cast<std::size_t>(lineInChunk - 1)];
    }
    Chunk& ChunkWithRoom(std::size_t bytes);

    std::vector<Chunk> chunks_;
    std::int64_t lines_ = 0;
};

} // namespace morrick
