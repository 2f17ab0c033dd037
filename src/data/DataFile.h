// Data file lines: how the gear set and ratio files are read and written, byte by byte.
//
// Reading: a line ends at a CR (13) or an LF (10), whichever comes first; an LF directly after a
// CR belongs to that line end, so CR LF, LF and a lone CR each end one line ("\r\n" is one line
// end, "\n\r" two). The data ends at a byte 26 (Ctrl-Z) or at the physical end, whichever comes
// first; reading at the end of the data gives "" or 0 and is not an error. Writing: each line is
// its bytes followed by CR LF. Bytes pass through unchanged in both directions.
//
// Writing never touches the old file until the new one is complete: OpenForRewriting opens a
// temporary file beside it, and Close flushes that to disk and only then renames it over the old
// file, so a full disk in the middle of a save leaves the saved lathe as it was.
//
// Every failure throws IoFailure with the message of its code (IoErrorMessage); the file is
// closed, and a half-written temporary file removed, when the DataFile goes out of scope.
#pragma once

#include "Failure.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace morrick {

// I/O error codes, in the numbering of Windows system errors where the operating system is to
// blame, so that the messages read the same on every platform.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3; // shown as "Invalid filename"
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;
inline constexpr int kInvalidNumber = 106;
inline constexpr int kDiskFull = 112; // shown as "I/O error 112"

// The message of a code: "File not found", "Invalid filename", "Too many open files", "File
// access denied", "Read beyond end of file", "Disk full", "Invalid numeric input", and for any
// other code n "I/O error n".
std::string IoErrorMessage(int code);

// The message of a code for the banjo file, which a machinist reads beside the drawing: that of
// IoErrorMessage, with a full disk named in words beside its number ("I/O error 112 (the disk
// is full)"). The data files' error boxes keep IoErrorMessage's text.
std::string IoErrorInWords(int code);

// The code of a host error (an errno value): ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES 5, ENOSPC
// 112 and so on; an errno the table does not know gives 10000 + errno.
int IoErrorCode(int hostError);

// A failed file operation: the user sees the message, tests can also check the code.
class IoFailure : public Failure {
public:
    explicit IoFailure(int code);
    int code() const noexcept { return code_; }

private:
    int code_;
};

// Bytes read or written per call to the operating system; a line of any length is read through
// this much memory.
inline constexpr std::size_t kDataFileBuffer = 4096;
// Characters of a line a field keeps when read back.
inline constexpr std::size_t kFieldWidth = 10;
// Characters of a ratio token taken at most.
inline constexpr std::size_t kMaxTokenLength = 64;
// Characters of a line's rest kept by ReadLineRest.
inline constexpr std::size_t kLineRestWidth = 1024;

// What a rewrite does with a name that is a symbolic link: writes the file it points to, so that
// the link survives, or puts a file of its own in the link's place.
enum class Links { Follow, Replace };

// An open data file, owned by the operation that opened it. Move-only; the destructor closes the
// file and, for a file opened for rewriting that was not closed with Close, removes the
// unfinished temporary file and leaves the old file untouched.
class DataFile {
public:
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&&) = delete;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile();

private:
    enum class Mode { Reading, Rewriting };
    DataFile(Mode mode, int fd);

    void RequireInput() const;
    void RequireOutput() const;
    bool Fill();
    // The bytes up to the next line end (left unread) or the end of the data, chunk by chunk so
    // that a line of any length costs only the buffer; the first `keep` of them are returned.
    std::string ReadToLineEnd(std::size_t keep);
    // The bytes of the buffer from pos_ to its first CR or LF, or to its end.
    std::size_t BytesBeforeLineEnd() const;
    int Peek();
    void Put(std::string_view bytes);
    void FlushBuffer();
    void Discard() noexcept;

    Mode mode_;
    int fd_ = -1;
    std::string target_; // rewriting: the file the finished temporary file replaces
    std::string temp_;   // rewriting: the temporary file, until it has replaced the target
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool dataEnded_ = false; // nothing more to read beyond the buffer
    int recorded_ = 0;       // an error waiting for the next SkipLine

    friend DataFile OpenForReading(std::string_view name);
    friend DataFile OpenForRewriting(std::string_view name, Links links);
    friend std::string ReadFieldLine(DataFile& file);
    friend void SkipLine(DataFile& file);
    friend double ReadRealToken(DataFile& file);
    friend std::string ReadLineRest(DataFile& file);
    friend void WriteLine(DataFile& file, std::string_view text);
    friend std::string ReadAllBytes(DataFile& file);
    friend void WriteBytesAsTheyAre(DataFile& file, std::string_view bytes);
    friend void Close(DataFile& file);
};

// Opens an existing file for reading; "File not found" when it does not exist, "File access
// denied" for anything but a regular file (a directory, a FIFO, a device, a socket). Never
// waits for a writer.
DataFile OpenForReading(std::string_view name);

// Opens a file for writing from its start. The text written goes to a temporary file in the
// same directory (for a symbolic link followed: beside the file it points to; replaced: beside
// the link); the old file is replaced only by Close. Anything but a regular file in the file's
// place (a directory, a FIFO, a device, a socket), or an existing file without write permission,
// gives "File access denied" and is left as it is.
DataFile OpenForRewriting(std::string_view name, Links links = Links::Follow);

// The first 10 characters of the current line (up to its line end or the end of the data); the
// rest of the line is passed over, then the line end (SkipLine). "" at the end of the data.
std::string ReadFieldLine(DataFile& file);

// Moves past the next line end (an LF, a CR, or a CR with the LF directly after it); nothing at
// the end of the data. Reports an error recorded by ReadRealToken ("Invalid numeric input").
void SkipLine(DataFile& file);

// A ratio for the calculation: passes over every byte of code 32 or less (blank lines included),
// collects at most 64 characters up to the next such byte (which stays unread) and converts them
// as ConvertRatioToken does. 0 at the end of the data. A token that is not a number gives 0 and
// records "Invalid numeric input" for the next SkipLine; a number beyond the 64-bit range throws
// "Floating point overflow" at once.
double ReadRealToken(DataFile& file);

// What is left of the current line after a ReadRealToken, up to its line end or the end of the
// data (neither taken): the first 1024 characters, the rest passed over. The caller follows it with
// SkipLine, as after any ReadRealToken. "" while a number error waits for SkipLine, which then
// reports it as it would have.
std::string ReadLineRest(DataFile& file);

// Writes the text unchanged, then CR LF.
void WriteLine(DataFile& file, std::string_view text);

// Every byte of a file just opened for reading, to its physical end: a Ctrl-Z is a byte like any
// other here, for plain text files that are not data files.
std::string ReadAllBytes(DataFile& file);

// Writes the bytes unchanged, with no line end of its own.
void WriteBytesAsTheyAre(DataFile& file, std::string_view bytes);

// Closes the file. For a file opened for rewriting: writes what is buffered, flushes it to disk,
// and renames it over the old file; on failure the old file is kept and the temporary removed.
void Close(DataFile& file);

// A ratio token as a number: an optional sign; digits, "." and more digits, each optional; an
// optional exponent "E" or "e" with an optional sign and at least one digit. The point is always
// ".", whatever the locale. "5." and ".5" are numbers, "." and "E5" read as 0; "", "+", "0,5",
// "1E" and "1x" throw "Invalid numeric input"; "1E400" throws "Floating point overflow".
double ConvertRatioToken(std::string_view token);

} // namespace morrick
