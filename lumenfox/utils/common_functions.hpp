#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Lumenfox::Utils {

// Screen orientations, numbered as the platforms do.
enum class ScreenOrientation : int { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

// The orientation a phone build asks the system for. A desktop window has no orientation, so
// nothing reads these on Linux; they are kept so that the choice survives and can be checked.
struct OrientationSettings {
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
};

// Bearings on the horizontal plane, rotations, layers and masks, texture rotation and random keys.
class CommonFunctions {
public:
    // The compass bearing in degrees from position to targetPosition (0 along +z, 90 along +x,
    // in (-90, 270]: -90 along -x), plus angleOffset; 90 + angleOffset when the two share their
    // horizontal place.
    static float GetFloatAngleAlongYAxis(engine::Vector3 position, engine::Vector3 targetPosition, int angleOffset);
    // The bearing to the nearest whole degree, snapped: angleOffset + angleSnap * round(bearing /
    // angleSnap), halves to even. An angleSnap of 0 raises std::invalid_argument.
    static int GetAngleAlongYAxis(engine::Vector3 position, engine::Vector3 targetPosition, int angleOffset, int angleSnap);
    // Sets the local y Euler angle, keeping x and z.
    static void SetRotationOnYAxis(engine::Transform& a_transform, float angle);
    // Turns the transform about y towards the target: the bearing snapped to 90 degrees, then
    // (int)(angle / clampAngle * clampAngle). A clampAngle of 0 raises std::invalid_argument.
    static void RotateObjectToFaceAlongYAxis(engine::Transform& a_transform, engine::Vector3 targetPosition, int angleOffset,
                                             int clampAngle);
    // Sets the object's layer, and its descendants' when recursively is set.
    static void SetLayer(engine::GameObject& obj, int newLayer, bool recursively);
    // Sets the layer of the object and all its descendants; nothing for a null object.
    static void SetLayerRecursively(engine::GameObject* obj, int newLayer);
    // Whether val and mask share a bit.
    static bool MaskContainsValue(int mask, int val) { return (val & mask) != 0; }
    // The sum of the values.
    static int GetTotalMaskBitValue(std::span<const int> arr);
    // The point rotated about the pivot by Euler angles in degrees.
    static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot, engine::Vector3 angles);
    // The y Euler angle (degrees, 0..360) of the object's forward direction on the horizontal
    // plane; 0 when it looks straight up or down.
    static float GetPlayerForwardFacingAngle(const engine::Transform& objTransform);
    // A new texture of the same size, the source turned by phi radians about its centre (nearest
    // pixel, halves to even; transparent black where the source has no pixel).
    static std::shared_ptr<engine::Texture> RotateTexture(const engine::Texture& tex, float phi);
    // For portrait or landscape-left: automatic rotation to landscape-left only; then the
    // orientation asked for.
    static void ChangeScreenOrientation(ScreenOrientation screenOrientation);
    // The orientation settings as last set.
    static OrientationSettings& Orientation();
    // a_Size characters of [a-zA-Z0-9] from the system's cryptographic source (getrandom): each
    // character is the alphabet entry at a little-endian 32-bit value mod 62. A negative size
    // raises std::invalid_argument; a failing source raises std::system_error.
    static std::string GetUniqueKey(int a_Size);
};

}  // namespace Lumenfox::Utils
