/*
 * Throws the faults that the inline arithmetic checks detect, as a Failure.
 */
#include "Extended.h"

namespace morrick {

void ThrowFloatFault(const char* message) {
    throw Failure(message);
}

} // namespace morrick
