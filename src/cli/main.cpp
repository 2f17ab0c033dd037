#include "NumberText.h"
#include "Threadcalc.h"

#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    morrick::SetDecimalSeparator(morrick::UserDecimalSeparator());
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return morrick::RunThreadcalc(args, STDOUT_FILENO, STDERR_FILENO);
}
