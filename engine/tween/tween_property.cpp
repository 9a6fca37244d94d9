/*
 * Carries property values between components and the four float lanes that tweens calculate with.
 * Reading picks the component type and getter by property, then one of the Put overloads lays the
 * value out and zeroes the lanes it does not fill. Writing hands over to the inline version in
 * property_write.hpp. The two small queries tell the tween code how many lanes count and whether
 * they must be combined as a quaternion. Hooked properties have no getter here and read as zeros.
 */
#include "engine/tween/tween_property.hpp"

#include "engine/tween/property_write.hpp"

namespace engine {

namespace {

using property_detail::As;

// Writes all four lanes whatever the value's size, so the array must have room for four. A float
// of 2.5 becomes 2.5, 0, 0, 0, and nothing stale is left behind.
void Put(float* lanes, float a, float b = 0.0f, float c = 0.0f, float d = 0.0f) {
    lanes[0] = a;
    lanes[1] = b;
    lanes[2] = c;
    lanes[3] = d;
}
void Put(float* lanes, const Vector2& v) { Put(lanes, v.x, v.y); }
void Put(float* lanes, const Vector3& v) { Put(lanes, v.x, v.y, v.z); }
// Lanes keep w last, while the Quaternion constructor takes it first.
void Put(float* lanes, const Quaternion& q) { Put(lanes, q.x, q.y, q.z, q.w); }
void Put(float* lanes, const Color& c) { Put(lanes, c.r, c.g, c.b, c.a); }
void Put(float* lanes, const Rect& r) { Put(lanes, r.x, r.y, r.width, r.height); }

}  // namespace

int PropertyLanes(TweenProperty property) {
    switch (property) {
        case TweenProperty::LightIntensity:
        case TweenProperty::MaterialAlpha:
        case TweenProperty::SpriteAlpha:
        case TweenProperty::CameraAspect:
        case TweenProperty::CameraFieldOfView:
        case TweenProperty::CameraOrthographicSize:
        case TweenProperty::Rigidbody2DRotation: return 1;
        case TweenProperty::Rigidbody2DPosition: return 2;
        case TweenProperty::TransformPosition:
        case TweenProperty::TransformLocalPosition:
        case TweenProperty::TransformLocalScale:
        case TweenProperty::RigidbodyPosition: return 3;
        case TweenProperty::None: return 0;
        // Covers colours, rectangles, quaternions and the accessor. A hooked property would land
        // here too, whatever count its hook declares, so this must not be asked about one.
        default: return 4;
    }
}

bool IsRotationProperty(TweenProperty property) {
    // A 2D body's rotation is left out because it is a single angle in lane 0, so punches and
    // shakes add to it as to a plain number.
    return property == TweenProperty::TransformRotation || property == TweenProperty::TransformLocalRotation ||
           property == TweenProperty::RigidbodyRotation;
}

void ReadProperty(TweenProperty property, Object& target, float* lanes) {
    switch (property) {
        // Zeroed first, so lanes the accessor's getter leaves alone have a defined value.
        case TweenProperty::Accessor: Put(lanes, 0.0f); As<TweenAccessor>(target).Get(lanes); return;
        case TweenProperty::TransformPosition: Put(lanes, As<Transform>(target).position()); return;
        case TweenProperty::TransformLocalPosition: Put(lanes, As<Transform>(target).localPosition()); return;
        case TweenProperty::TransformLocalScale: Put(lanes, As<Transform>(target).localScale()); return;
        case TweenProperty::TransformRotation: Put(lanes, As<Transform>(target).rotation()); return;
        case TweenProperty::TransformLocalRotation: Put(lanes, As<Transform>(target).localRotation()); return;
        case TweenProperty::LightColor: Put(lanes, As<Light>(target).color()); return;
        case TweenProperty::LightIntensity: Put(lanes, As<Light>(target).intensity()); return;
        case TweenProperty::MaterialColor: Put(lanes, As<Renderer>(target).sharedMaterial()->color()); return;
        // A lone alpha travels in lane 0, not in lane 3 where it sits within a full colour.
        case TweenProperty::MaterialAlpha: Put(lanes, As<Renderer>(target).sharedMaterial()->color().a); return;
        case TweenProperty::SpriteColor: Put(lanes, As<SpriteRenderer>(target).color()); return;
        case TweenProperty::SpriteAlpha: Put(lanes, As<SpriteRenderer>(target).color().a); return;
        case TweenProperty::CameraAspect: Put(lanes, As<Camera>(target).aspect()); return;
        case TweenProperty::CameraBackgroundColor: Put(lanes, As<Camera>(target).backgroundColor()); return;
        case TweenProperty::CameraFieldOfView: Put(lanes, As<Camera>(target).fieldOfView()); return;
        case TweenProperty::CameraOrthographicSize: Put(lanes, As<Camera>(target).orthographicSize()); return;
        case TweenProperty::CameraPixelRect: Put(lanes, As<Camera>(target).pixelRect()); return;
        case TweenProperty::CameraRect: Put(lanes, As<Camera>(target).rect()); return;
        case TweenProperty::RigidbodyPosition: Put(lanes, As<Rigidbody>(target).position()); return;
        case TweenProperty::RigidbodyRotation: Put(lanes, As<Rigidbody>(target).rotation()); return;
        case TweenProperty::Rigidbody2DPosition: Put(lanes, As<Rigidbody2D>(target).position()); return;
        case TweenProperty::Rigidbody2DRotation: Put(lanes, As<Rigidbody2D>(target).rotation()); return;
        // With no default case, a compiler can warn when a new property is missing here. Hooked
        // numbers above the first match no case and reach the fallback after the switch.
        case TweenProperty::None:
        case TweenProperty::Hooked: Put(lanes, 0.0f); return;
    }
    Put(lanes, 0.0f);  // a hooked property is its manager's to read
}

void WriteProperty(TweenProperty property, Object& target, const float* lanes) {
    // Callers that need only the declaration can use this without including the inline header.
    WritePropertyInline(property, target, lanes);
}

}  // namespace engine
