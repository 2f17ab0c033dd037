// The file layer's calls to the operating system, and a seam to make them fail on purpose.
//
// Every open, read, write, flush (fsync), close and rename the data files make goes through the
// calls below. Tests (and a fault-injection run of the whole program) arm a fault: the nth call
// of one kind from now on fails with the given errno, exactly as the operating system would
// report it, so a full disk in the middle of a save or a read error half-way through a gear set
// can be shown without a broken disk.
//
//     InjectFileFault(FileOp::Write, 2, ENOSPC); // the second write from now: disk full
//     SaveGearFields(...);                        // throws "I/O error 112", old file kept
//     ClearFileFaults();
//
// One fault per kind of call can be armed at a time (arming again replaces it); a fault fires
// once and is then spent. With nothing armed a call costs one extra relaxed atomic load. The
// seam is meant for a single thread of file work, as the program has.
#pragma once

#include <sys/types.h>

namespace morrick {

enum class FileOp { Open, Read, Write, Flush, Close, Rename };
inline constexpr int kFileOpCount = 6;

// Makes the nth call (1 = the next one) of this kind fail with errno = error.
void InjectFileFault(FileOp op, int nth, int error);
// Disarms every fault.
void ClearFileFaults();
// Whether a fault of this kind is armed and has not fired yet.
bool FileFaultPending(FileOp op);

// The calls themselves: each behaves as its POSIX namesake (Flush is fsync), returning -1 with
// errno set on failure.
namespace filecalls {
int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* buffer, size_t size);
ssize_t Write(int fd, const void* data, size_t size);
int Flush(int fd);
int Close(int fd);
int Rename(const char* from, const char* to);
} // namespace filecalls

} // namespace morrick
