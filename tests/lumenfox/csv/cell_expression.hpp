#pragma once

#include <cstddef>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace csvtest {

// A cell as (offset into the piece, length): the exact capture, not only its text.
using Span = std::pair<std::size_t, std::size_t>;

// The table format's cell expression (((?<x>(?=[,\r\n]+))|"(?<x>([^"]|"")+)"|(?<x>[^,\r\n]+)),?)
// with explicit capture, in ECMAScript: no named groups, so x is whichever of groups 1-3 took
// part. After an empty match std::regex_iterator first retries at the same place for a non-empty
// match; .NET moves on at once. They agree here: the only empty match is the lookahead before '\r'
// or '\n', where the quoted and unquoted alternatives cannot start.
inline const std::regex& CellExpression() {
    static const std::regex expression(R"re((?:((?=[,\r\n]+))|"((?:[^"]|"")+)"|([^,\r\n]+)),?)re");
    return expression;
}

// The captures of the successive matches in one piece.
inline std::vector<Span> ScanWithRegex(const std::string& piece) {
    std::vector<Span> spans;
    for (std::sregex_iterator it(piece.begin(), piece.end(), CellExpression()), end; it != end; ++it) {
        const std::smatch& m = *it;
        const int group = m[1].matched ? 1 : m[2].matched ? 2 : 3;
        spans.emplace_back(static_cast<std::size_t>(m.position(group)), static_cast<std::size_t>(m.length(group)));
    }
    return spans;
}

}  // namespace csvtest
