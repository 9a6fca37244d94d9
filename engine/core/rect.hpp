#pragma once

namespace engine {

// An axis-aligned rectangle: the corner with the smallest coordinates, then the size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
