/*
 * Checks address validation and the password character counts of GenericFunctions. Addresses are
 * tested twice: a table fixes the verdict for chosen texts, then random texts are judged both by
 * ValidateEmail and by a std::wregex, and the two must agree. The random texts are built as code
 * points; the regex gets them as wide characters and the validator as UTF-8 written by
 * Extensions::Append. The password checks take a minimum count and are probed on both sides of it.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "lumenfox/utils/extensions.hpp"
#include "lumenfox/utils/generic_functions.hpp"

namespace {

using Lumenfox::Utils::Extensions;
using Lumenfox::Utils::GenericFunctions;

// The last label must begin and end with a letter, while earlier labels may begin or end with a
// digit: c0m passes, com1 and 1com fail, and 1.2.3.com is fine. One dot may follow the last label.
// In a quoted part an unescaped line break counts only as CR LF followed by a space or tab.
TEST(ValidateEmail, EveryBranchOfThePattern) {
    const struct {
        const char* email;
        bool valid;
    } cases[] = {
        // dot-atom local parts
        {"user@example.com", true},
        {"first.last@example.com", true},
        {"!#$%&'*+-/=?^_`{|}~@example.com", true},
        {"a.b.c.d@example.com", true},
        {".user@example.com", false},
        {"user.@example.com", false},
        {"us..er@example.com", false},
        {"User@example.com", false},  // case-sensitive: upper-case ASCII fails
        {"us(er@example.com", false},
        {"us er@example.com", false},
        {"@example.com", false},
        {"userexample.com", false},
        {"a@b@example.com", false},
        // letters beyond ASCII, at the ends of each range
        {"\u00e9l\u00e8ve@\u00e9cole.fr", true},
        {"\u00a0@example.com", true},
        {"\ud7ff@example.com", true},
        {"\uf900@example.com", true},
        {"\ufdcf@example.com", true},
        {"\ufdd0@example.com", false},
        {"\ufdf0@example.com", true},
        {"\uffef@example.com", true},
        {"\ufff0@example.com", false},
        {"\u009f@example.com", false},
        {"\ue000@example.com", false},
        {"\U0001F600@example.com", false},
        {"\u00c9COLE@example.com", false},
        {"user@\u0434\u043e\u043c\u0435\u043d.\u0440\u0444", true},
        // quoted local parts
        {"\"\"@example.com", true},
        {"\"john doe\"@example.com", true},
        {"\"john\\\"doe\"@example.com", true},
        {"\"a@b\"@example.com", true},
        {"\"a\\\\b\"@example.com", true},
        {"\" leading\"@example.com", true},
        {"\"trailing \"@example.com", true},
        {"\"fold\r\n here\"@example.com", true},
        {"\"fold \t\r\n\t here\"@example.com", true},
        {"\"bare\r\nfold\"@example.com", false},  // CR LF must be followed by a blank
        {"\"lone\rcr\"@example.com", false},
        {"\"lone\nlf\"@example.com", false},
        {"\"a\" \"b\"@example.com", false},
        {"\"unterminated@example.com", false},
        {"\"esc\\\n\"@example.com", false},  // a backslash may not quote a line feed
        {"\"\x01\x7f\"@example.com", true},
        {"\"\\\x01\"@example.com", true},
        {"\"caf\u00e9\"@example.com", true},
        {"\"\\\u00e9\"@example.com", true},
        {"\"Upper OK\"@example.com", true},
        {"\"x\".y@example.com", false},
        // domains
        {"u@a.b", true},
        {"u@example.com.", true},
        {"u@example.com..", false},
        {"u@example", false},
        {"u@.example.com", false},
        {"u@-example.com", false},
        {"u@example-.com", false},
        {"u@ex-am_p~le.com", true},
        {"u@ex..ample.com", true},  // a label may hold dots between its ends
        {"u@1.2.3.com", true},
        {"u@example.c0m", true},
        {"u@example.com1", false},
        {"u@example.1com", false},
        {"u@example.co-", false},
        {"u@Example.com", false},
        {"u@example.COM", false},
        {"u@a.\u00e9", true},
        {"u@[127.0.0.1]", false},
        {"u@example.com\n", false},  // the whole text must match
        // blank and empty texts
        {"", false},
        {"   ", false},
        {"\t\r\n", false},
        {"\u3000\u2003", false},
    };
    for (const auto& c : cases) EXPECT_EQ(GenericFunctions::ValidateEmail(c.email), c.valid) << c.email;
}

TEST(ValidateEmail, IllFormedUtf8IsInvalidNeverACrash) {
    for (const char* bad : {"\xff@example.com", "u@exampl\xc3", "\xc0\xaf@example.com", "\xed\xa0\x80@example.com",
                            "\xf4\x90\x80\x80@example.com", "u@\xe2\x82.com", "\x80"}) {
        EXPECT_FALSE(GenericFunctions::ValidateEmail(bad)) << bad;
    }
    // A long input runs in linear time and stack.
    std::string longLocal(200000, 'a');
    // The second text fails only after 200000 letters have been accepted as a local part, the
    // point where a matcher that backtracks or recurses per character would cost the most.
    EXPECT_TRUE(GenericFunctions::ValidateEmail(longLocal + "@example.com"));
    EXPECT_FALSE(GenericFunctions::ValidateEmail(longLocal + "@"));
}

// The address pattern as a regular expression over code points (wchar_t is 32 bits here).
const std::wregex& Reference() {
    // Built once, since compiling it is costly and the test matches 8000 texts. The four literals
    // join into one pattern: unquoted local part, quoted local part, the @ with one or more labels
    // each ended by a dot, and the last label with an optional dot. A group opened in the first
    // literal closes in the second, so those two belong together. The raw strings leave escapes
    // such as \x22 for the regex engine to read.
    static const std::wregex pattern(
        LR"((([a-z0-9!#$%&'*+\-/=?^_`{|}~\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF]+(\.[a-z0-9!#$%&'*+\-/=?^_`{|}~\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF]+)*))"
        LR"(|((\x22)((((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?(([\x01-\x08\x0b\x0c\x0e-\x1f\x7f]|\x21|[\x23-\x5b]|[\x5d-\x7e]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])|(\\([\x01-\x09\x0b\x0c\x0d-\x7f]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF]))))*(((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?(\x22))))"
        LR"(@((([a-z]|\d|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])|(([a-z]|\d|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])([a-z]|\d|-|\.|_|~|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])*([a-z]|\d|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])))\.)+)"
        LR"((([a-z]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])|(([a-z]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])([a-z]|\d|-|\.|_|~|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])*([a-z]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])))\.?)");
    return pattern;
}

TEST(ValidateEmail, AgreesWithTheReferencePatternOnRandomTexts) {
    // Characters at the edges of every class of the pattern.
    const std::u32string alphabet = U"abz09A.@\"\\ \t\r\n-_~!{,\x01\x7f\u00a0\u00e9\ud7ff\ue000\uf900\ufdcf\ufdd0\ufdf0\uffef\ufff0\U0001F600";
    // A fixed seed repeats the same texts on each run, so a mismatch can be reproduced. The
    // standard leaves the distribution's algorithm open, so another library may draw different
    // ones.
    std::mt19937 random(20240501);
    // Gives an index from 0 to n - 1; n must be at least 1, because 0 - 1 wraps round to the
    // largest size_t.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    // Mostly characters every part accepts, so that valid addresses come up as well.
    const std::u32string common = U"ab0.-\u00e9";
    // The length is drawn from 0 to maxLength inclusive, so a part can be empty, and about one
    // character in four comes from the full alphabet.
    auto piece = [&](std::size_t maxLength) {
        std::u32string s;
        for (std::size_t n = pick(maxLength + 1); n > 0; --n)
            s += pick(4) == 0 ? alphabet[pick(alphabet.size())] : common[pick(common.size())];
        return s;
    };
    int valid = 0;
    for (int i = 0; i < 8000; ++i) {
        std::u32string text;
        switch (pick(4)) {
            case 0: text = piece(12); break;
            case 1: text = U"\"" + piece(6) + U"\"@" + piece(4) + U"." + piece(3); break;
            default: text = piece(5) + U"@" + piece(4) + U"." + piece(3); break;
        }
        std::string utf8;
        // The alphabet holds no surrogates, so Append replaces nothing and both matchers judge the
        // same text.
        for (char32_t c : text) Extensions::Append(utf8, c);
        // One code point becomes one wchar_t, which needs the 32-bit type: in 16 bits U+1F600
        // would turn into U+F600.
        const std::wstring wide(text.begin(), text.end());
        const bool expected = std::regex_match(wide, Reference());
        valid += expected;
        ASSERT_EQ(GenericFunctions::ValidateEmail(utf8), expected) << utf8;
    }
    EXPECT_GT(valid, 100);  // the comparison covered valid addresses, not only rejections
}

// The number is a minimum, not an exact count: a1b22 holds three digits and meets 3, a1b2 holds
// two and does not, and an empty text meets a minimum of 0.
TEST(PasswordChecks, CountLettersDigitsAndTheRest) {
    EXPECT_TRUE(GenericFunctions::SpecialCharacterCheck("a!b@c", 2));
    EXPECT_FALSE(GenericFunctions::SpecialCharacterCheck("a!bc", 2));
    EXPECT_TRUE(GenericFunctions::SpecialCharacterCheck("", 0));
    EXPECT_TRUE(GenericFunctions::AlphabateCheck("ab1\u00e9\u0434", 4));  // letters beyond ASCII count
    EXPECT_FALSE(GenericFunctions::AlphabateCheck("ab1\u00e9", 4));
    EXPECT_FALSE(GenericFunctions::SpecialCharacterCheck("\u00e9\u0434", 1));
    EXPECT_TRUE(GenericFunctions::NumberCheck("a1b22", 3));
    EXPECT_FALSE(GenericFunctions::NumberCheck("a1b2", 3));
    EXPECT_TRUE(GenericFunctions::SpecialCharacterCheck("\xff\xfe", 2));  // each bad byte is one symbol
}

// Each character is a letter, a digit or neither by its Unicode category, and the three checks
// agree: decimal digits of every script are digits, letter-like numerals are symbols.
TEST(PasswordChecks, ClassifyEveryScriptByItsUnicodeCategory) {
    struct Case {
        const char* text;
        const char* what;
        int letters, digits, others;
    };
    const Case cases[] = {
        {"\u0661\u0662\u0663", "Arabic-Indic digits", 0, 3, 0},
        {"\uff11\uff12", "full-width digits", 0, 2, 0},
        {"\u0967\u0968", "Devanagari digits", 0, 2, 0},
        {"\u2160\u2161\u2162", "Roman numerals", 0, 0, 3},
        {"\u00bd\u00b2", "a fraction and a superscript two", 0, 0, 2},
        {"\u3042\u6f22\u02b0", "kana, a Han character, a modifier letter", 3, 0, 0},
        {"a1\u0663\u2160!", "mixed", 1, 2, 2},
    };
    for (const Case& c : cases) {
        // Asking for the count and for one more pins it exactly: the mixed text has two digits, so
        // 2 passes and 3 fails.
        for (int n : {c.letters, c.letters + 1})
            EXPECT_EQ(GenericFunctions::AlphabateCheck(c.text, n), n <= c.letters) << c.what << " letters " << n;
        for (int n : {c.digits, c.digits + 1})
            EXPECT_EQ(GenericFunctions::NumberCheck(c.text, n), n <= c.digits) << c.what << " digits " << n;
        for (int n : {c.others, c.others + 1})
            EXPECT_EQ(GenericFunctions::SpecialCharacterCheck(c.text, n), n <= c.others) << c.what << " others " << n;
    }
}

}  // namespace
