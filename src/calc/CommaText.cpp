/*
 * Splits comma lists into views, valid only while the caller's text lives, and builds CSV fields.
 */
#include "CommaText.h"

namespace morrick {

std::vector<std::string_view> SplitAtCommas(std::string_view list) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t comma = list.find(',');
        pieces.push_back(list.substr(0, comma));
        // The rest is always a piece: "a,," gives three, empty text one.
        if (comma == list.npos)
            return pieces;
        list.remove_prefix(comma + 1);
    }
}

void AppendCsvField(std::string& row, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == field.npos) {
        row += field;
        return;
    }
    row += '"';
    for (char c : field) {
        // Quotes are doubled: a"b becomes "a""b".
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

} // namespace morrick
