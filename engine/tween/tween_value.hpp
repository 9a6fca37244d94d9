#pragma once

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"

namespace engine {

// A tween value of any lane kind: a float, a 2, 3 or 4 component vector, a colour or a rectangle,
// held as four float lanes with the count of lanes it uses.
struct TweenValue {
    float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int count = 1;

    constexpr TweenValue(float v) : lanes{v, 0.0f, 0.0f, 0.0f}, count(1) {}
    constexpr TweenValue(const Vector2& v) : lanes{v.x, v.y, 0.0f, 0.0f}, count(2) {}
    constexpr TweenValue(const Vector3& v) : lanes{v.x, v.y, v.z, 0.0f}, count(3) {}
    constexpr TweenValue(const Vector4& v) : lanes{v.x, v.y, v.z, v.w}, count(4) {}
    constexpr TweenValue(const Color& c) : lanes{c.r, c.g, c.b, c.a}, count(4) {}
    constexpr TweenValue(const Rect& r) : lanes{r.x, r.y, r.width, r.height}, count(4) {}

    // The value as a given kind (lanes beyond the kind are dropped).
    template <class T> T As() const;
};

template <> inline float TweenValue::As<float>() const { return lanes[0]; }
template <> inline Vector2 TweenValue::As<Vector2>() const { return {lanes[0], lanes[1]}; }
template <> inline Vector3 TweenValue::As<Vector3>() const { return {lanes[0], lanes[1], lanes[2]}; }
template <> inline Vector4 TweenValue::As<Vector4>() const { return {lanes[0], lanes[1], lanes[2], lanes[3]}; }
template <> inline Color TweenValue::As<Color>() const { return {lanes[0], lanes[1], lanes[2], lanes[3]}; }
template <> inline Rect TweenValue::As<Rect>() const { return {lanes[0], lanes[1], lanes[2], lanes[3]}; }

}  // namespace engine
