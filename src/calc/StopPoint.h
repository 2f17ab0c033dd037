// Long work that the user may stop from another thread: the thread doing it names the flag that
// stops it (StopScope), and the work calls StopPoint wherever it may be stopped, often enough
// that it ends soon after the flag is set, however deep in a search it is. Work on a thread with
// no flag, a command's, never stops this way.
#pragma once

#include <atomic>

namespace morrick {

// Thrown by StopPoint once the current thread's work has been stopped.
struct WorkStopped {};

namespace stop_detail {
inline thread_local const std::atomic<bool>* flag = nullptr;
} // namespace stop_detail

// While it lives, the work on this thread stops at its next StopPoint once stop is true.
class StopScope {
public:
    explicit StopScope(const std::atomic<bool>& stop) : outer_(stop_detail::flag) {
        stop_detail::flag = &stop;
    }
    ~StopScope() { stop_detail::flag = outer_; }
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const std::atomic<bool>* outer_;
};

// Throws WorkStopped when the work on this thread has been stopped.
inline void StopPoint() {
    const std::atomic<bool>* flag = stop_detail::flag;
    if (flag != nullptr && flag->load(std::memory_order_relaxed)) [[unlikely]]
        throw WorkStopped{};
}

} // namespace morrick
