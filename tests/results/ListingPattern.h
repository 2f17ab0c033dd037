// Test listings for the results area: numbered lines of about 40 characters, so that 200,000 of
// them fill two chunks of the line store, handed over in blocks as a calculation does.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace morrick {

QString PatternLine(qsizetype n);
QStringList PatternLines(qsizetype first, qsizetype count);
// Lines first .. first + count - 1, separated by LFs.
QString PatternText(qsizetype first, qsizetype count);
// Lines 0 .. count - 1 in blocks of about 64 KiB of whole lines, each ended by an LF.
void PatternBlocks(qsizetype count, const std::function<void(const std::string&)>& take);

} // namespace morrick
