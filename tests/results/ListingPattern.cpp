/*
 * Makes each line from its number alone, so a stretch made by itself matches the same lines in the
 * blocks.
 */
#include "ListingPattern.h"

namespace morrick {

QString PatternLine(qsizetype n) {
    return QString("line %1 of a long listing, ratio %2").arg(n).arg(n % 40);
}

QStringList PatternLines(qsizetype first, qsizetype count) {
    QStringList lines;
    lines.reserve(count);
    for (qsizetype n = first; n < first + count; ++n)
        lines << PatternLine(n);
    return lines;
}

QString PatternText(qsizetype first, qsizetype count) {
    return PatternLines(first, count).join('\n');
}

void PatternBlocks(qsizetype count, const std::function<void(const std::string&)>& take) {
    std::string block;
    for (qsizetype n = 0; n < count; ++n) {
        block += PatternLine(n).toStdString();
        block += '\n';
        // Tested after a whole line, so a block passes 64 KiB by less than one line.
        if (block.size() >= 64 * 1024) {
            take(block);
            block.clear();
        }
    }
    // The remainder goes out short; with a count of 0, take is not called.
    if (!block.empty())
        take(block);
}

} // namespace morrick
