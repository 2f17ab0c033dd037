/*
 * Turns the command line into a StartRequest, prints what that request holds, and supplies the
 * program's identity, icon and window placement. ReadCommandLine feeds the table in Options() to
 * Qt's parser and lets the options found fill in the request; WriteStartText then writes the
 * request's two texts and settles the exit code. AsksOnlyForText works on the raw argv instead, so
 * it can be asked before a Qt application object exists. The placement functions are plain
 * arithmetic on rectangles.
 */
#include "Program.h"

#include "ShownText.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace morrick {

namespace {

constexpr const char* kProgram = "MorrickP";

// ReadCommandLine looks an option up by the last of its names, so names must not be empty. take
// runs only when the option was given and no earlier one has set an exit code.
struct StartOption {
    QStringList names;
    QString description;
    std::function<void(StartRequest&, const QCommandLineParser&)> take;
};

void Finish(StartRequest& request, const QString& out) {
    request.exitCode = 0;
    request.out = out;
}

// MorrickP's options, in the order --help lists them: adding one is adding a line here.
const std::vector<StartOption>& Options() {
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const std::vector<StartOption> options = {
        {{"h", "help"},
         "Show this help and exit.",
         [](StartRequest& r, const QCommandLineParser& p) { Finish(r, p.helpText()); }},
        {{"version"},
         "Show the version and the licence and exit.",
         [](StartRequest& r, const QCommandLineParser&) {
             Finish(r, ProgramAndVersion() +
                           "\nCopyright (C) 2026 The MorrickP authors\n"
                           "License GPLv3+: GNU GPL version 3 or later "
                           "<https://gnu.org/licenses/gpl.html>.\n"
                           "This is free software: you are free to change and redistribute it.\n"
                           "There is NO WARRANTY, to the extent permitted by law.\n");
         }},
        {{"chart"},
         "Also open the threading chart of the lathe.",
         [](StartRequest& r, const QCommandLineParser&) { r.chart = true; }},
    };
    return options;
}

// Exit code 2 marks a command line that was not understood, apart from the 1 that WriteStartText
// gives for a failed write.
StartRequest Refuse(const QString& message) {
    StartRequest request;
    request.exitCode = 2;
    // The message may quote the command line, which the terminal must not act on.
    const QString shown = QString::fromStdString(ReadableText(message.toStdString()));
    // Both markers are filled in a single call, so a "%1" quoted within the message stays as it
    // is.
    request.err = QString("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgram, shown);
    return request;
}

} // namespace

QString ProgramAndVersion() {
    return QString("%1 %2").arg(kProgram, MORRICK_VERSION);
}

QString ContactAddress() {
    return MORRICK_CONTACT;
}

QString WebSite() {
    return MORRICK_HOMEPAGE;
}

StartRequest ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Change-gear calculator for cutting screw threads on a lathe. It reads and\n"
        "writes spurlist.txt and quickbox.txt in the current folder.");
    for (const StartOption& option : Options())
        parser.addOption(QCommandLineOption(option.names, option.description));
    // parse() reports a bad option by returning false, where process() would print and end the
    // program itself.
    if (!parser.parse(arguments))
        return Refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return Refuse(
            QString("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    StartRequest request;
    // Table order decides, not the order typed: "--version --help" shows the help, and after it
    // sets the exit code the remaining options are passed over.
    for (const StartOption& option : Options())
        if (!request.exitCode && parser.isSet(option.names.last()))
            option.take(request, parser);
    return request;
}

int WriteStartText(const StartRequest& request, std::FILE* out, std::FILE* err) {
    const QByteArray text = request.out.toLocal8Bit();
    const QByteArray message = request.err.toLocal8Bit();
    // Cleared so that an error left by some earlier call is not given as the reason for this one.
    errno = 0;
    // The flush is part of the test: fwrite may only fill the buffer, and a full disc then shows
    // first when the buffer is written out.
    const bool written = std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()),
                                     out) == static_cast<std::size_t>(text.size()) &&
                         std::fflush(out) == 0;
    // Kept before anything goes to err, since those writes may change errno.
    const int writeError = errno;
    std::fwrite(message.constData(), 1, static_cast<std::size_t>(message.size()), err);
    if (!written) {
        const QByteArray why =
            QString("%1: cannot write to standard output: %2\n")
                .arg(kProgram,
                     QString::fromLocal8Bit(std::strerror(writeError != 0 ? writeError : EIO)))
                .toLocal8Bit();
        std::fwrite(why.constData(), 1, static_cast<std::size_t>(why.size()), err);
    }
    std::fflush(err);
    // A failed write turns success into 1 but leaves another code alone: a request with 2 still
    // ends with 2.
    if (!written && request.exitCode.value_or(0) == 0)
        return 1;
    return request.exitCode.value_or(0);
}

bool AsksOnlyForText(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0 ||
            std::strcmp(argv[i], "--version") == 0)
            return true;
    return false;
}

QIcon ProgramIcon() {
    QIcon builtIn;
    // Both markers take the same number, so 16 gives ":/icons/16x16/morrickp.png".
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(QString(":/icons/%1x%1/morrickp.png").arg(size), QSize(size, size));
    return QIcon::fromTheme("morrickp", builtIn);
}

void IntroduceToDesktop() {
    QGuiApplication::setOrganizationName(kProgram); // where the windows' places are kept
    QGuiApplication::setApplicationName(kProgram);
    QGuiApplication::setApplicationVersion(MORRICK_VERSION);
    QGuiApplication::setDesktopFileName(MORRICK_APP_ID); // the menu entry's file, less ".desktop"
    QGuiApplication::setWindowIcon(ProgramIcon());
}

// The far edge is applied first and the near edge last, so the near edge wins when the window does
// not fit. QRect::right() is the last column inside, hence the + 1. In an area of columns 0 to
// 1919, a window 800 wide at x 1500 moves to 1120; one 2000 wide gets -80 and then 0.
QPoint PlaceWithin(QPoint outerTopLeft, QSize outerSize, QRect available) {
    const int x = std::max(available.left(),
                           std::min(outerTopLeft.x(), available.right() + 1 - outerSize.width()));
    const int y = std::max(available.top(),
                           std::min(outerTopLeft.y(), available.bottom() + 1 - outerSize.height()));
    return {x, y};
}

// Width and height are limited separately, so the window's proportions may change.
QSize FitWithin(QSize outerSize, QRect available) {
    return outerSize.boundedTo(available.size());
}

} // namespace morrick
