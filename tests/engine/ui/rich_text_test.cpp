/*
 * Checks how markup is split into styled spans and how colour strings are read. Describe flattens
 * a parse into short strings, so each row of the case table pairs some markup with the exact list
 * it must give, and one parameterised test compares the two. The colour reader is tested apart:
 * accepted forms are compared as values, and refused ones must come back empty.
 */
#include "engine/ui/rich_text.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::Color;
using engine::RichText;

// The spans as "visible text|colour or -|b" strings, to compare whole parses at a glance.
std::vector<std::string> Describe(std::string_view text) {
    std::vector<RichText::Span> spans;
    RichText::Parse(text, false, spans);
    std::vector<std::string> out;
    for (const auto& s : spans) {
        std::string colour = "-";
        if (s.hasColor) {
            char buffer[16];
            // Adding 0.5 before the cast rounds to the nearest byte instead of cutting off, so a
            // channel that comes out as 127.99 still prints as 80.
            std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", static_cast<int>(s.color.r * 255 + 0.5f),
                          static_cast<int>(s.color.g * 255 + 0.5f), static_cast<int>(s.color.b * 255 + 0.5f));
            colour = buffer;
        }
        // Spans hold offsets into the markup, so the visible text is cut from the same string that
        // was parsed.
        out.push_back(std::string(text.substr(s.begin, s.end - s.begin)) + "|" + colour + (s.bold ? "|b" : ""));
    }
    return out;
}

struct MarkupCase {
    // Also becomes the suffix of the gtest name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* text;
    std::vector<std::string> spans;
};

// Failure messages name the case and show the markup and the spans it should give.
void PrintTo(const MarkupCase& c, std::ostream* os) {
    *os << c.name << " (\"" << c.text << "\" gives";
    for (std::size_t i = 0; i < c.spans.size(); ++i) *os << (i == 0 ? " \"" : ", \"") << c.spans[i] << "\"";
    *os << ")";
}

class RichTextMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextMarkup, SplitsIntoStyledSpans) { EXPECT_EQ(Describe(GetParam().text), GetParam().spans) << GetParam().text; }

// In the last case one close meets two opens: it pairs with the nearer one, and the first "<b>"
// stays in the text.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextMarkup,
    ::testing::Values(
        MarkupCase{"Plain", "plain", {"plain|-"}},
        MarkupCase{"HexColour", "<color=#ff8000>Best</color> 12m", {"Best|ff8000", " 12m|-"}},
        MarkupCase{"NestedColours", "a<color=#FFFFFF>b<color=#00ff00>c</color>d</color>e",
                   {"a|-", "b|ffffff", "c|00ff00", "d|ffffff", "e|-"}},
        MarkupCase{"BoldThenNamedColour", "<b>x</b><color=red>y</color>", {"x|-|b", "y|ff0000"}},
        MarkupCase{"ShortHexColour", "<color=#f00>short</color>", {"short|ff0000"}},
        // Tags that are not understood or not matched are shown as typed.
        MarkupCase{"BadHexDigitsShownAsTyped", "<color=#zz0000>x</color>", {"<color=#zz0000>x</color>|-"}},
        MarkupCase{"FourHexDigitsShownAsTyped", "<color=#ff00>x</color>", {"<color=#ff00>x</color>|-"}},
        MarkupCase{"UnclosedColourShownAsTyped", "<color=#ff0000>never closed", {"<color=#ff0000>never closed|-"}},
        MarkupCase{"StrayCloseShownAsTyped", "stray</color> end", {"stray</color> end|-"}},
        MarkupCase{"UnknownTagShownAsTyped", "<size=40>big</size>", {"<size=40>big</size>|-"}},
        MarkupCase{"LoneAngleBrackets", "1 < 2 > 0", {"1 < 2 > 0|-"}},
        MarkupCase{"BracketBeforeBold", "<<b>x</b>", {"<|-", "x|-|b"}},
        MarkupCase{"BoldOpenedTwice", "<b>open <b>twice</b>", {"<b>open |-", "twice|-|b"}}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

TEST(RichTextColor, ReadsHexFormsAndNamesAndRefusesTheRest) {
    EXPECT_EQ(RichText::ParseColor("#ff000080"), (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(RichText::ParseColor("\"#0000ff\""), (Color{0, 0, 1, 1}));
    EXPECT_EQ(RichText::ParseColor("White"), (Color{1, 1, 1, 1}));
    // Five and seven digits match no hex form, and the last entry has good digits but no "#".
    for (const char* bad : {"", "#", "#12345", "#1234567", "#gg0000", "notacolour", "ff0000"}) {
        EXPECT_FALSE(RichText::ParseColor(bad).has_value()) << bad;
    }
}

}  // namespace
