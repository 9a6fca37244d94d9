/*
 * Maps a pointer from screen pixels into an interface rectangle by taking its fraction across the
 * screen extent and applying that fraction to the local rectangle. The world variant then passes
 * the local point through the element's transform, while the local variants return it with z = 0.
 */
#include "lumenfox/utils/pointer_event_data_extensions.hpp"

#include <optional>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Lumenfox {

namespace {

// The screen point in the rectangle's own space, when the rectangle has a screen extent.
std::optional<engine::Vector2> ScreenToLocal(engine::Vector2 screen, const engine::RectTransform& rt) {
    const engine::Rect on = rt.screenRect();
    // Guards the divisions below; callers choose their own fallback when nothing is returned.
    if (on.width <= 0.0f || on.height <= 0.0f) return std::nullopt;
    const engine::Rect local = rt.rect();
    // With on.x = 100, on.width = 200, local.x = -50 and local.width = 100, screen.x = 150 gives
    // 0.25 and so -25. Nothing is clamped: a pointer outside the rectangle yields a point outside
    // it.
    return engine::Vector2(local.x + (screen.x - on.x) / on.width * local.width,
                           local.y + (screen.y - on.y) / on.height * local.height);
}

}  // namespace

engine::Vector3 PointerEventDataExtensions::GetWorldPointerPosition(const PointerEventData& eventData) {
    engine::GameObject* hovered = eventData.pointerEnter.Get();
    if (!hovered) return engine::Vector3(0.0f);
    const auto* rt = dynamic_cast<const engine::RectTransform*>(&hovered->transform());
    if (rt) {
        if (auto local = ScreenToLocal(eventData.position, *rt)) return rt->TransformPoint(engine::Vector3(*local, 0.0f));
    }
    // Reached for a plain transform as well as for a rectangle without screen extent.
    return hovered->transform().position();
}

engine::Vector3 PointerEventDataExtensions::GetLocalPointerPosition(const PointerEventData& eventData,
                                                                    const engine::RectTransform& rectangle) {
    if (auto local = ScreenToLocal(eventData.position, rectangle)) return engine::Vector3(*local, 0.0f);
    return engine::Vector3(0.0f);
}

engine::Vector3 PointerEventDataExtensions::GetLocalPointerPosition(const PointerEventData& eventData,
                                                                    const engine::Transform& transform) {
    if (const auto* rt = dynamic_cast<const engine::RectTransform*>(&transform)) return GetLocalPointerPosition(eventData, *rt);
    return engine::Vector3(0.0f);
}

}  // namespace Lumenfox
