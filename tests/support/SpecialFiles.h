// Things a user may find, or put, in a data file's place instead of a regular file: a folder, a
// FIFO, a link to a character device and a socket. Plain C++, for the tests of every area.
#pragma once

#include <string>

namespace morrick::test {

enum class SpecialKind { Directory, Fifo, LinkToDevNull, LinkToDevZero, Socket };

struct SpecialFileCase {
    SpecialKind kind;
    const char* label; // a test name: letters and digits only
};

inline constexpr SpecialFileCase kSpecialFiles[] = {
    {SpecialKind::Directory, "Directory"},
    {SpecialKind::Fifo, "Fifo"},
    {SpecialKind::LinkToDevNull, "LinkToDevNull"},
    {SpecialKind::LinkToDevZero, "LinkToDevZero"},
    {SpecialKind::Socket, "Socket"},
};

// Makes one under the name (relative to the working folder); "" when done, else what failed,
// beginning with kCannotMakeHere where the file system has no such thing (the web build's, under
// node, has no FIFOs or sockets).
std::string MakeSpecialFile(SpecialKind kind, const std::string& name);
inline constexpr const char* kCannotMakeHere = "not on this file system: ";

// Whether the name still holds what MakeSpecialFile made there: the same kind of thing, a link
// still pointing at its device.
bool IsSpecialFile(SpecialKind kind, const std::string& name);

// Removes what MakeSpecialFile made; true when it is gone.
bool RemoveSpecialFile(const std::string& name);

// For the life of the guard, a test that waits for good (a FIFO opened with no writer) ends
// the test program with SIGALRM after the seconds given, instead of running on without end.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

} // namespace morrick::test
