#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace Lumenfox {

// What a pointer handler knows of the pointer: its screen position (pixels from the bottom-left)
// and the interface element it is over (null when none).
struct PointerEventData {
    engine::Vector2 position{0.0f};
    engine::Ref<engine::GameObject> pointerEnter;
};

// Pointer positions in the space of interface elements. The interface is drawn over the screen,
// so an element's laid-out screen rectangle maps the pointer onto the element's plane.
class PointerEventDataExtensions {
public:
    // Zero when the pointer is over no element; else the world point where the pointer meets the
    // hovered element's rectangle, or the element's position when the element has not been laid
    // out (no screen rectangle).
    static engine::Vector3 GetWorldPointerPosition(const PointerEventData& eventData);
    // The pointer's position in the rectangle's local coordinates as (x, y, 0); zero when the
    // rectangle has not been laid out.
    static engine::Vector3 GetLocalPointerPosition(const PointerEventData& eventData, const engine::RectTransform& rectangle);
    // The same for a transform, which must be an interface rectangle; zero for a plain transform.
    static engine::Vector3 GetLocalPointerPosition(const PointerEventData& eventData, const engine::Transform& transform);
};

}  // namespace Lumenfox
