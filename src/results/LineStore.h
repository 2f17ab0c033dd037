// Lines packed tightly: a listing of twenty million result lines must stay small. Lines of text
// are kept as UTF-8 bytes, each followed by an LF, in large chunks, with the end of each line as
// a 32-bit offset into its chunk: a 45-character line costs 50 bytes. Lines that a record can
// make again (a listed train's) are kept as the records, four bytes for the two lines of a
// train, and their text is made each time it is read. Lines are only ever added at the end; the
// whole store is dropped at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace morrick {

// Makes the lines records stand for: each record the same number of lines, made the same every
// time, never failing, and from several threads at once when many are read.
class RecordLines {
public:
    // Room a line is made in: more than any line takes.
    static constexpr std::size_t kLineRoom = 256;
    using Record = std::uint32_t;

    virtual ~RecordLines() = default;
    virtual int LinesPerRecord() const = 0;
    // The most bytes a line takes.
    virtual std::size_t LongestLine() const = 0;
    // Line which (0 .. LinesPerRecord() - 1) of a record, as UTF-8 without its LF, into out
    // (kLineRoom chars); returns its length.
    virtual std::size_t WriteLine(Record record, int which, char* out) const = 0;
};

// A chunk's bytes are mapped from the system directly: given back whole when dropped, and in
// large pages where the system offers them (a listing's gigabyte would otherwise cost a quarter
// of a million page faults).
struct ChunkMapping {
    void operator()(char* bytes) const;
    std::size_t size = 0;
};

// Asks the system to back the whole large pages within these bytes, memory of their own (not
// yet written), with large pages: a copy of a listing writes a gigabyte into fresh memory.
void PreferLargePages(char* bytes, std::size_t size);

class LineStore {
public:
    // Enough for some ninety thousand result lines; a block of lines larger than this gets a
    // chunk of its own size.
    static constexpr std::size_t kChunkBytes = 4 << 20;

    // Room Line may make its line in.
    using LineRoom = std::array<char, RecordLines::kLineRoom>;

    std::int64_t LineCount() const { return lines_; }
    // Line n (0-based), without its LF: in the store, or made in room.
    std::string_view Line(std::int64_t n, LineRoom& room) const;

    // Adds whole lines, each ended by an LF; a last line without one gets it.
    void AppendLines(std::string_view text);
    // Adds the lines of each record, made by lines whenever they are read.
    void AppendRecords(const std::shared_ptr<const RecordLines>& lines,
                       std::span<const RecordLines::Record> records);
    // Drops every line and gives the memory back.
    void Clear();

    // The bytes of lines first .. first + count - 1 in order, each line followed by its LF,
    // written into out, which has room for BytesAtMost(first, count) bytes; returns how many.
    std::size_t WriteLines(std::int64_t first, std::int64_t count, char* out) const;
    // What WriteLines writes of these lines at most; exactly, for lines of text.
    std::size_t BytesAtMost(std::int64_t first, std::int64_t count) const;

    // Bytes held, for measurements.
    std::size_t BytesReserved() const;

private:
    // Lines of text, or records (then bytes holds them, and maker makes their lines).
    struct Chunk {
        std::unique_ptr<char[], ChunkMapping> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::vector<std::uint32_t> ends; // offset just past each line's LF
        std::shared_ptr<const RecordLines> maker;
        std::int64_t firstLine = 0;
        std::int64_t lines = 0;
    };

    static std::unique_ptr<char[], ChunkMapping> Map(std::size_t size);
    std::size_t ChunkOf(std::int64_t line) const;
    static std::size_t Start(const Chunk& chunk, std::int64_t lineInChunk) {
        return lineInChunk == 0 ? 0 : chunk.ends[static_cast<std::size_t>(lineInChunk - 1)];
    }
    static RecordLines::Record RecordAt(const Chunk& chunk, std::int64_t index);
    static std::size_t MakeLines(const Chunk& chunk, std::int64_t inChunk, std::int64_t count,
                                 char* out);
    static std::size_t MakeSlice(const Chunk& chunk, std::int64_t inChunk, std::int64_t count,
                                 char* out);
    Chunk& NewChunk(std::size_t bytes, std::shared_ptr<const RecordLines> maker);
    Chunk& ChunkWithRoom(std::size_t bytes);

    std::vector<Chunk> chunks_;
    std::int64_t lines_ = 0;
};

} // namespace morrick
