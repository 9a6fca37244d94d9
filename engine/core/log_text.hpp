#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (a server's answer, a message's sender, a link, an address) made safe for
// one log line: backslashes and control characters are written as escapes (\\ \n \r \t \xNN),
// so a line feed in it cannot start a line of its own.
std::string EscapeLogText(std::string_view text);

// How much of a body from outside a log line shows.
inline constexpr std::size_t kLogExcerptBytes = 2048;

// EscapeLogText of at most the first `limit` bytes (never cutting a UTF-8 character), followed by
// " [N more bytes left out]" when the text is longer.
std::string LogExcerpt(std::string_view text, std::size_t limit = kLogExcerptBytes);

}  // namespace engine
