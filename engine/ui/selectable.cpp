/*
 * Derives one state from the interactable setting, the groups above, and the pointer and focus
 * flags, then shows it as a tint on the target graphic. The state is computed on request and not
 * stored, so a change in a group above shows at the next interface update. Waking claims the
 * element's selectable slot and destruction releases it; enabling and disabling add the control to
 * the interface system and remove it.
 */
#include "engine/ui/selectable.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

Graphic* Selectable::targetGraphic() const {
    // A chosen graphic rules out the fallback to the element's own; setting null brings the
    // fallback back.
    if (targetSet_) return targetGraphic_.Get();
    auto* rect = RectTransform::Of(transform());
    return rect ? rect->uiParts().graphic : nullptr;
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    // Starts at the control's own object, so a group on the same element counts too.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        auto* rect = RectTransform::Of(o->transform());
        if (!rect) continue;
        const CanvasGroup* group = rect->uiParts().group;
        if (!group || !group->enabled()) continue;
        if (!group->interactable()) return false;
        // Comes after the group's own check: a group that ignores its parents can still block the
        // control, but those above it can't.
        if (group->ignoreParentGroups()) break;
    }
    return true;
}

// The order of the tests is the priority. A press that slides off the control stops showing as
// Pressed, though pointerDown_ is still set, and shows again if the pointer returns.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (selected_) return State::Selected;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::OnInterfaceUpdate() {
    Graphic* target = targetGraphic();
    // Without the tint transition the graphic keeps whatever tint it last had.
    if (!target || transition_ != Transition::ColorTint) return;
    Color tint = colors_.normalColor;
    switch (currentState()) {
        case State::Normal: break;
        case State::Highlighted: tint = colors_.highlightedColor; break;
        case State::Pressed: tint = colors_.pressedColor; break;
        case State::Selected: tint = colors_.selectedColor; break;
        case State::Disabled: tint = colors_.disabledColor; break;
    }
    target->controlTint(tint * colors_.colorMultiplier);
}

UiSystem& Selectable::ui() const { return world().Extension<UiSystem>(); }

void Selectable::Awake() {
    if (RectTransform* rect = RectTransform::OfPart(*this)) RectTransform::ClaimSlot(rect->uiParts().selectable, this);
}

void Selectable::OnEnable() { ui().AddSelectable(*this); }

void Selectable::OnDisable() {
    if (auto* system = world().FindExtension<UiSystem>()) system->RemoveSelectable(*this);
    pointerInside_ = false;
    pointerDown_ = false;
    // Back to the resting look, so that a control shown again doesn't come back pressed.
    if (Graphic* target = targetGraphic(); target && transition_ == Transition::ColorTint)
        target->controlTint(colors_.normalColor * colors_.colorMultiplier);
}

void Selectable::OnDestroy() {
    // Clears the slot only if this control holds it, so destroying an ignored duplicate leaves the
    // first one registered.
    if (auto* rect = dynamic_cast<RectTransform*>(&transform())) RectTransform::ReleaseSlot(rect->uiParts().selectable, this);
}

}  // namespace engine
