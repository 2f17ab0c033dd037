#include "DataFile.h"

#include "Extended.h"
#include "FileFaults.h"
#include "NumberText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace morrick {

namespace {

// The host's errors and the codes the user sees. Codes 2 to 5, 32 and 112 are the ones the
// messages are known by; the rest follow the Windows system error of the same meaning, so that a
// user's report of "I/O error 1117" points to the same fault on every platform.
struct HostError {
    int host;
    int code;
};
constexpr HostError kHostErrors[] = {
    {ENOENT, kFileNotFound},       // file not found
    {ENOTDIR, kPathNotFound},      // path not found: a directory on the way is missing or is a file
    {ENAMETOOLONG, kPathNotFound}, // path not found: the name is too long to resolve
    {ELOOP, kPathNotFound},        // path not found: a circle of symbolic links
    {EMFILE, kTooManyOpenFiles},   // too many open files in the process
    {ENFILE, kTooManyOpenFiles},   // too many open files in the system
    {EACCES, kAccessDenied},       // access denied
    {EPERM, kAccessDenied},        // access denied
    {EROFS, kAccessDenied},        // access denied: a read-only file system
    {EISDIR, kAccessDenied},       // access denied: a directory where the file should be
    {EBADF, 6},                    // invalid handle
    {ENOMEM, 8},                   // not enough memory
    {EXDEV, 17},                   // not the same device
    {EBUSY, 32},                   // sharing violation
    {ETXTBSY, 32},                 // sharing violation: a program file in use
    {EEXIST, 80},                  // file exists
    {EINVAL, 87},                  // invalid parameter
    {ENXIO, kAccessDenied},        // access denied: a socket, or a device with nothing behind it
    {ENOSPC, kDiskFull},           // disk full
    {EDQUOT, kDiskFull},           // disk full: the user's quota is used up
    {EFBIG, 223},                  // file too large
    {EOVERFLOW, 223},              // file too large for the call
    {EIO, 1117},                   // device I/O error
};
// Any other errno n gives 10000 + n.
constexpr int kUnknownHostErrorBase = 10000;

[[noreturn]] void ThrowHostError(int error) {
    throw IoFailure(IoErrorCode(error));
}

// The directory part of a name, with its "/"; "" for a name in the working directory.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool DirectoryExists(const std::string& directory) {
    struct stat st;
    return directory.empty() || (::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

// A failed open: a missing file in a missing directory is a missing path.
[[noreturn]] void ThrowOpenError(const std::string& path, int error) {
    if (error == ENOENT && !DirectoryExists(DirectoryOf(path)))
        throw IoFailure(kPathNotFound);
    ThrowHostError(error);
}

// The file a name stands for once every symbolic link is followed, so that a save replaces the
// file itself and the link survives. A dangling link gives the file it would create.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), PATH_MAX);
        if (n < 0)
            ThrowHostError(errno);
        std::string target(link.data(), static_cast<std::size_t>(n));
        path = target.starts_with('/') ? target : DirectoryOf(path) + target;
    }
    ThrowHostError(ELOOP);
}

std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> serial{0};
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return DirectoryOf(target) + "." + base + "." + std::to_string(::getpid()) + "-" +
           std::to_string(serial.fetch_add(1)) + ".tmp";
}

// Makes a save durable: the rename itself lives in the directory. Nothing is reported, as the
// new file is in place whatever happens here.
void FlushDirectory(const std::string& directory) {
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A line ends at a CR or an LF, whichever comes first; a CR LF pair is one line end (SkipLine).
bool IsLineEndByte(char c) {
    return c == '\r' || c == '\n';
}

// The ratio token grammar; false when the token is not a number. Unlike a field, a token takes
// a number without digits before its exponent ("E5" is 0) but no exponent mark without digits.
bool ConvertToken(std::string_view token, double& value) {
    const DecimalNumber number = ScanDecimal(token, '.');
    const bool onlySign = !number.HasDigits() && !number.separator && !number.exponentMark;
    if (number.length != token.size() || onlySign ||
        (number.exponentMark && number.exponentDigits.empty()))
        return false;          // "", "+", "1E", "1x"
    if (!number.HasDigits()) { // ".", "E5", "-."
        value = 0;
        return true;
    }
    const Extended extended = DecimalValue(number);
    if (std::isinf(extended))
        ThrowFloatFault(kOverflow); // beyond even the extended range
    value = StoreDouble(extended);
    return true;
}

} // namespace

std::string IoErrorMessage(int code) {
    switch (code) {
    case kFileNotFound:
        return "File not found";
    case kPathNotFound:
        return "Invalid filename";
    case kTooManyOpenFiles:
        return "Too many open files";
    case kAccessDenied:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case kInvalidNumber:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

std::string IoErrorInWords(int code) {
    if (code == kDiskFull)
        return IoErrorMessage(code) + " (the disk is full)";
    return IoErrorMessage(code);
}

int IoErrorCode(int hostError) {
    for (const HostError& entry : kHostErrors)
        if (entry.host == hostError)
            return entry.code;
    return kUnknownHostErrorBase + hostError;
}

IoFailure::IoFailure(int code) : Failure(IoErrorMessage(code)), code_(code) {}

DataFile::DataFile(Mode mode, int fd)
    : mode_(mode), fd_(fd), buffer_(std::make_unique<char[]>(kDataFileBuffer)) {}

DataFile::DataFile(DataFile&& other) noexcept
    : mode_(other.mode_), fd_(std::exchange(other.fd_, -1)), target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})), buffer_(std::move(other.buffer_)), pos_(other.pos_),
      end_(other.end_), dataEnded_(other.dataEnded_), recorded_(other.recorded_) {}

DataFile::~DataFile() {
    Discard();
}

void DataFile::Discard() noexcept {
    if (fd_ >= 0)
        filecalls::Close(std::exchange(fd_, -1));
    if (!temp_.empty())
        ::unlink(std::exchange(temp_, {}).c_str());
}

// Reads the next chunk; false at the end of the data.
bool DataFile::Fill() {
    if (dataEnded_)
        return false;
    if (fd_ < 0)
        throw IoFailure(kFileNotOpen);
    ssize_t n;
    do
        n = filecalls::Read(fd_, buffer_.get(), kDataFileBuffer);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        ThrowHostError(errno);
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    if (n == 0)
        dataEnded_ = true;
    // A Ctrl-Z ends the data; what follows it is never read.
    if (const void* eof = std::memchr(buffer_.get(), 26, end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(eof) - buffer_.get());
        dataEnded_ = true;
    }
    return pos_ < end_;
}

void DataFile::RequireInput() const {
    if (fd_ < 0)
        throw IoFailure(kFileNotOpen);
    if (mode_ != Mode::Reading)
        throw IoFailure(kNotOpenForInput);
}

void DataFile::RequireOutput() const {
    if (fd_ < 0)
        throw IoFailure(kFileNotOpen);
    if (mode_ != Mode::Rewriting)
        throw IoFailure(kNotOpenForOutput);
}

// The next byte of the data, unread; -1 at the end of the data.
int DataFile::Peek() {
    if (pos_ == end_ && !Fill())
        return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

void DataFile::Put(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kDataFileBuffer - end_);
        std::memcpy(buffer_.get() + end_, bytes.data(), n);
        end_ += n;
        bytes.remove_prefix(n);
        if (end_ == kDataFileBuffer)
            FlushBuffer();
    }
}

void DataFile::FlushBuffer() {
    std::size_t done = 0;
    while (done < end_) {
        const ssize_t n = filecalls::Write(fd_, buffer_.get() + done, end_ - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowHostError(errno);
        if (n == 0)
            ThrowHostError(EIO);
        done += static_cast<std::size_t>(n);
    }
    end_ = 0;
}

DataFile OpenForReading(std::string_view name) {
    const std::string path(name);
    // Without O_NONBLOCK a FIFO in the file's place would hold the open until a writer came.
    // The check is made on the descriptor itself, so nothing can be put in the file's place
    // between the check and the reading; O_NONBLOCK means nothing to a regular file.
    const int fd = filecalls::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        ThrowOpenError(path, errno);
    DataFile file(DataFile::Mode::Reading, fd);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        ThrowHostError(errno);
    if (!S_ISREG(st.st_mode))
        throw IoFailure(kAccessDenied);
    return file;
}

DataFile OpenForRewriting(std::string_view name, Links links) {
    const std::string target =
        links == Links::Follow ? FollowLinks(std::string(name)) : std::string(name);
    struct stat st;
    // A link replaced is no file of the user's to keep: the new file simply takes its place.
    const int found =
        links == Links::Follow ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st);
    const bool exists = found == 0 && !S_ISLNK(st.st_mode);
    if (exists) {
        // The rename would replace a file the user made read-only, or a FIFO, device or socket
        // (for a link to /dev/null: the device itself), so the refusal the file itself would
        // give is checked here. The mode bits count too: root may write anything.
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0)
            throw IoFailure(kAccessDenied);
        if (::access(target.c_str(), W_OK) != 0)
            ThrowHostError(errno);
    } else if (found != 0 && errno != ENOENT) {
        ThrowOpenError(target, errno);
    }

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = TemporaryName(target);
        fd = filecalls::Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            ThrowOpenError(temp, errno);
    }
    DataFile file(DataFile::Mode::Rewriting, fd);
    file.target_ = target;
    file.temp_ = temp;
    if (exists) {
        // The new file takes the place of the old one, with its permissions and owner.
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            ThrowHostError(errno);
        // Only root can give a file away; otherwise the new file is simply the user's own.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        }
    }
    return file;
}

std::string ReadFieldLine(DataFile& file) {
    file.RequireInput();
    if (file.recorded_ != 0)
        SkipLine(file);
    std::string text = file.ReadToLineEnd(kFieldWidth);
    SkipLine(file);
    return text;
}

std::size_t DataFile::BytesBeforeLineEnd() const {
    const char* start = buffer_.get() + pos_;
    const char* stop = std::find_if(start, start + (end_ - pos_), IsLineEndByte);
    return static_cast<std::size_t>(stop - start);
}

std::string DataFile::ReadToLineEnd(std::size_t keep) {
    std::string text;
    while (pos_ < end_ || Fill()) {
        const std::size_t length = BytesBeforeLineEnd();
        if (text.size() < keep)
            text.append(buffer_.get() + pos_, std::min(length, keep - text.size()));
        pos_ += length;
        if (pos_ < end_)
            break; // at the line end
    }
    return text;
}

void SkipLine(DataFile& file) {
    file.RequireInput();
    if (file.recorded_ != 0)
        throw IoFailure(std::exchange(file.recorded_, 0));
    file.ReadToLineEnd(0);
    // A CR and the LF directly after it are one line end, even across two chunks.
    const int end = file.Peek();
    if (end < 0)
        return;
    ++file.pos_;
    if (end == '\r' && file.Peek() == '\n')
        ++file.pos_;
}

double ReadRealToken(DataFile& file) {
    file.RequireInput();
    if (file.recorded_ != 0)
        return 0;
    int c;
    while ((c = file.Peek()) >= 0 && c <= ' ')
        ++file.pos_;
    if (c < 0)
        return 0;
    std::string token;
    while (token.size() < kMaxTokenLength && (c = file.Peek()) > ' ') {
        token += static_cast<char>(c);
        ++file.pos_;
    }
    double value = 0;
    if (!ConvertToken(token, value)) {
        file.recorded_ = kInvalidNumber;
        return 0;
    }
    return value;
}

std::string ReadLineRest(DataFile& file) {
    file.RequireInput();
    if (file.recorded_ != 0)
        return {};
    return file.ReadToLineEnd(kLineRestWidth);
}

void WriteLine(DataFile& file, std::string_view text) {
    file.RequireOutput();
    file.Put(text);
    file.Put("\r\n");
}

std::string ReadAllBytes(DataFile& file) {
    file.RequireInput();
    std::string bytes(file.buffer_.get() + file.pos_, file.end_ - file.pos_);
    file.pos_ = file.end_;
    while (true) {
        const std::size_t have = bytes.size();
        bytes.resize(have + kDataFileBuffer);
        ssize_t n;
        do
            n = filecalls::Read(file.fd_, bytes.data() + have, kDataFileBuffer);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            ThrowHostError(errno);
        bytes.resize(have + static_cast<std::size_t>(n));
        if (n == 0)
            return bytes;
    }
}

void WriteBytesAsTheyAre(DataFile& file, std::string_view bytes) {
    file.RequireOutput();
    file.Put(bytes);
}

void Close(DataFile& file) {
    if (file.fd_ < 0)
        throw IoFailure(kFileNotOpen);
    if (file.mode_ == DataFile::Mode::Reading) {
        if (filecalls::Close(std::exchange(file.fd_, -1)) != 0)
            ThrowHostError(errno);
        return;
    }
    // Until the rename, any failure leaves the old file as it was; the destructor then removes
    // the temporary file.
    file.FlushBuffer();
    if (filecalls::Flush(file.fd_) != 0)
        ThrowHostError(errno);
    if (filecalls::Close(std::exchange(file.fd_, -1)) != 0)
        ThrowHostError(errno);
    if (filecalls::Rename(file.temp_.c_str(), file.target_.c_str()) != 0)
        ThrowHostError(errno);
    file.temp_.clear();
    FlushDirectory(DirectoryOf(file.target_));
}

double ConvertRatioToken(std::string_view token) {
    double value = 0;
    if (!ConvertToken(token, value))
        throw IoFailure(kInvalidNumber);
    return value;
}

} // namespace morrick
