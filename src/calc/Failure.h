// The one error type of the program: a failure stops the running command and carries the
// message the user sees in the error box.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morrick {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message)
        : std::runtime_error(message), message_(std::make_shared<const std::string>(message)) {}
    // The whole message, every byte: a field text read from a file may hold a NUL, where what()
    // would end.
    const std::string& message() const noexcept { return *message_; }

private:
    std::shared_ptr<const std::string> message_; // shared, so that copying cannot throw
};

// Messages of the floating-point faults.
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kOverflow = "Floating point overflow";

// The text shown in the error box for a message: a full stop is added when the last character
// sorts above "." (so "File not found" becomes "File not found.", while a message ending in a
// full stop, a space or a quote mark is left alone).
std::string ErrorBoxText(std::string_view message);

} // namespace morrick
