#include "ResultOutput.h"

#include "CommaText.h"
#include "NumberText.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace morrick {

namespace {

// 0 once all of the text is written, or the errno of the write that failed.
int WriteOrError(int fd, std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

void WriteAll(int fd, std::string_view text) {
    if (const int error = WriteOrError(fd, text); error != 0)
        throw OutputError(std::strerror(error));
}

void WriteMessage(int fd, std::string_view text) noexcept {
    WriteOrError(fd, text);
}

OutputBuffer::OutputBuffer(int fd) : fd_(fd) {
    buffer_.reserve(kBlock + 256); // room for the line that crosses the block size
}

void OutputBuffer::Flush() {
    try {
        WriteAll(fd_, buffer_);
    } catch (const OutputError&) {
        buffer_.clear(); // a block that failed once is not written again by a later Flush()
        throw;
    }
    buffer_.clear();
}

CsvTrainWriter::CsvTrainWriter(OutputBuffer& out, bool metricThread)
    : out_(out), metricThread_(metricThread) {}

void CsvTrainWriter::WriteHeader() {
    out_.Write(kCsvHeader);
    out_.Write("\r\n");
}

void CsvTrainWriter::Listed(const Train& train) {
    // The value may fail (a metric pitch of a train cutting 0 TPI); it is made before anything
    // of the row is written, as the result lines are.
    const std::string value = FormatGeneral(CutValue(train, metricThread_), '.');
    const auto gear = [](std::int32_t teeth, bool used) {
        return used ? FormatGeneral(teeth, '.') : std::string();
    };
    row_.clear();
    AppendCsvField(row_, train.compound ? "compound" : "simple");
    row_ += ',';
    AppendCsvField(row_, gear(train.driven1, true));
    row_ += ',';
    AppendCsvField(row_, gear(train.driven2, train.compound));
    row_ += ',';
    AppendCsvField(row_, gear(train.driver1, true));
    row_ += ',';
    AppendCsvField(row_, gear(train.driver2, train.compound));
    row_ += ',';
    AppendCsvField(row_, metricThread_ ? "mm" : "TPI");
    row_ += ',';
    AppendCsvField(row_, value);
    row_ += ',';
    AppendCsvField(row_, FormatGeneral(train.error, '.'));
    row_ += ',';
    AppendCsvField(row_, FormatGeneral(train.ratio, '.'));
    row_ += "\r\n";
    out_.Write(row_);
}

} // namespace morrick
