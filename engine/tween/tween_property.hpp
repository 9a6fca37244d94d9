#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Object;

// The properties a tween can drive: those of the components below the tweening library, and hooked
// ones. Values travel as four float lanes: a float in lane 0, vectors in x, y, z, w order, colours
// as r, g, b, a, rectangles as x, y, width, height and rotations as the quaternion's x, y, z, w.
enum class TweenProperty : std::uint8_t {
    Accessor,  // a generic getter/setter pair (TweenAccessor)
    TransformPosition,
    TransformLocalPosition,
    TransformLocalScale,
    TransformRotation,
    TransformLocalRotation,
    LightColor,
    LightIntensity,
    MaterialColor,
    MaterialAlpha,
    SpriteColor,
    SpriteAlpha,
    CameraAspect,
    CameraBackgroundColor,
    CameraFieldOfView,
    CameraOrthographicSize,
    CameraPixelRect,
    CameraRect,
    RigidbodyPosition,
    RigidbodyRotation,
    Rigidbody2DPosition,
    Rigidbody2DRotation,
    None,  // no lane value: a text tween, a sequence
    // From here on: a manager's hooked properties, numbered in the order it first met their hooks.
    Hooked = 64,
};

// A lane property of a component kind this library does not know (the interface's, engine/ui): the
// module that knows the kind hands in how to read and write it. A hook is known by its address, so
// each is one object that lives as long as the program.
struct TweenPropertyHook {
    int lanes = 4;  // 1 to 4
    void (*read)(Object& target, float* lanes) = nullptr;
    void (*write)(Object& target, const float* lanes) = nullptr;
};

// The same for the string a text tween types out.
struct TweenTextHook {
    const std::string& (*read)(const Object& target) = nullptr;
    void (*write)(Object& target, const std::string& text) = nullptr;
};

// How many lanes a property below Hooked uses (0 for None).
int PropertyLanes(TweenProperty property);

// Whether the lanes hold a rotation quaternion.
bool IsRotationProperty(TweenProperty property);

// Reads the property of a live target of the matching kind into four lanes.
void ReadProperty(TweenProperty property, Object& target, float* lanes);

// Writes four lanes to the property of a live target of the matching kind.
void WriteProperty(TweenProperty property, Object& target, const float* lanes);

}  // namespace engine
