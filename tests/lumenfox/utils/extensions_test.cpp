/*
 * Checks the UTF-8 helpers of Extensions in both directions: text to bytes or code points, and
 * bytes back to text. Two behaviours are told apart: the converting calls replace ill-formed input
 * with U+FFFD, while Decode returns no value and IsValidUtf8 returns false for it. The
 * hand-written table pins how many replacements a bad run yields, and the shared cases from the
 * test support repeat the check with Sanitize and DecodeNext.
 */
#include "lumenfox/utils/extensions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/utf8_cases.hpp"

namespace {

using Lumenfox::Utils::Extensions;

TEST(Utf8, RoundTripsWellFormedText) {
    const std::string text = "a\u00e9\u20ac\U0001F600\u007f";
    const std::vector<std::uint8_t> bytes = Extensions::GetBytes(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(Extensions::GetString(bytes), text);
    EXPECT_EQ(Extensions::Decode(text), std::u32string(U"a\u00e9\u20ac\U0001F600\u007f"));
    EXPECT_TRUE(Extensions::IsValidUtf8(text));
    EXPECT_EQ(Extensions::GetString({}), "");
}

TEST(Utf8, IllFormedSequencesBecomeOneReplacementEach) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"\x80", r},                          // lone continuation
        {"\xC0\xAF", r + r},                  // overlong lead: each byte
        {"\xE0\x80\x80", r + r + r},          // overlong three-byte form
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xF5\x80", r + r},                  // no such lead
        {"\xE2\x82", r},                      // cut short: one maximal subpart
        {"\xE2\x82x", r + "x"},               // the byte that breaks a sequence starts the next
        {"\xF0\x9F\x98", r},
        {"ok\xFFok", "ok" + r + "ok"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes(c.in.begin(), c.in.end());
        EXPECT_EQ(Extensions::GetString(bytes), c.out) << c.in;
        // GetBytes cleans as well as converts, so for these inputs its bytes differ from the bytes
        // of the string.
        const auto encoded = Extensions::GetBytes(c.in);
        EXPECT_EQ(std::string(encoded.begin(), encoded.end()), c.out);
        EXPECT_FALSE(Extensions::IsValidUtf8(c.in));
        EXPECT_FALSE(Extensions::Decode(c.in).has_value());
    }
}

TEST(Utf8, TheLibrarysConversionsReadBadBytesAsTheEngineDoes) {
    for (const auto& c : testsupport::BadUtf8Cases()) {
        SCOPED_TRACE(c.kind);
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Extensions::GetString(bytes), c.cleaned);
        EXPECT_EQ(Extensions::Sanitize(c.bytes), c.cleaned);
        EXPECT_FALSE(Extensions::Decode(c.bytes).has_value());
        std::size_t steps = 0;
        // Only DecodeNext moves pos, so it has to consume at least one byte even on bad input or
        // this loop would not end.
        for (std::size_t pos = 0; pos < c.bytes.size(); ++steps) Extensions::DecodeNext(c.bytes, pos);
        EXPECT_EQ(steps, c.characters);
    }
}

TEST(Utf8, AppendWritesScalarValuesAndReplacesTheRest) {
    std::string out;
    // These sit on the length limits: U+07FF is the last two-byte character, U+0800 the first of
    // three bytes and U+10000 the first of four.
    for (char32_t c : {U'\u0041', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) Extensions::Append(out, c);
    EXPECT_EQ(out, "A\u07ff\u0800\uffff\U00010000\U0010FFFF");
    out.clear();
    Extensions::Append(out, 0xD800);
    Extensions::Append(out, 0x110000);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
