#include "engine/core/log_text.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LogText, ControlCharactersAndBackslashesBecomeEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, é and ✓", "plain text, é and ✓"},
        {"a\nFAKE LOG LINE: b", "a\\nFAKE LOG LINE: b"},
        {"\r\n\t", "\\r\\n\\t"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        // A backslash is doubled, so an escape in the log always came from a control character.
        {"C:\\n", "C:\\\\n"},
    };
    for (const auto& [text, logged] : cases) EXPECT_EQ(engine::EscapeLogText(text), logged) << logged;
}

TEST(LogText, ExcerptsSayHowMuchWasLeftOut) {
    EXPECT_EQ(engine::LogExcerpt("short", 5), "short");
    EXPECT_EQ(engine::LogExcerpt("0123456789", 4), "0123 [6 more bytes left out]");
    // "é" is two bytes: the cut goes back to the character's start rather than splitting it.
    EXPECT_EQ(engine::LogExcerpt("abé!", 3), "ab [3 more bytes left out]");
    EXPECT_EQ(engine::LogExcerpt("a\nb\nc", 3), "a\\nb [2 more bytes left out]");
    std::string page(60u * 1024 * 1024, 'x');
    std::string excerpt = engine::LogExcerpt(page);
    EXPECT_EQ(excerpt, std::string(engine::kLogExcerptBytes, 'x') + " [" + std::to_string(page.size() - engine::kLogExcerptBytes) +
                           " more bytes left out]");
}

}  // namespace
