// What the program tells the desktop and the command line: its name, version and licence, its
// icon, and the options MorrickP takes (--help, --version and --chart), read before any window
// opens.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace morrick {

// "MorrickP 1.0.0": the About text's first line and the first line of --version.
QString ProgramAndVersion();
// Where the About text and the package send the user.
QString ContactAddress();
QString WebSite();

// What the command line asks for. With an exit code the program prints out and err and ends
// with it, opening no window.
struct StartRequest {
    std::optional<int> exitCode;
    bool chart = false; // the chart window opens once the data files are loaded
    QString out;
    QString err;
};

// The arguments as the application has them (Qt's own options already taken out), the first
// being the program.
StartRequest ReadCommandLine(const QStringList& arguments);

// Writes a request's text to out and its message to err, and gives the exit code: that of the
// request, or 1 when the text could not be written (a full disc, a closed pipe), which is then
// said on err.
int WriteStartText(const StartRequest& request, std::FILE* out, std::FILE* err);

// Whether the arguments ask only for text (help, version), which needs no display.
bool AsksOnlyForText(int argc, const char* const* argv);

// The installed theme's icon, or the one built in when the theme has none.
QIcon ProgramIcon();
// The icon, the desktop file name and the version for the desktop.
void IntroduceToDesktop();

// The top left corner that puts a window of outerSize within the available area, moved no
// further than needed; a window larger than the area keeps its top left corner inside it.
QPoint PlaceWithin(QPoint outerTopLeft, QSize outerSize, QRect available);
// A window's outer size, made no larger than the available area.
QSize FitWithin(QSize outerSize, QRect available);

} // namespace morrick
