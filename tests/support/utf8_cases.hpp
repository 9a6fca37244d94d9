#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// Ill-formed UTF-8 as every reader of text meets it, with what the one decoder makes of it: the
// text made well-formed (each maximal ill-formed subsequence one U+FFFD) and the number of
// characters it shows.
struct BadUtf8Case {
    const char* kind;
    std::string bytes;
    std::string cleaned;
    std::size_t characters;
};

inline const std::vector<BadUtf8Case>& BadUtf8Cases() {
    static const std::string r = "\xEF\xBF\xBD";
    static const std::vector<BadUtf8Case> cases = {
        {"truncated two-byte", "a\xC3", "a" + r, 2},
        {"truncated three-byte", "a\xE2\x82", "a" + r, 2},
        {"truncated four-byte", "\xF0\x9F\x98", r, 1},
        {"truncated, then text", "\xE2\x82x", r + "x", 2},
        {"truncated, then a whole one", "\xF0\x9F\xC3\xA9", r + "\xC3\xA9", 2},
        {"overlong two-byte", "\xC0\xAF", r + r, 2},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r, 3},
        {"overlong four-byte", "\xF0\x80\x80\xAF", r + r + r + r, 4},
        {"surrogate high", "\xED\xA0\x80", r + r + r, 3},
        {"surrogate low", "x\xED\xBF\xBFy", "x" + r + r + r + "y", 5},
        {"out of range", "\xF4\x90\x80\x80", r + r + r + r, 4},
        {"no such lead", "\xF5\x80", r + r, 2},
        {"byte FF", "ok\xFFok", "ok" + r + "ok", 5},
        {"stray continuation", "\x80", r, 1},
        {"stray continuations", "a\x80\xBF" "b", "a" + r + r + "b", 4},
        {"stray after a whole one", "\xE2\x82\xAC\xAC", "\xE2\x82\xAC" + r, 2},
    };
    return cases;
}

}  // namespace testsupport
