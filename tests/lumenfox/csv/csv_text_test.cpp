#include "lumenfox/csv/csv_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Lumenfox::Csv;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(CsvText, ReplacesDoubledQuotesLeftToRightWithoutOverlap) {
    const TextCase cases[] = {{"", ""},         {"a", "a"},           {"\"", "\""},     {"\"\"", "\""},
                              {"\"\"\"", "\"\""}, {"\"\"\"\"", "\"\""}, {"a\"\"b", "a\"b"}, {"\"a\"", "\"a\""}};
    for (const TextCase& c : cases) EXPECT_EQ(ReplaceDoubledQuotes(c.input), c.expected) << c.input;
}

TEST(CsvText, CollapsesPairsOfLineFeeds) {
    const TextCase cases[] = {{"a\n\nb", "a\nb"}, {"\n\n\n", "\n\n"}, {"\n\n\n\n", "\n\n"}, {"a\nb\n", "a\nb\n"},
                              {"a\r\n\r\n", "a\r\n\r\n"}};
    for (const TextCase& c : cases) EXPECT_EQ(CollapseDoubleLineBreaks(c.input), c.expected);
}

// ^\s+$[\r\n]* in .NET multi-line mode. The greedy \s+ runs across line feeds; where it stops
// before a non-space character, $ cannot hold, so it gives back up to its last '\n' (which must
// leave at least one character taken), and [\r\n]* then takes the line breaks that follow.
TEST(CsvText, RemovesBlankLinesAsTheMultiLineExpressionDoes) {
    const TextCase cases[] = {
        {"", ""},
        {"a\n", "a\n"},
        {"\n", ""},                          // runs to the end, where $ holds
        {"a\n\n", "a\n"},
        {"a\n\nb\n", "a\n\nb\n"},            // a single empty line: \s+ can give back nothing
        {"a\n \nb\n", "a\nb\n"},
        {"a\n\n\nb", "a\nb"},
        {"a\n \n\n\nb", "a\nb"},
        {"a\n  \n  b", "a\n  b"},            // [\r\n]* stops at the spaces of the next line
        {" \n  \nx", "x"},
        {"\n\nx", "x"},
        {"a\n \r\nb\n", "a\nb\n"},
        {"a\n\r\r\nb", "a\nb"},
        {"a\n \t b\n", "a\n \t b\n"},        // no line feed to give back to
        {" \r\n", ""},
        {"x\r\n\r\n", "x\r\n"},
        {"a\n \n\rb\nc", "a\nb\nc"},         // the match ends after '\r': no line start there
        {"k\n \nv\n \n", "k\nv\n"},          // two matches
        {"a \n \nb", "a \nb"},               // ^ only at line starts: "a " is kept
        {"a\n\xC2\xA0\nb", "a\nb"},          // U+00A0 is white space to .NET
        {"a\n\xE3\x80\x80\n", "a\n"},        // U+3000
        {"a\n\xE2\x80\x8B\nb", "a\n\xE2\x80\x8B\nb"},  // U+200B is not
        {"k,v\n1,2\n", "k,v\n1,2\n"},
        {"k,v\n,\n", "k,v\n,\n"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(RemoveBlankLines(c.input), c.expected) << c.input;
}

TEST(CsvText, JoinsWithTheSeparator) {
    EXPECT_EQ(Join({}, ","), "");
    EXPECT_EQ(Join({""}, ","), "");
    EXPECT_EQ(Join({"", ""}, ","), ",");
    EXPECT_EQ(Join({"a", "b,c"}, ","), "a,b,c");
}

}  // namespace
