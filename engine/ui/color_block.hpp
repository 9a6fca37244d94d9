#pragma once

#include "engine/core/color.hpp"

namespace engine {

// The tints a control gives its target graphic in each of its states, multiplied into the
// graphic's own colour (the usual defaults: a slight darkening when hovered, more when pressed,
// half opacity when disabled).
struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    // Scales every tint (values above 1 brighten).
    float colorMultiplier = 1.0f;

    friend constexpr bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

}  // namespace engine
