#include "CliTestSupport.h"

#include "Threadcalc.h"

#include <unistd.h>

namespace morrick::test {

std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

Outcome RunInProcess(const std::vector<std::string_view>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome outcome;
    outcome.status = RunThreadcalc(args, fileno(out), fileno(err));
    outcome.out = Contents(out);
    outcome.err = Contents(err);
    std::fclose(out);
    std::fclose(err);
    return outcome;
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
