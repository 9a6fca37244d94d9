#pragma once

#include <cstdint>

namespace engine {

class Object;

// The properties a tween can drive. Values travel as four float lanes: a float in lane 0, vectors
// in x, y, z, w order, colours as r, g, b, a, rectangles as x, y, width, height and rotations as the
// quaternion's x, y, z, w.
enum class TweenProperty : std::uint8_t {
    Accessor,  // a generic getter/setter pair (TweenAccessor)
    TransformPosition,
    TransformLocalPosition,
    TransformLocalScale,
    TransformRotation,
    TransformLocalRotation,
    RectAnchoredPosition,
    RectAnchoredPosition3D,
    RectSizeDelta,
    GraphicColor,
    GraphicAlpha,
    CanvasGroupAlpha,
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
    TextContent,  // the string of an interface text; not a lane value
};

// How many lanes the property uses (0 for the text).
int PropertyLanes(TweenProperty property);

// Whether the lanes hold a rotation quaternion.
bool IsRotationProperty(TweenProperty property);

// Reads the property of a live target of the matching kind into four lanes.
void ReadProperty(TweenProperty property, Object& target, float* lanes);

// Writes four lanes to the property of a live target of the matching kind.
void WriteProperty(TweenProperty property, Object& target, const float* lanes);

}  // namespace engine
