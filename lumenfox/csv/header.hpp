#pragma once

#include <string>
#include <vector>

namespace Lumenfox::Csv {

// The header keys of a table: the non-empty cells of its first line, in order.
struct Header {
    std::vector<std::string> Keys;

    friend bool operator==(const Header&, const Header&) = default;
};

}  // namespace Lumenfox::Csv
