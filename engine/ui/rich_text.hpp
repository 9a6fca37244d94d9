#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"

namespace engine {

// The markup of interface texts: <color=#rrggbb>...</color> (also #rgb, #rrggbbaa and the common
// colour names), <b>...</b> for the bold face, and <i>...</i>, which is accepted and left upright.
// Tags nest. A tag that is not understood, an opening tag never closed and a closing tag
// without its opening stay as text.
class RichText {
public:
    // A run of text in one style: a byte range of the source with the tags left out.
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool hasColor = false;
        Color color{};
        bool bold = false;
    };

    // Splits text into styled spans; bold is the style outside any <b> tag.
    static void Parse(std::string_view text, bool bold, std::vector<Span>& out);
    // Reads a colour value of a tag; nullopt when it is not one.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
