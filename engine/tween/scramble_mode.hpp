#pragma once

#include <cstdint>

namespace engine {

// What a typed-out text shows in place of the characters it has not reached yet.
enum class ScrambleMode : std::uint8_t {
    None,       // the old text's characters (nothing when the old text is shorter)
    All,        // random letters of either case and digits
    Uppercase,  // random capital letters
    Lowercase,  // random small letters
    Numerals,   // random digits
    Custom,     // random characters from a given set
};

}  // namespace engine
