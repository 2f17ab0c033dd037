#include "ResultsDocument.h"

#include <algorithm>
#include <cstring>

namespace morrick {

namespace {

QString FromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Every line break a paste may bring (CR LF from other systems, a lone CR, the Unicode
// paragraph and line separators) becomes an LF.
QString WithLineFeeds(const QString& text) {
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QChar::ParagraphSeparator) &&
        !text.contains(QChar::LineSeparator))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
        } else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += QLatin1Char('\n');
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString ResultsDocument::Line(std::int64_t n) const {
    if (n < 0 || n >= lines_)
        return {};
    const std::size_t p = PieceOf(n);
    const Piece& piece = pieces_[p];
    const std::int64_t index = piece.first + (n - starts_[p]);
    if (piece.own)
        return own_[static_cast<std::size_t>(index)];
    LineStore::LineRoom room;
    return FromUtf8(store_.Line(index, room));
}

TextPosition ResultsDocument::End() const {
    const std::int64_t last = LineCount() - 1;
    return {last, Line(last).size()};
}

TextPosition ResultsDocument::Clamped(TextPosition position) const {
    position.line = std::clamp<std::int64_t>(position.line, 0, LineCount() - 1);
    position.column = std::clamp<qsizetype>(position.column, 0, Line(position.line).size());
    return position;
}

std::size_t ResultsDocument::PieceOf(std::int64_t line) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), line);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

void ResultsDocument::Clear() {
    store_.Clear();
    own_.clear();
    own_.shrink_to_fit();
    SetPieces({});
    ForgetSteps();
    ForgetOffsetsFrom(0);
}

void ResultsDocument::AppendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    AppendText((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8().toStdString());
}

void ResultsDocument::AppendText(std::string_view wholeLines) {
    ForgetSteps();
    const std::int64_t first = store_.LineCount();
    store_.AppendLines(wholeLines);
    StoredLinesAdded(first);
}

void ResultsDocument::AppendRecords(const std::shared_ptr<const RecordLines>& lines,
                                    std::span<const RecordLines::Record> records) {
    ForgetSteps();
    const std::int64_t first = store_.LineCount();
    store_.AppendRecords(lines, records);
    StoredLinesAdded(first);
}

// The store's lines from first on follow the text.
void ResultsDocument::StoredLinesAdded(std::int64_t first) {
    const std::int64_t added = store_.LineCount() - first;
    if (added == 0)
        return;
    // Output follows output: the last piece grows, so a listing stays one piece.
    if (!pieces_.empty() && !pieces_.back().own &&
        pieces_.back().first + pieces_.back().count == first) {
        pieces_.back().count += added;
    } else {
        starts_.push_back(lines_);
        pieces_.push_back({false, first, added});
    }
    lines_ += added;
}

TextPosition ResultsDocument::Replace(TextPosition from, TextPosition to, const QString& text,
                                      bool typing) {
    from = Clamped(from);
    to = Clamped(to);
    if (to < from)
        std::swap(from, to);
    const QString head = Line(from.line).left(from.column);
    const QString tail = Line(to.line).mid(to.column);
    const QString body = WithLineFeeds(text);

    const bool goesOn = typing && typingEnd_ == from && from == to && !undo_.empty();
    if (!goesOn) {
        undo_.push_back({pieces_, from, from});
        undoPieces_ += pieces_.size();
        while (undoPieces_ > kUndoPiecesAtMost && undo_.size() > 1) {
            undoPieces_ -= undo_.front().pieces.size();
            undo_.pop_front();
        }
        redo_.clear();
    }

    const qsizetype lastBreak = body.lastIndexOf(QLatin1Char('\n'));
    const std::int64_t newLines = body.count(QLatin1Char('\n')) + 1;
    Piece piece;
    if (newLines <= kOwnLinesAtMost) {
        piece = {true, static_cast<std::int64_t>(own_.size()), newLines};
        const QString all = head + body + tail;
        for (qsizetype start = 0;;) {
            const qsizetype lf = all.indexOf(QLatin1Char('\n'), start);
            own_.push_back(all.mid(start, lf < 0 ? -1 : lf - start));
            if (lf < 0)
                break;
            start = lf + 1;
        }
    } else {
        piece = {false, store_.LineCount(), newLines};
        const QByteArray bytes = (head + body + tail).toUtf8() + '\n';
        store_.AppendLines({bytes.constData(), static_cast<std::size_t>(bytes.size())});
    }
    Splice(from.line, IsEmpty() ? 0 : to.line - from.line + 1, piece);
    ForgetOffsetsFrom(from.line);

    const TextPosition after{from.line + newLines - 1, lastBreak < 0 ? head.size() + body.size()
                                                                     : body.size() - lastBreak - 1};
    undo_.back().after = after;
    typingEnd_ = typing ? std::optional(after) : std::nullopt;
    return after;
}

void ResultsDocument::Push(std::vector<Piece>& pieces, Piece piece) {
    if (piece.count <= 0)
        return;
    if (!pieces.empty()) {
        Piece& last = pieces.back();
        if (last.own == piece.own && last.first + last.count == piece.first) {
            last.count += piece.count;
            return;
        }
    }
    pieces.push_back(piece);
}

// Lines firstLine .. firstLine + removed - 1 give way to the inserted piece.
void ResultsDocument::Splice(std::int64_t firstLine, std::int64_t removed, Piece inserted) {
    const std::int64_t cutEnd = firstLine + removed;
    std::vector<Piece> out;
    out.reserve(pieces_.size() + 2);
    bool placed = false;
    std::int64_t start = 0;
    for (const Piece& piece : pieces_) {
        const std::int64_t end = start + piece.count;
        if (start < firstLine)
            Push(out, {piece.own, piece.first, std::min(end, firstLine) - start});
        if (end > cutEnd) {
            if (!placed) {
                Push(out, inserted);
                placed = true;
            }
            const std::int64_t keep = std::max(start, cutEnd);
            Push(out, {piece.own, piece.first + (keep - start), end - keep});
        }
        start = end;
    }
    if (!placed)
        Push(out, inserted);
    SetPieces(std::move(out));
}

void ResultsDocument::SetPieces(std::vector<Piece> pieces) {
    pieces_ = std::move(pieces);
    Reindex();
}

void ResultsDocument::Reindex() {
    starts_.clear();
    starts_.reserve(pieces_.size());
    lines_ = 0;
    for (const Piece& piece : pieces_) {
        starts_.push_back(lines_);
        lines_ += piece.count;
    }
}

void ResultsDocument::ForgetSteps() {
    undo_.clear();
    undoPieces_ = 0;
    redo_.clear();
    typingEnd_.reset();
}

std::optional<TextPosition> ResultsDocument::Undo() {
    if (undo_.empty())
        return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    undoPieces_ -= step.pieces.size();
    std::swap(step.pieces, pieces_);
    Reindex();
    ForgetOffsetsFrom(0);
    const TextPosition cursor = step.before;
    redo_.push_back(std::move(step));
    typingEnd_.reset();
    return cursor;
}

std::optional<TextPosition> ResultsDocument::Redo() {
    if (redo_.empty())
        return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    std::swap(step.pieces, pieces_);
    Reindex();
    ForgetOffsetsFrom(0);
    const TextPosition cursor = step.after;
    undoPieces_ += step.pieces.size();
    undo_.push_back(std::move(step));
    typingEnd_.reset();
    return cursor;
}

QByteArray ResultsDocument::Utf8(TextPosition from, TextPosition to) const {
    QByteArray out;
    Utf8Into(from, to, out);
    constexpr qsizetype kSlackKept = 1 << 20;
    if (out.capacity() - out.size() > kSlackKept)
        out.squeeze();
    return out;
}

void ResultsDocument::Utf8Into(TextPosition from, TextPosition to, QByteArray& out) const {
    from = Clamped(from);
    to = Clamped(to);
    if (to < from)
        std::swap(from, to);
    if (from.line == to.line) {
        out = Line(from.line).mid(from.column, to.column - from.column).toUtf8();
        return;
    }

    // Whole lines between the first and the last, piece by piece; runs of stored lines are
    // copied as they lie (or as they are made), line ends included.
    const std::int64_t first = from.line + 1;
    const std::int64_t count = to.line - first;
    const auto eachRun = [&](auto&& takeStored, auto&& takeOwn) {
        std::int64_t line = first;
        std::int64_t left = count;
        while (left > 0) {
            const std::size_t p = PieceOf(line);
            const Piece& piece = pieces_[p];
            const std::int64_t offset = line - starts_[p];
            const std::int64_t n = std::min(left, piece.count - offset);
            if (piece.own) {
                for (std::int64_t i = 0; i < n; ++i)
                    takeOwn(own_[static_cast<std::size_t>(piece.first + offset + i)]);
            } else {
                takeStored(piece.first + offset, n);
            }
            line += n;
            left -= n;
        }
    };

    // The text is made once, straight into the bytes given: room for the most it can take (pages
    // never written cost nothing), cut to the text's length at the end.
    std::size_t size = 0;
    eachRun([&](std::int64_t line, std::int64_t n) { size += store_.BytesAtMost(line, n); },
            [&](const QString& line) { size += 3 * static_cast<std::size_t>(line.size()) + 1; });
    const QByteArray firstPart = Line(from.line).mid(from.column).toUtf8();
    const QByteArray lastPart = Line(to.line).left(to.column).toUtf8();
    out.resize(firstPart.size() + 1 + static_cast<qsizetype>(size) + lastPart.size());
    char* p = out.data();
    constexpr std::size_t kLargeFrom = 64 << 20;
    if (size >= kLargeFrom)
        PreferLargePages(p, static_cast<std::size_t>(out.size()));
    const auto put = [&p](const QByteArray& bytes) {
        std::memcpy(p, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        p += bytes.size();
    };
    put(firstPart);
    *p++ = '\n';
    eachRun([&](std::int64_t line, std::int64_t n) { p += store_.WriteLines(line, n, p); },
            [&](const QString& line) {
                put(line.toUtf8());
                *p++ = '\n';
            });
    put(lastPart);
    out.truncate(p - out.constData());
}

QString ResultsDocument::Text(TextPosition from, TextPosition to) const {
    return QString::fromUtf8(Utf8(from, to));
}

// ---- offsets

namespace {

// UTF-16 code units of valid UTF-8: one per lead byte, two for a character beyond the BMP.
// Eight bytes at a time: a continuation byte has its top bit set and the next clear, the lead of
// a four-byte character its top four set.
std::int64_t Utf16Units(const char* begin, const char* end) {
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    // The top bits set in a word, added up byte by byte by one multiplication.
    const auto count = [](std::uint64_t tops) {
        return static_cast<std::int64_t>(((tops >> 7) * kOnes) >> 56);
    };
    std::int64_t units = end - begin;
    const char* p = begin;
    for (; end - p >= 8; p += 8) {
        std::uint64_t x;
        std::memcpy(&x, p, sizeof x);
        units += count(x & (x << 1) & (x << 2) & (x << 3) & kTops) - count(x & ~(x << 1) & kTops);
    }
    for (; p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        units += ((byte & 0xC0) == 0x80 ? -1 : 0) + (byte >= 0xF0 ? 1 : 0);
    }
    return units;
}

std::int64_t Utf16Units(const QByteArray& utf8) {
    return Utf16Units(utf8.constData(), utf8.constData() + utf8.size());
}

// Just past the nth LF from p on, or end when there are fewer; lines tells how many were found.
const char* AfterLines(const char* p, const char* end, std::int64_t n, std::int64_t& lines) {
    for (lines = 0; lines < n && p < end; ++lines) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (lf == nullptr)
            return end;
        p = lf + 1;
    }
    return p;
}

} // namespace

std::int64_t ResultsDocument::Utf16Length(TextPosition from, TextPosition to) const {
    return Utf16Units(Utf8(from, to));
}

// Appended lines never move an offset found before them; an edit moves those after it.
void ResultsDocument::ForgetOffsetsFrom(std::int64_t line) {
    const auto keep = static_cast<std::size_t>(line / kOffsetBlock + 1);
    if (blockOffsets_.size() > keep)
        blockOffsets_.resize(keep);
}

// The blocks not yet reached are counted up to kBlocksAtOnce at a time, as far as the text goes:
// the text of many lines is made in one go (on several threads, for lines of records), then
// counted block by block.
std::int64_t ResultsDocument::BlockOffset(std::int64_t block) const {
    const std::int64_t lastBlock = (LineCount() - 1) / kOffsetBlock;
    QByteArray text; // its room kept from one round to the next
    while (static_cast<std::int64_t>(blockOffsets_.size()) <= block) {
        const std::int64_t known = static_cast<std::int64_t>(blockOffsets_.size()) - 1;
        const std::int64_t blocks = std::clamp<std::int64_t>(lastBlock - known, 1, kBlocksAtOnce);
        Utf8Into({known * kOffsetBlock, 0}, {(known + blocks) * kOffsetBlock, 0}, text);
        const std::size_t before = blockOffsets_.size();
        std::int64_t offset = blockOffsets_.back();
        const char* const end = text.constData() + text.size();
        for (const char* p = text.constData(); p < end;) {
            std::int64_t lines = 0;
            const char* const next = AfterLines(p, end, kOffsetBlock, lines);
            offset += Utf16Units(p, next);
            if (lines == kOffsetBlock)
                blockOffsets_.push_back(offset);
            p = next;
        }
        if (blockOffsets_.size() == before) // beyond the last line: the end
            blockOffsets_.push_back(offset);
    }
    return blockOffsets_[static_cast<std::size_t>(block)];
}

std::int64_t ResultsDocument::OffsetOf(TextPosition position) const {
    position = Clamped(position);
    const std::int64_t block = position.line / kOffsetBlock;
    return BlockOffset(block) + Utf16Length({block * kOffsetBlock, 0}, {position.line, 0}) +
           position.column;
}

std::int64_t ResultsDocument::CharacterCount() const {
    return OffsetOf(End());
}

TextPosition ResultsDocument::PositionOf(std::int64_t offset) const {
    if (offset <= 0)
        return {};
    // The last block starting at or before the offset, then line by line within it.
    const std::int64_t blocks = (LineCount() - 1) / kOffsetBlock;
    std::int64_t block = 0;
    while (block < blocks && BlockOffset(block + 1) <= offset)
        ++block;
    offset -= BlockOffset(block);
    for (std::int64_t line = block * kOffsetBlock; line < LineCount(); ++line) {
        const qsizetype length = Line(line).size();
        if (offset <= length || line + 1 == LineCount())
            return {line, std::min<qsizetype>(offset, length)};
        offset -= length + 1;
    }
    return End();
}

} // namespace morrick
