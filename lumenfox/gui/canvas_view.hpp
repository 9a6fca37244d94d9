#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Button;
class CanvasGroup;
class Canvas;
class Dropdown;
class InputField;
class RectTransform;
class Toggle;
}  // namespace engine

namespace Lumenfox {

namespace GUI {
class CanvasAnimation;
class CanvasController;
}  // namespace GUI

// Base of every screen. It binds the controls below it to overridable handlers while it is
// enabled, gives buttons a press animation, turns the back key and other key presses into two
// handlers, shows, hides and orders the screen through the group-visibility and drawing-layer
// components on its own object, and runs the screen's animations through its CanvasAnimation.
// A derived screen that overrides a handler calls the base handler first.
class CanvasView : public engine::Component {
public:
    using Action = std::function<void()>;

    CanvasView() = default;
    ~CanvasView() override;

    // The controller that owns this view; set by the controller when it wakes.
    GUI::CanvasController* Controller() const;
    void Controller(GUI::CanvasController* value);

    // ---- visibility and order (on the components of this view's own object)
    // Anchored position (0, 0).
    void ResetCanvasAnchor();
    // Opacity 1, catches the pointer, interactive.
    void EnableCanvasInteraction();
    // Opacity 0, lets the pointer through, not interactive.
    void DisableCanvasInteraction();
    // Draws the screen over its siblings (last child of its parent).
    void PutOnTop();
    // Own sorting order 0, not overriding the parent canvas.
    void ResetSortingOrder();
    // Draws by its own sorting order.
    void SetSortingOrder(int a_Order);

    // ---- animation requests; without a CanvasAnimation each completes at once
    // Plays the entry animation; OnCompleteEntryAnimation (and so a_OnComplete) follows its end.
    void BeginEntryAnimation(Action a_OnComplete = {});
    // Plays the exit animation; OnCompleteExitAnimation follows its end.
    void BeginExitAnimation(Action a_OnComplete = {});
    // Pauses every animation; OnStopAllAnimation follows.
    void StopAllAnimation(Action a_OnComplete = {});
    // Puts every animation back at its start; a_OnComplete runs once it is done (at once).
    void BeginRewindAnimationState(Action a_OnComplete = {});

    // ---- overridable handlers
    // Some key or button went down this frame, and the back key did not.
    virtual void OnKeyPressed() {}
    // The back key (Escape) went down this frame. Every enabled view hears it; a screen checks
    // that it is the last of the controller's ActiveCanvas before it acts.
    virtual void OnBackButton() {}
    // A button below the view was clicked; the base plays the press animation.
    virtual void OnClickButtonElement(engine::Button& a_Item);
    // A toggle below the view changed; a_IsChecked is its state now.
    virtual void OnClickToggleElement(engine::Toggle& a_Item, bool a_IsChecked);
    // The text of an input field below the view changed.
    virtual void OnSelectInputFieldElement(engine::InputField& a_Item);
    // Editing of an input field ended; a_Value is its text.
    virtual void OnDeSelectInputFieldElement(engine::InputField& a_Item, const std::string& a_Value);
    // A dropdown's choice changed; a_Value is the chosen option's text (empty when it has none).
    virtual void OnSelectDropdownElement(engine::Dropdown& a_Item, const std::string& a_Value);
    // The entry animation finished; the base runs the action of the latest entry request.
    virtual void OnCompleteEntryAnimation();
    // The exit animation finished; the base runs the action of the latest exit request.
    virtual void OnCompleteExitAnimation();
    // The stop request finished; the base runs its action.
    virtual void OnStopAllAnimation();

protected:
    // Binds the controls below the view; a derived screen's override calls this first.
    void OnEnable() override;
    // Unbinds them; a derived screen's override calls this first.
    void OnDisable() override;

    // Adds one listener to each active button, toggle, input field and dropdown at and below
    // this object, in that order of families.
    void subscribedToEvents();
    // Removes every run-time listener (this view's and anyone else's) from the controls below it
    // now, collected again, and stops listening for keys.
    void unsubscribedFromEvents();

private:
    engine::RectTransform* rectTransform() const;
    engine::CanvasGroup* canvasGroup() const;
    engine::Canvas* drawingLayer() const;
    GUI::CanvasAnimation* canvasAnimation() const;

    engine::Ref<GUI::CanvasController> controller_;
    Action onCompleteEntryAnimation;
    Action onCompleteExitAnimation;
    Action onStopAllAnimation;

    // This view's listeners on its controls and on the interface's keys.
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace Lumenfox
