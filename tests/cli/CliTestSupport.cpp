/*
 * Runs threadcalc for the tests and gathers its exit status and both output streams into one
 * Outcome. The in-process route hands the entry point two temporary files and reads them back
 * afterwards. The other route forks, wires up the standard streams, executes the built program,
 * drains its pipes until both end and only then reaps it. Expected texts built line by line are
 * compared with either result in the same way.
 */
#include "CliTestSupport.h"

#include "Threadcalc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace morrick::test {

std::string Contents(std::FILE* file) {
    std::string text;
    // The writes went through the descriptor and left the shared file offset after the last byte,
    // so reading has to start over from the beginning.
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

Outcome Threadcalc(const std::vector<std::string>& args, char separator) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome outcome;
    outcome.status = RunThreadcalc(views, fileno(out), fileno(err), separator);
    outcome.out = Contents(out);
    outcome.err = Contents(err);
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

Outcome RunProgram(const std::filesystem::path& folder, const std::vector<std::string>& args,
                   const std::string& locale, const char* stdoutFile, const char* stderrFile) {
    std::vector<std::string> env;
    // The "=" is part of the match, so LANG is replaced while LANGUAGE passes through.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG=", 5) != 0)
            env.emplace_back(*e);
    env.push_back("LANG=" + locale);
    env.push_back("LC_ALL=" + locale);

    std::vector<char*> argv{const_cast<char*>(THREADCALC_PATH)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Pointers are taken only once env is complete, since a growing vector may move its strings.
    // All of this, dir included, is built before the fork because the child must not allocate.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string dir = folder.string();

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = open("/dev/null", O_RDONLY);
        const int out = stdoutFile != nullptr ? open(stdoutFile, O_WRONLY) : outPipe[1];
        const bool errClosed = stderrFile != nullptr && *stderrFile == '\0';
        const int err = stderrFile == nullptr ? errPipe[1]
                        : errClosed           ? -1
                                              : open(stderrFile, O_WRONLY);
        // The files above were opened before chdir, so their relative names resolve in the test's
        // folder, not the program's. Status 126 means this setup failed, 127 that execve did.
        if (in < 0 || out < 0 || (err < 0 && !errClosed) || chdir(dir.c_str()) != 0 ||
            dup2(in, 0) < 0 || dup2(out, 1) < 0 || (errClosed ? close(2) : dup2(err, 2)) < 0)
            _exit(126);
        close(outPipe[0]);
        close(errPipe[0]);
        close(errPipe[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // not finish.
    close(outPipe[1]);
    close(errPipe[1]);

    Outcome outcome;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open = 2;
    char buffer[65536];
    // Both pipes are drained together: reading one to its end first could deadlock once the
    // program fills the other.
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int f = 0; f < 2; ++f) {
            if (fds[f].fd < 0 || fds[f].revents == 0)
                continue;
            const ssize_t n = read(fds[f].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[f]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[f].fd);
                // poll skips negative descriptors and sets their revents to 0.
                fds[f].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

void ExpectOutcome(const Outcome& run, std::string_view out, std::string_view err, int status,
                   std::source_location where) {
    // The trace lasts until the function returns, so it covers all three checks.
    const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                       "the run checked here");
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.status, status);
}

std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string Rows(std::initializer_list<std::string_view> rows) {
    std::string text;
    for (std::string_view row : rows) {
        text += row;
        text += "\r\n";
    }
    return text;
}

} // namespace morrick::test
