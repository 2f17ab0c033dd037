// Where threadcalc's results go: result lines or CSV rows, written to standard output through
// one large buffer. A listing can run to millions of lines, so a line costs one copy into the
// buffer and the system is called once per buffer-full; nothing holds the whole listing.
#pragma once

#include "CommaText.h"
#include "GearSearch.h"
#include "ResultText.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace morrick {

// Writing the results failed (a full disk, say). The message names the system's reason.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

// Writes all of the text to the file descriptor, retrying short writes; throws OutputError.
void WriteAll(int fd, std::string_view text);

// Writes a message for the user (an error on standard error) as WriteAll does, but a failure
// to write it is ignored: there is nowhere left to report it, and the exit status still tells.
void WriteMessage(int fd, std::string_view text) noexcept;

// Collects text and hands it to the file descriptor in blocks of about 64 KiB. Flush() must be
// called at the end (also after a failure, so that the lines found so far are kept); the
// destructor does not write.
class OutputBuffer {
public:
    static constexpr std::size_t kBlock = 64 * 1024;

    explicit OutputBuffer(int fd);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // The text followed by an LF.
    void WriteLine(std::string_view line) {
        buffer_.append(line);
        buffer_ += '\n';
        if (buffer_.size() >= kBlock)
            Flush();
    }
    // Text as it stands; the caller supplies the line ends.
    void Write(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kBlock)
            Flush();
    }
    void Flush();

private:
    int fd_;
    std::string buffer_;
};

// The result lines, as the results area holds them, taken in blocks of whole lines as the search
// gathers them for long listings (FindGearTrains with a TextSink and "\n" as line end).
class ResultTextWriter final : public TextSink {
public:
    explicit ResultTextWriter(OutputBuffer& out) : out_(out) {}
    void Write(std::string_view text) override { out_.Write(text); }

private:
    OutputBuffer& out_;
};

// The listed trains as CSV (RFC 4180: CRLF record ends, a header row): kind, the gears, the unit,
// the TPI or pitch cut, the error in percent and the gearbox ratio. Numbers are written in full
// with
// "." whatever the locale, so that spreadsheets read them as numbers; a simple train leaves the
// second driven and driver gear empty. The end notes are not rows.
class CsvTrainWriter final : public TrainSink {
public:
    CsvTrainWriter(OutputBuffer& out, bool metricThread);
    void WriteHeader();
    void Listed(const Train& train) override;
    void Note(std::string_view) override {}

private:
    OutputBuffer& out_;
    bool metricThread_;
    std::string row_;
};

inline constexpr std::string_view kCsvHeader =
    "kind,driven 1,driven 2,driver 1,driver 2,unit,cut,error %,gear ratio";

} // namespace morrick
