/*
 * Puts a folder, FIFO, socket or device link under a name and reports the outcome as text, empty
 * for success. Making and checking a link take its device from the same mapping, so the two agree
 * on the target. The FIFO case runs the check on its own result before reporting success. Apart
 * from these, a guard object holds the process's alarm for as long as it lives.
 */
#include "SpecialFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace morrick::test {

namespace {

const char* DeviceOf(SpecialKind kind) {
    return kind == SpecialKind::LinkToDevNull ? "/dev/null" : "/dev/zero";
}

// Reads errno, so it must run before another call can change it.
std::string Failed(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

// A socket's node stays in the folder after the socket itself is closed.
std::string MakeSocket(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The closing zero must fit too, so a name exactly as long as sun_path is refused.
    if (name.size() >= sizeof address.sun_path)
        return "socket name too long";
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return Failed("socket");
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // The text is built before close, which may set errno itself.
    const std::string result = bound == 0              ? std::string()
                               : errno == EAFNOSUPPORT ? kCannotMakeHere + Failed("bind")
                                                       : Failed("bind");
    ::close(fd);
    return result;
}

} // namespace

std::string MakeSpecialFile(SpecialKind kind, const std::string& name) {
    switch (kind) {
    case SpecialKind::Directory:
        return ::mkdir(name.c_str(), 0777) == 0 ? std::string() : Failed("mkdir");
    case SpecialKind::Fifo:
        if (::mkfifo(name.c_str(), 0666) != 0)
            return Failed("mkfifo");
        if (!IsSpecialFile(kind, name)) { // a plain file in its place
            ::unlink(name.c_str());
            return kCannotMakeHere + std::string("mkfifo made no FIFO");
        }
        return "";
    case SpecialKind::LinkToDevNull:
    case SpecialKind::LinkToDevZero:
        return ::symlink(DeviceOf(kind), name.c_str()) == 0 ? std::string() : Failed("symlink");
    case SpecialKind::Socket:
        return MakeSocket(name);
    }
    return "unknown kind";
}

bool IsSpecialFile(SpecialKind kind, const std::string& name) {
    struct stat st;
    // lstat looks at the link itself; stat would follow it, and S_ISLNK could not hold.
    if (::lstat(name.c_str(), &st) != 0)
        return false;
    switch (kind) {
    case SpecialKind::Directory:
        return S_ISDIR(st.st_mode);
    case SpecialKind::Fifo:
        return S_ISFIFO(st.st_mode);
    case SpecialKind::Socket:
        return S_ISSOCK(st.st_mode);
    case SpecialKind::LinkToDevNull:
    case SpecialKind::LinkToDevZero: {
        char target[PATH_MAX];
        // readlink adds no closing zero, so the string below is cut at n; the n >= 0 test comes
        // before the cast and stops a -1.
        const ssize_t n = ::readlink(name.c_str(), target, sizeof target);
        struct stat device;
        return S_ISLNK(st.st_mode) && n >= 0 &&
               std::string(target, static_cast<std::size_t>(n)) == DeviceOf(kind) &&
               ::stat(DeviceOf(kind), &device) == 0 && S_ISCHR(device.st_mode);
    }
    }
    return false;
}

bool RemoveSpecialFile(const std::string& name) {
    // remove takes an empty folder as well as a file, and of a link only the link, not the device.
    return std::remove(name.c_str()) == 0;
}

// A process has one alarm: a second guard would replace the first one's time, and the end of
// either cancels it.
HangGuard::HangGuard(unsigned seconds) {
    ::alarm(seconds);
}

HangGuard::~HangGuard() {
    ::alarm(0);
}

} // namespace morrick::test
