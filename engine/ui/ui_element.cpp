/*
 * Creates interface elements, dresses them with a panel or a text, and taps controls through the
 * world's input queue. The creation helpers supply the object that AddPanel and AddText then add a
 * component to. A tap takes the control's screen centre from its rectangle transform, so a layout
 * has to have run before it.
 */
#include "engine/ui/ui_element.hpp"

#include <memory>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine {

RectTransform& CreateUiElement(World& world, std::string name, GameObject& parent, Vector2 position, Vector2 size) {
    GameObject& object = world.CreateGameObject(std::move(name), &parent, std::make_unique<RectTransform>());
    auto& rect = static_cast<RectTransform&>(object.transform());
    rect.sizeDelta(size);
    rect.anchoredPosition(position);
    return rect;
}

RectTransform& CreateStretchedUiElement(World& world, std::string name, GameObject& parent) {
    // Layout computes size as parent size times anchor span plus sizeDelta, so a zero delta with a
    // span of 1 gives exactly the parent's size.
    RectTransform& rect = CreateUiElement(world, std::move(name), parent, {0.0f, 0.0f}, {0.0f, 0.0f});
    rect.anchorMin({0.0f, 0.0f});
    rect.anchorMax({1.0f, 1.0f});
    return rect;
}

Image& AddPanel(GameObject& object, const PanelLook& look) {
    auto& image = object.AddComponent<Image>();
    image.color(look.top);
    image.gradient(look.bottom);
    image.cornerRadius(look.radius);
    image.border(look.border, look.edge);
    image.shadow(look.shadow);
    image.raycastTarget(look.catchesPointer);
    return image;
}

Text& AddText(GameObject& object, std::string text, const TextLook& look) {
    auto& label = object.AddComponent<Text>();
    label.text(std::move(text));
    label.fontSize(look.size);
    label.color(look.color);
    label.font(look.font);
    label.alignment(look.alignment);
    label.bold(look.bold);
    label.outline(look.outline, look.outlineColor);
    label.shadow(look.shadowOffset, look.shadowColor);
    // The pointer search skips graphics that are not raycast targets, so a press on a label
    // reaches the button face behind it.
    label.raycastTarget(false);
    return label;
}

std::optional<Vector2> ScreenCentreOf(const Component& control) {
    const RectTransform* rect = RectTransform::Of(control.transform());
    if (!rect) return std::nullopt;
    return rect->screenCentre();
}

void TapAt(World& world, Vector2 at, const std::function<void()>& frame) {
    const auto step = [&] {
        if (frame) frame();
        else world.Step();
    };
    // The move is queued first so that the press happens at the new point, and the frame between
    // down and up keeps them in separate frames.
    world.input().QueueMouseMove(at);
    world.input().QueueMouseButton(0, true);
    step();
    world.input().QueueMouseButton(0, false);
    step();
}

bool TapCentreOf(World& world, const Component& control, const std::function<void()>& frame) {
    const std::optional<Vector2> at = ScreenCentreOf(control);
    if (!at) return false;
    // The point is fixed here: a control that moves during the first frame is still released at
    // its old centre.
    TapAt(world, *at, frame);
    return true;
}

}  // namespace engine
