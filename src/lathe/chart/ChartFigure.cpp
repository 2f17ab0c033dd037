/*
 * Shortens a number's text to five characters without changing its magnitude.
 */
#include "chart/ChartFigure.h"

#include "NumberText.h"

#include <algorithm>

namespace morrick {

std::string ChartFigure(std::string_view text, char separator) {
    const std::size_t exponent = text.find_first_of("Ee");
    if (exponent != text.npos)
        return CutTo(text.substr(0, exponent), 5) + std::string(text.substr(exponent));
    // With no separator the whole length counts: 123456 gives 6 and stays uncut.
    if (std::min(text.find(separator), text.size()) > 5)
        return std::string(text);
    return CutTo(text, 5);
}

} // namespace morrick
