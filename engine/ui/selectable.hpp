#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/color_block.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

class UiSystem;

// Base of the interface controls (buttons, toggles, input fields, dropdowns). The interface system
// routes the pointer to the control nearest above the front-most element under it and calls the
// pointer hooks; the control answers hovered, pressed and selected, and tints its target graphic
// for its state. A control that is not interactable, itself or through a group above it, still
// catches the pointer (nothing behind it is hit) but ignores it.
class Selectable : public Component {
public:
    // How a control shows its state.
    enum class Transition { None, ColorTint };
    // The state a control shows.
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }
    // The graphic the control tints; the graphic on its own object unless set.
    Graphic* targetGraphic() const;
    void targetGraphic(Graphic* value) {
        targetGraphic_ = value;
        targetSet_ = value != nullptr;
    }
    Transition transition() const { return transition_; }
    void transition(Transition value) { transition_ = value; }
    const ColorBlock& colors() const { return colors_; }
    void colors(const ColorBlock& value) { colors_ = value; }

    // Interactable itself and allowed by every group above it.
    bool IsInteractable() const;
    // The pointer is over the control (it is the front-most control under the pointer).
    bool isPointerInside() const { return pointerInside_; }
    // The pointer went down on the control and has not been released.
    bool isPointerDown() const { return pointerDown_; }
    // The control holds the keyboard focus (an input field while editing).
    bool isSelected() const { return selected_; }
    // The state the control shows now.
    State currentState() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Pointer and focus hooks, called by the interface system (down, up and click only while
    // interactable). The flags above already hold the new state.
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // Brings the visuals up to date before the frame is drawn; the base applies the tint.
    virtual void OnInterfaceUpdate();

    // The world's interface system.
    UiSystem& ui() const;

private:
    friend class UiSystem;

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool targetSet_ = false;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

}  // namespace engine
