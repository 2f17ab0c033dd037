/*
 * Gives the commands one form for their messages and one way to end. Each message gets the
 * program's name from ErrorMessage, and WithResults owns the output buffer that a command's body
 * fills.
 */
#include "ExitStatus.h"

#include "LatheFiles.h"

namespace morrick {

std::string FailureMessage(const Failure& failure) {
    // The cast of a pointer gives null for a failure that is not from a file, where a cast of a
    // reference would throw.
    const auto* fromFile = dynamic_cast<const DataFileFailure*>(&failure);
    return fromFile != nullptr
               ? ErrorMessage(fromFile->file() + ": " + ErrorBoxText(failure.message()))
               : ErrorMessage(ErrorBoxText(failure.message()));
}

std::string ErrorMessage(std::string_view boxText) {
    return "threadcalc: " + std::string(boxText);
}

void NoteLeadscrew(int errFd, const LatheSource& source, const Lathe& lathe) {
    if (!source.leadGiven)
        return;
    const std::string note =
        LeadscrewNote(lathe, "the command line's", source.banjoFile, source.fields.separator);
    if (!note.empty())
        WriteMessage(errFd, ErrorMessage("working with " + note) + "\n");
}

int UsageFailure(int errFd, std::string_view error, std::string_view usage) {
    WriteMessage(errFd, ErrorMessage(error) + "\n" + std::string(usage));
    return kExitUsage;
}

int WithResults(int outFd, int errFd, const std::function<int(OutputBuffer& out)>& body) {
    OutputBuffer out(outFd);
    try {
        const int status = body(out);
        // Flushed inside the try, so a write that fails only now turns the body's status, even 0,
        // into kExitFailure.
        out.Flush();
        return status;
    } catch (const OutputError& error) {
        WriteMessage(errFd, ErrorMessage("cannot write the results: ") + error.what() + "\n");
        return kExitFailure;
    }
}

} // namespace morrick
