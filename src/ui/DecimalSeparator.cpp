#include "DecimalSeparator.h"

#include <atomic>

namespace morrick {

namespace {

// Set on the windows' thread; a calculation's worker is handed the value, never reads it here.
std::atomic<char> g_separator{'.'};

} // namespace

void SetDecimalSeparator(char separator) {
    g_separator.store(separator);
}

char DecimalSeparator() {
    return g_separator.load();
}

} // namespace morrick
