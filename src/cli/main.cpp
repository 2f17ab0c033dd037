#include "NumberText.h"
#include "Threadcalc.h"

#include <clocale>
#include <unistd.h>
#include <vector>

namespace {

// The decimal separator of the user's locale (LC_NUMERIC), by the rule both programs share.
// Leaves the process in the C locale, so that nothing else depends on the user's.
char UserDecimalSeparator() {
    char separator = '.';
    if (std::setlocale(LC_ALL, "") != nullptr) {
        const char* point = std::localeconv()->decimal_point;
        if (point != nullptr)
            separator = morrick::UsableDecimalSeparator(point);
    }
    std::setlocale(LC_ALL, "C");
    return separator;
}

} // namespace

int main(int argc, char** argv) {
    const char separator = UserDecimalSeparator();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return morrick::RunThreadcalc(args, STDOUT_FILENO, STDERR_FILENO, separator);
}
