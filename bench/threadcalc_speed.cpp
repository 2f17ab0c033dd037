// Case S and the bench chart as threadcalc runs them, many times in one process, so that a build
// whose start-up is slow (the web one, under node) is timed on the work alone:
//   - case S: the Boxford Imperial gearbox (40 ratios) with the workshop's 24 change gears,
//     8 TPI leadscrew, 11.5 TPI within 0.01 % (1,746 result lines);
//   - the bench chart: the lathe of bench/suggest_time.sh and chart-bench, the same gearbox with
//     23 of the gears, the metric and inch threads within 1 %.
// Output goes to /dev/null. Prints each case's median and fastest run in ms of wall clock and the
// median in processor time (the figure the machine's other work does not swell), after one run
// to warm up:
//
//     threadcalc-speed [runs]     (default 20)
//
// bench/web_speed.sh runs it native and under node and prints the ratios.
#include "Threadcalc.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// Under node the C library's process clock is the wall clock; node counts the processor time.
// clang-format off
EM_JS(double, NodeCpuMs, (), { const u = process.cpuUsage(); return (u.user + u.system) / 1000; });
// clang-format on
#endif

namespace {

double CpuMs() {
#ifdef __EMSCRIPTEN__
    return NodeCpuMs();
#else
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#endif
}

constexpr std::string_view kRatios =
    "2.8,2.4889,2.24,2.0364,1.9478,1.8666,1.7231,1.6,1.4,1.244,1.12,1.0182,0.9739,0.9333,"
    "0.8615,0.8,0.7,0.6222,0.56,0.5091,0.48696,0.46667,0.43077,0.4,0.35,0.3111,0.28,0.25455,"
    "0.2435,0.2333,0.2154,0.2,0.175,0.15556,0.14,0.1273,0.1217,0.11667,0.1077,0.1";

struct Case {
    const char* name;
    std::vector<std::string_view> args;
};

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int sink = ::open("/dev/null", O_WRONLY);
    if (sink < 0) {
        std::perror("/dev/null");
        return 2;
    }
    const Case cases[] = {
        {"case S",
         {"--lead", "8", "--thread", "11.5", "--max-error", "0.01", "--gears",
          "20,24,25,28,30,32,35,36,38,40,42,44,45,46,48,50,52,54,55,56,57,60,63,127", "--count",
          "40", "--ratios", kRatios}},
        {"bench chart",
         {"chart", "--threads", "all", "--max-error", "1", "--no-fit", "--gears",
          "20,24,25,28,30,32,35,36,38,40,42,44,45,46,48,50,52,54,55,56,57,60,63", "--count", "40",
          "--ratios", kRatios}},
    };
    for (const Case& c : cases) {
        if (const int status = morrick::RunThreadcalc(c.args, sink, sink, '.'); status != 0) {
            std::fprintf(stderr, "%s: threadcalc ended with %d\n", c.name, status);
            return 1;
        }
        std::vector<double> ms;
        std::vector<double> cpu;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = CpuMs();
            morrick::RunThreadcalc(c.args, sink, sink, '.');
            cpu.push_back(CpuMs() - cpuStart);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            ms.push_back(took.count());
        }
        std::sort(ms.begin(), ms.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%s: median %.2f ms, fastest %.2f ms, processor median %.2f ms (%d runs)\n",
                    c.name, ms[ms.size() / 2], ms.front(), cpu[cpu.size() / 2], runs);
    }
    ::close(sink);
    return 0;
}
