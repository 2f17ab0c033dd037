#include "FileFaults.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace morrick {

namespace {

struct ArmedFault {
    int callsLeft = 0; // 0: nothing armed
    int error = 0;
};

std::atomic<bool> anyArmed{false};
std::array<ArmedFault, kFileOpCount> faults{};

bool AnyFaultLeft() {
    for (const ArmedFault& fault : faults)
        if (fault.callsLeft > 0)
            return true;
    return false;
}

// True when this call is the one to fail; errno is then set.
bool Fires(FileOp op) {
    if (!anyArmed.load(std::memory_order_relaxed)) [[likely]]
        return false;
    ArmedFault& fault = faults[static_cast<int>(op)];
    if (fault.callsLeft == 0 || --fault.callsLeft > 0)
        return false;
    anyArmed.store(AnyFaultLeft(), std::memory_order_relaxed);
    errno = fault.error;
    return true;
}

} // namespace

void InjectFileFault(FileOp op, int nth, int error) {
    faults[static_cast<int>(op)] = ArmedFault{nth > 0 ? nth : 0, error};
    anyArmed.store(AnyFaultLeft(), std::memory_order_relaxed);
}

void ClearFileFaults() {
    faults.fill(ArmedFault{});
    anyArmed.store(false, std::memory_order_relaxed);
}

bool FileFaultPending(FileOp op) {
    return faults[static_cast<int>(op)].callsLeft > 0;
}

namespace filecalls {

int Open(const char* path, int flags, mode_t mode) {
    if (Fires(FileOp::Open))
        return -1;
    return ::open(path, flags, mode);
}

ssize_t Read(int fd, void* buffer, size_t size) {
    if (Fires(FileOp::Read))
        return -1;
    return ::read(fd, buffer, size);
}

ssize_t Write(int fd, const void* data, size_t size) {
    if (Fires(FileOp::Write))
        return -1;
    return ::write(fd, data, size);
}

int Flush(int fd) {
    if (Fires(FileOp::Flush))
        return -1;
    return ::fsync(fd);
}

// A close that fails still releases the descriptor (as Linux does), so an injected fault closes
// it too and the caller never has to retry.
int Close(int fd) {
    if (Fires(FileOp::Close)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int Rename(const char* from, const char* to) {
    if (Fires(FileOp::Rename))
        return -1;
    return std::rename(from, to);
}

} // namespace filecalls

} // namespace morrick
