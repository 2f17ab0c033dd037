/*
 * Checks how AppendCsvField writes one field onto a row: plain text goes in as it is, while a
 * comma, quote, CR or LF gets it wrapped in quotes, with inner quotes doubled.
 */
#include "ResultOutput.h"

#include <gtest/gtest.h>

namespace morrick {
namespace {

TEST(AppendCsvField, QuotesFieldsHoldingSeparatorsQuotesOrLineBreaks) {
    const struct {
        const char* field;
        const char* written;
    } cases[] = {
        {"compound", "compound"},
        {"13.3333333333333", "13.3333333333333"},
        {"", ""},
        {"error %", "error %"},
        {"13,33", "\"13,33\""},
        {"5\" gear", "\"5\"\" gear\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"a,\"b\"\r\n", "\"a,\"\"b\"\"\r\n\""},
    };
    for (const auto& c : cases) {
        // The row starts non-empty, so replacing it instead of appending would fail.
        std::string row = "x,";
        AppendCsvField(row, c.field);
        EXPECT_EQ(row, std::string("x,") + c.written) << c.field;
    }
}

} // namespace
} // namespace morrick
