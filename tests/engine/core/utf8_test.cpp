/*
 * Checks that walking, validating, cleaning, counting and cutting UTF-8 text agree on what one
 * character is. Next reads at a position and moves it forward, and the counts and cleaned text are
 * compared with what that walk gives. The ill-formed inputs come from a shared table that holds
 * the bytes, the cleaned text and the character count of each case.
 */
#include "engine/core/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/utf8_cases.hpp"

namespace {

using engine::Utf8;

TEST(Utf8, WellFormedTextWalksCodePointByCodePoint) {
    // The code points take 1, 2, 3, 4 and 1 bytes, so 11 bytes count as 5 characters.
    const std::string text = "a\u00e9\u20ac\U0001F600\u007f";
    std::u32string points;
    for (std::size_t pos = 0; pos < text.size();) points.push_back(Utf8::Next(text, pos));
    EXPECT_EQ(points, U"a\u00e9\u20ac\U0001F600\u007f");
    EXPECT_TRUE(Utf8::IsValid(text));
    EXPECT_EQ(Utf8::Sanitize(text), text);
    EXPECT_EQ(Utf8::Length(text), 5u);
    EXPECT_EQ(Utf8::Prefix(text, 3), "a\u00e9\u20ac");
    std::string shorter = text;
    Utf8::PopBack(shorter);
    Utf8::PopBack(shorter);
    EXPECT_EQ(shorter, "a\u00e9\u20ac");
}

TEST(Utf8, EachIllFormedSubsequenceReadsAsOneReplacement) {
    for (const auto& c : testsupport::BadUtf8Cases()) {
        SCOPED_TRACE(c.kind);
        EXPECT_FALSE(Utf8::IsValid(c.bytes));
        EXPECT_EQ(Utf8::Sanitize(c.bytes), c.cleaned);
        EXPECT_EQ(Utf8::Length(c.bytes), c.characters);
        std::string walked;
        std::size_t steps = 0;
        // The loop ends only because Next moves pos forward even on bad bytes.
        for (std::size_t pos = 0; pos < c.bytes.size(); ++steps) Utf8::Append(walked, Utf8::Next(c.bytes, pos));
        EXPECT_EQ(walked, c.cleaned);
        EXPECT_EQ(steps, c.characters);
        EXPECT_EQ(Utf8::Prefix(c.bytes, c.characters), c.bytes);

        // Backspace takes one character off, whatever it is made of.
        std::string text = c.bytes;
        Utf8::PopBack(text);
        EXPECT_EQ(Utf8::Length(text), c.characters - 1);
        EXPECT_EQ(text, Utf8::Prefix(c.bytes, c.characters - 1));
    }
}

TEST(Utf8, ACutNeverSplitsACodePoint) {
    const std::string text = "ab\u20ac";  // the euro sign is bytes 2 to 4
    EXPECT_EQ(Utf8::CutAt(text, 2), 2u);
    EXPECT_EQ(Utf8::CutAt(text, 3), 2u);
    // Offsets 3 and 4 fall inside the sign and move back to its start at 2; an offset past the end
    // becomes the size, 5.
    EXPECT_EQ(Utf8::CutAt(text, 4), 2u);
    EXPECT_EQ(Utf8::CutAt(text, 5), 5u);
    EXPECT_EQ(Utf8::CutAt(text, 99), 5u);
}

}  // namespace
