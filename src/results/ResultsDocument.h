// The text of the results area: the lines of every command's output and the user's edits of
// them. Output goes into a compact line store; the text the user sees is a table of pieces,
// each a run of stored lines or of lines the user has typed or pasted. An edit replaces whole
// lines by new ones and costs a few pieces, whatever the listing's length, and leaves the text
// of every earlier state intact, so undo only has to keep the earlier piece tables.
#pragma once

#include "LineStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <compare>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace morrick {

// A place in the text: a line (from 0) and a column within it, counted in UTF-16 code units of
// the line's text, as Qt counts them.
struct TextPosition {
    std::int64_t line = 0;
    qsizetype column = 0;
    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

class ResultsDocument {
public:
    // An empty document still shows one empty line, where the cursor stands.
    std::int64_t LineCount() const { return lines_ == 0 ? 1 : lines_; }
    bool IsEmpty() const { return lines_ == 0; }
    QString Line(std::int64_t n) const;
    TextPosition End() const;
    // The position moved into the text: a line that exists, a column within it.
    TextPosition Clamped(TextPosition position) const;

    // Output: not an edit of the user's, so it forgets what undo could have undone.
    void Clear();
    void AppendLines(const QStringList& lines);
    // Lines as UTF-8, each ended by an LF.
    void AppendText(std::string_view wholeLines);
    // The lines records stand for, made by lines whenever they are read.
    void AppendRecords(const std::shared_ptr<const RecordLines>& lines,
                       std::span<const RecordLines::Record> records);

    // The user's edit: the text from .. to replaced by text, in which an LF, a CR LF or a lone
    // CR starts a new line. Returns the position just after the new text. Each edit is one undo
    // step, except that typing on where the last typing ended adds to its step.
    TextPosition Replace(TextPosition from, TextPosition to, const QString& text,
                         bool typing = false);

    // The text from .. to, lines separated by an LF.
    QByteArray Utf8(TextPosition from, TextPosition to) const;
    QString Text(TextPosition from, TextPosition to) const;
    QString Text() const { return Text({}, End()); }

    // Offsets into the whole text, lines separated by one LF, in UTF-16 code units, as a screen
    // reader counts them. Found through a table of the offsets of every kOffsetBlock-th line,
    // made as far as asked: a listing of millions of lines costs nothing until a screen reader
    // reads it. (Stored lines are taken to be valid UTF-8, as every writer of them makes them.)
    std::int64_t OffsetOf(TextPosition position) const;
    TextPosition PositionOf(std::int64_t offset) const;
    std::int64_t CharacterCount() const;

    // Undo and redo give the position the cursor goes to, or nothing when there is no step.
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::optional<TextPosition> Undo();
    std::optional<TextPosition> Redo();

    // Bytes held by the stored lines and records, for measurements.
    std::size_t StoredBytes() const { return store_.BytesReserved(); }

private:
    // Lines first .. first + count - 1 of the line store, or of the user's own lines.
    struct Piece {
        bool own = false;
        std::int64_t first = 0;
        std::int64_t count = 0;
    };
    struct Step {
        std::vector<Piece> pieces; // the text before the edit
        TextPosition before;       // the cursor before and after the edit
        TextPosition after;
    };
    // At most this many new lines of an edit are kept as the user's own lines; more (a large
    // paste) go into the line store.
    static constexpr qsizetype kOwnLinesAtMost = 16;

    static constexpr std::int64_t kOffsetBlock = 1024;
    static constexpr std::int64_t kBlocksAtOnce = 128;
    std::int64_t BlockOffset(std::int64_t block) const;
    std::int64_t Utf16Length(TextPosition from, TextPosition to) const;
    // Utf8 into out, whose room it keeps.
    void Utf8Into(TextPosition from, TextPosition to, QByteArray& out) const;
    void ForgetOffsetsFrom(std::int64_t line);

    void StoredLinesAdded(std::int64_t first);
    std::size_t PieceOf(std::int64_t line) const;
    void SetPieces(std::vector<Piece> pieces);
    void Reindex();
    void Splice(std::int64_t firstLine, std::int64_t removed, Piece inserted);
    void ForgetSteps();
    static void Push(std::vector<Piece>& pieces, Piece piece);

    LineStore store_;
    // Lines the user typed or pasted; never changed once added, so that earlier piece tables
    // (undo steps) still read the text they had.
    std::vector<QString> own_;
    std::vector<Piece> pieces_;
    std::vector<std::int64_t> starts_; // the first line of each piece
    std::int64_t lines_ = 0;

    // Each step keeps a whole piece table; the oldest steps go when they hold too many pieces
    // (edits on thousands of different lines would otherwise take memory without end).
    static constexpr std::size_t kUndoPiecesAtMost = std::size_t(1) << 22;
    std::deque<Step> undo_;
    std::size_t undoPieces_ = 0;
    std::vector<Step> redo_;
    std::optional<TextPosition> typingEnd_; // where the last typing ended, while it may go on

    // The offset of line kOffsetBlock * k at index k, for the blocks reached so far.
    mutable std::vector<std::int64_t> blockOffsets_{0};
};

} // namespace morrick
