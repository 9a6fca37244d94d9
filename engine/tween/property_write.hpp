/*
 * Turns four float lanes into a typed value and hands it to the setter that a tween property
 * names. One switch picks the target class and the setter, and small helpers build vectors,
 * quaternions, colours and rectangles from the leading lanes. Nothing here checks the target: the
 * caller must pass an object that is alive and of the class the property belongs to. Pass four
 * lanes even for a scalar property's neighbours such as the accessor, whose setter receives the
 * whole array.
 */
#pragma once

// The property writes, inline for the frame loop (WriteProperty is the same, out of line). Internal
// to the tweening library: it pulls in every component kind below it that a tween can drive.

#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween_accessor.hpp"
#include "engine/tween/tween_property.hpp"

namespace engine {

namespace property_detail {

// An unchecked downcast, so it adds no type test to the frame loop; a property paired with an
// object of another class is undefined behaviour here, not a null result.
template <class T> T& As(Object& target) { return static_cast<T&>(target); }

inline Vector2 V2(const float* l) { return {l[0], l[1]}; }
inline Vector3 V3(const float* l) { return {l[0], l[1], l[2]}; }
// The constructor takes the fourth lane first: lanes {0, 0, 0, 1} become Quaternion(1, 0, 0, 0).
inline Quaternion Q(const float* l) { return Quaternion(l[3], l[0], l[1], l[2]); }
inline Color C(const float* l) { return {l[0], l[1], l[2], l[3]}; }
inline Rect R(const float* l) { return {l[0], l[1], l[2], l[3]}; }

// Reads the colour, replaces its alpha and writes it back, so red, green and blue keep what the
// target holds at that moment, for instance from a colour tween running beside this one.
template <class T> void WriteAlpha(T& target, float alpha) {
    Color c = target.color();
    c.a = alpha;
    target.color(c);
}

}  // namespace property_detail

// Writes four lanes to the property of a live target of the matching kind.
inline void WritePropertyInline(TweenProperty property, Object& target, const float* l) {
    using namespace property_detail;
    // There is no default: hooks after the first are numbered Hooked + 1 and up, match no case and
    // leave the target unwritten.
    switch (property) {
        case TweenProperty::Accessor: As<TweenAccessor>(target).Set(l); return;
        case TweenProperty::TransformPosition: As<Transform>(target).position(V3(l)); return;
        case TweenProperty::TransformLocalPosition: As<Transform>(target).localPosition(V3(l)); return;
        case TweenProperty::TransformLocalScale: As<Transform>(target).localScale(V3(l)); return;
        case TweenProperty::TransformRotation: As<Transform>(target).rotation(Q(l)); return;
        case TweenProperty::TransformLocalRotation: As<Transform>(target).localRotation(Q(l)); return;
        case TweenProperty::LightColor: As<Light>(target).color(C(l)); return;
        case TweenProperty::LightIntensity: As<Light>(target).intensity(l[0]); return;
        case TweenProperty::MaterialColor: As<Renderer>(target).material().color(C(l)); return;
        case TweenProperty::MaterialAlpha: WriteAlpha(As<Renderer>(target).material(), l[0]); return;
        case TweenProperty::SpriteColor: As<SpriteRenderer>(target).color(C(l)); return;
        case TweenProperty::SpriteAlpha: WriteAlpha(As<SpriteRenderer>(target), l[0]); return;
        case TweenProperty::CameraAspect: As<Camera>(target).aspect(l[0]); return;
        case TweenProperty::CameraBackgroundColor: As<Camera>(target).backgroundColor(C(l)); return;
        case TweenProperty::CameraFieldOfView: As<Camera>(target).fieldOfView(l[0]); return;
        case TweenProperty::CameraOrthographicSize: As<Camera>(target).orthographicSize(l[0]); return;
        case TweenProperty::CameraPixelRect: As<Camera>(target).pixelRect(R(l)); return;
        case TweenProperty::CameraRect: As<Camera>(target).rect(R(l)); return;
        // Body properties go to the rigidbody's own move calls, not to the Transform setters
        // above; in 2D the rotation is a single number in the first lane.
        case TweenProperty::RigidbodyPosition: As<Rigidbody>(target).MovePosition(V3(l)); return;
        case TweenProperty::RigidbodyRotation: As<Rigidbody>(target).MoveRotation(Q(l)); return;
        case TweenProperty::Rigidbody2DPosition: As<Rigidbody2D>(target).MovePosition(V2(l)); return;
        case TweenProperty::Rigidbody2DRotation: As<Rigidbody2D>(target).MoveRotation(l[0]); return;
        case TweenProperty::None:
        case TweenProperty::Hooked: return;  // a hooked property is its manager's to write
    }
}

}  // namespace engine
