/*
 * Keeps a growing list of text lines and hands them back by line number. Lines lie in large mapped
 * chunks of two sorts: text with the offset of each line's end, or fixed-size records that a maker
 * turns into lines when they are read. Appending fills the last chunk or opens a new one, and
 * since the chunks follow one another by first line, a binary search finds the one holding a line.
 * To copy a range out, BytesAtMost gives the room to allocate and WriteLines then fills it.
 */
#include "LineStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include <sys/mman.h>

namespace morrick {

namespace {

constexpr std::size_t kLargePage = 2 << 20;
// Lines of records are made on up to this many threads, this many lines a thread at a time.
constexpr unsigned kThreadsAtMost = 4;
constexpr std::int64_t kSliceLines = 32768;

} // namespace

// Advises large pages for the whole ones inside the range: 4 MiB starting at 3 MiB holds one, from
// 4 to 6 MiB.
void PreferLargePages(char* bytes, std::size_t size) {
#ifdef MADV_HUGEPAGE
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t first = (address + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t end = (address + size) / kLargePage * kLargePage;
    // A range holding no whole large page can give an end at or before first, and the unsigned
    // difference would then wrap. The call is a hint, so its result is ignored.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)bytes;
    (void)size;
#endif
}

// The size must be the length Map kept after trimming, not the length it first mapped.
void ChunkMapping::operator()(char* bytes) const {
    ::munmap(bytes, size);
}

// Memory aligned to the large page size, so that the system can back it with large pages. Its
// pages cost memory only once lines are written there.
std::unique_ptr<char[], ChunkMapping> LineStore::Map(std::size_t size) {
    // One large page extra leaves room for an aligned start wherever the system puts the mapping.
    // For 64 MiB mapped at 5 MiB, the block starts at 6 MiB, and 1 MiB is given back on each side.
    const std::size_t mapped = size + kLargePage;
    void* const start =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (address + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > address)
        ::munmap(start, aligned - address);
    if (const std::size_t tail = address + mapped - (aligned + size); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return {reinterpret_cast<char*>(aligned), ChunkMapping{size}};
}

// The line comes without its newline. A record's line is written into room and lasts until room is
// reused; a text line points into the chunk and lasts until Clear. n must be an existing line.
std::string_view LineStore::Line(std::int64_t n, LineRoom& room) const {
    const Chunk& chunk = chunks_[ChunkOf(n)];
    const std::int64_t inChunk = n - chunk.firstLine;
    if (chunk.maker) {
        const int per = chunk.maker->LinesPerRecord();
        const std::size_t length = chunk.maker->WriteLine(
            RecordAt(chunk, inChunk / per), static_cast<int>(inChunk % per), room.data());
        return {room.data(), length};
    }
    const std::size_t begin = Start(chunk, inChunk);
    const std::size_t end = chunk.ends[static_cast<std::size_t>(inChunk)] - 1;
    return {chunk.bytes.get() + begin, end - begin};
}

std::size_t LineStore::ChunkOf(std::int64_t line) const {
    const auto after =
        std::upper_bound(chunks_.begin(), chunks_.end(), line,
                         [](std::int64_t n, const Chunk& chunk) { return n < chunk.firstLine; });
    return static_cast<std::size_t>(after - chunks_.begin()) - 1;
}

RecordLines::Record LineStore::RecordAt(const Chunk& chunk, std::int64_t index) {
    RecordLines::Record record;
    // Copying the bytes out avoids reading a record through a pointer into plain char storage.
    std::memcpy(&record, chunk.bytes.get() + static_cast<std::size_t>(index) * sizeof record,
                sizeof record);
    return record;
}

// Appends look at the last chunk alone, so the one before it gets no more lines and can drop its
// spare index memory. The returned reference holds until the next chunk is added, which may move
// the vector's elements.
LineStore::Chunk& LineStore::NewChunk(std::size_t bytes, std::shared_ptr<const RecordLines> maker) {
    if (!chunks_.empty())
        chunks_.back().ends.shrink_to_fit();
    Chunk chunk;
    chunk.capacity = (std::max(bytes, kChunkBytes) + kLargePage - 1) / kLargePage * kLargePage;
    chunk.bytes = Map(chunk.capacity);
    // Reserves for lines of about 40 bytes; shorter ones just make the index grow. The test has to
    // come before maker is moved from.
    if (!maker)
        chunk.ends.reserve(chunk.capacity / 40);
    chunk.maker = std::move(maker);
    chunk.firstLine = lines_;
    chunks_.push_back(std::move(chunk));
    return chunks_.back();
}

// Text never joins a chunk of records, and a piece that does not fit leaves the rest of the last
// chunk unused.
LineStore::Chunk& LineStore::ChunkWithRoom(std::size_t bytes) {
    if (!chunks_.empty()) {
        Chunk& last = chunks_.back();
        if (!last.maker && last.capacity - last.used >= bytes)
            return last;
    }
    return NewChunk(bytes, nullptr);
}

// Each call ends on a whole line: text without a final newline is given one, so the next call
// starts a new line. In an empty chunk "ab\ncd" is stored as "ab\ncd\n" with ends 3 and 6. Empty
// text adds no line.
void LineStore::AppendLines(std::string_view text) {
    // Offsets within a chunk are 32-bit: a huge paste goes in as several chunks.
    constexpr std::size_t kMostPerChunk = std::size_t(1) << 30;
    while (text.size() > kMostPerChunk) {
        // Looking back from the last byte of the first 2^30 keeps the newline in the piece and the
        // piece within the limit.
        std::size_t cut = text.rfind('\n', kMostPerChunk - 1);
        if (cut == text.npos)
            cut = text.find('\n', kMostPerChunk);
        if (cut == text.npos || cut >= 0xFFFFFFF0u)
            throw std::bad_alloc(); // one line of four gigabytes
        AppendLines(text.substr(0, cut + 1));
        text.remove_prefix(cut + 1);
    }
    if (text.empty())
        return;
    const bool ended = text.back() == '\n';
    Chunk& chunk = ChunkWithRoom(text.size() + (ended ? 0 : 1));
    char* const base = chunk.bytes.get();
    std::memcpy(base + chunk.used, text.data(), text.size());
    const std::size_t start = chunk.used;
    chunk.used += text.size();
    if (!ended)
        base[chunk.used++] = '\n';

    const char* p = base + start;
    const char* const end = base + chunk.used;
    const std::size_t before = chunk.ends.size();
    // The last byte is a newline by now, so memchr finds one on each pass.
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        chunk.ends.push_back(static_cast<std::uint32_t>(lf + 1 - base));
        p = lf + 1;
    }
    const auto added = static_cast<std::int64_t>(chunk.ends.size() - before);
    chunk.lines += added;
    lines_ += added;
}

void LineStore::AppendRecords(const std::shared_ptr<const RecordLines>& lines,
                              std::span<const RecordLines::Record> records) {
    const int per = lines->LinesPerRecord();
    while (!records.empty()) {
        Chunk* chunk = chunks_.empty() ? nullptr : &chunks_.back();
        // Makers are compared by pointer, so another maker object opens a new chunk, as does a
        // text chunk, whose maker is null. Full means used equals capacity exactly, which relies
        // on the record size dividing the capacity.
        if (chunk == nullptr || chunk->maker != lines || chunk->used == chunk->capacity)
            chunk = &NewChunk(kChunkBytes, lines);
        const std::size_t n =
            std::min(records.size(), (chunk->capacity - chunk->used) / sizeof(RecordLines::Record));
        std::memcpy(chunk->bytes.get() + chunk->used, records.data(),
                    n * sizeof(RecordLines::Record));
        chunk->used += n * sizeof(RecordLines::Record);
        chunk->lines += static_cast<std::int64_t>(n) * per;
        lines_ += static_cast<std::int64_t>(n) * per;
        records = records.subspan(n);
    }
}

// Each line is written with its newline, the last included, and the bytes written are returned.
// The room at out must be what BytesAtMost gives even if the lines turn out shorter, because
// record lines are first made spread out over it.
std::size_t LineStore::WriteLines(std::int64_t first, std::int64_t count, char* out) const {
    char* p = out;
    while (count > 0) {
        const Chunk& chunk = chunks_[ChunkOf(first)];
        const std::int64_t inChunk = first - chunk.firstLine;
        const std::int64_t n = std::min(count, chunk.lines - inChunk);
        if (chunk.maker) {
            p += MakeLines(chunk, inChunk, n, p);
        } else {
            const std::size_t begin = Start(chunk, inChunk);
            const std::size_t end = chunk.ends[static_cast<std::size_t>(inChunk + n - 1)];
            std::memcpy(p, chunk.bytes.get() + begin, end - begin);
            p += end - begin;
        }
        first += n;
        count -= n;
    }
    return static_cast<std::size_t>(p - out);
}

// Lines inChunk .. inChunk + count - 1 of a chunk of records, into room for count of the
// longest. Many lines (a copy of a whole listing) are made on a few threads, in rounds: each
// thread makes a slice of the lines in the room the slice may take, then the slices are moved
// together, so that the copy takes no memory beyond its own room.
std::size_t LineStore::MakeLines(const Chunk& chunk, std::int64_t inChunk, std::int64_t count,
                                 char* out) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    const auto threads = static_cast<std::int64_t>(
        std::clamp(std::thread::hardware_concurrency(), 1u, kThreadsAtMost));
    if (count < 2 * kSliceLines || threads == 1)
        return MakeSlice(chunk, inChunk, count, out);
    const std::size_t sliceRoom = kSliceLines * (chunk.maker->LongestLine() + 1);
    std::vector<std::size_t> lengths(static_cast<std::size_t>(threads));
    char* p = out;
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t inRound = std::min(count - done, threads * kSliceLines);
        // With 4 threads, 100000 lines make one round of 4 slices, the last holding 1696 lines.
        const std::int64_t used = (inRound + kSliceLines - 1) / kSliceLines;
        // Each call writes its own stretch of the room and its own element of lengths, so no lock
        // is needed.
        const auto make = [&, done, p](std::int64_t t) {
            const auto slice = static_cast<std::size_t>(t);
            lengths[slice] =
                MakeSlice(chunk, inChunk + done + t * kSliceLines,
                          std::min(kSliceLines, inRound - t * kSliceLines), p + slice * sliceRoom);
        };
        {
            // A thread the system refuses leaves its slice to this one.
            std::vector<std::jthread> helpers;
            // Slice 0 is kept for this thread. Declared outside the try, t still tells which slice
            // was refused. The helpers are joined at the end of the block, before lengths is read.
            std::int64_t t = 1;
            try {
                for (; t < used; ++t)
                    helpers.emplace_back(make, t);
            } catch (const std::system_error&) {
            }
            for (std::int64_t left = t; left < used; ++left)
                make(left);
            make(0);
        }
        char* const roundStart = p;
        for (std::int64_t t = 0; t < used; ++t) {
            const auto slice = static_cast<std::size_t>(t);
            // A slice moves towards the front or stays put, so going in order never overwrites one
            // still to be moved; source and target may overlap, hence memmove.
            std::memmove(p, roundStart + slice * sliceRoom, lengths[slice]);
            p += lengths[slice];
        }
        done += inRound;
    }
    return static_cast<std::size_t>(p - out);
}

// The same on this thread alone. A line is made in place while the room has kLineRoom left,
// else aside and copied.
std::size_t LineStore::MakeSlice(const Chunk& chunk, std::int64_t inChunk, std::int64_t count,
                                 char* out) {
    const RecordLines& maker = *chunk.maker;
    const int per = maker.LinesPerRecord();
    std::int64_t record = inChunk / per;
    int which = static_cast<int>(inChunk % per);
    char* p = out;
    char* const end = out + static_cast<std::size_t>(count) * (maker.LongestLine() + 1);
    for (std::int64_t left = count; left > 0; --left) {
        char room[RecordLines::kLineRoom];
        // WriteLine is always given kLineRoom bytes. Near the end of the slice that much could
        // reach into the next one, which another thread may be filling.
        const bool inPlace = end - p >= static_cast<std::ptrdiff_t>(RecordLines::kLineRoom);
        char* const line = inPlace ? p : room;
        const std::size_t length = maker.WriteLine(RecordAt(chunk, record), which, line);
        if (!inPlace)
            std::memcpy(p, room, length);
        p += length;
        *p++ = '\n';
        if (++which == per) {
            which = 0;
            ++record;
        }
    }
    return static_cast<std::size_t>(p - out);
}

// Exact for text and an upper bound for records, newlines counted: 10 record lines of at most 80
// characters give 810.
std::size_t LineStore::BytesAtMost(std::int64_t first, std::int64_t count) const {
    std::size_t bytes = 0;
    while (count > 0) {
        const Chunk& chunk = chunks_[ChunkOf(first)];
        const std::int64_t inChunk = first - chunk.firstLine;
        const std::int64_t n = std::min(count, chunk.lines - inChunk);
        if (chunk.maker)
            bytes += static_cast<std::size_t>(n) * (chunk.maker->LongestLine() + 1);
        else
            bytes += chunk.ends[static_cast<std::size_t>(inChunk + n - 1)] - Start(chunk, inChunk);
        first += n;
        count -= n;
    }
    return bytes;
}

void LineStore::Clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    // The next chunk takes its first line from this count, so it has to restart with the chunks.
    lines_ = 0;
}

std::size_t LineStore::BytesReserved() const {
    std::size_t bytes = 0;
    for (const Chunk& chunk : chunks_)
        bytes += chunk.used + chunk.ends.capacity() * sizeof(std::uint32_t);
    return bytes;
}

} // namespace morrick
