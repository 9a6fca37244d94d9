/*
 * Connects a screen's controls, keys and animations to overridable handlers. Enabling the view
 * collects the active controls below it and stores one subscription per listener; disabling it
 * clears those controls' events and drops the subscriptions. Animation requests store the caller's
 * action in the view, start the animation, and come back through a virtual handler whose base
 * version runs the action. Visibility and order changes act on optional components of the view's
 * own object and do nothing when the component is absent.
 */
#include "lumenfox/gui/canvas_view.hpp"

#include <utility>

#include "engine/core/lifecycle_hooks.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "engine/ui/ui_system.hpp"
#include "lumenfox/gui/active_children.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"

namespace Lumenfox {

// Defined here, where CanvasController, which the header only forward-declares, is a complete
// type.
CanvasView::~CanvasView() = default;

GUI::CanvasController* CanvasView::Controller() const { return controller_.Get(); }
void CanvasView::Controller(GUI::CanvasController* value) { controller_ = value; }

// The cast yields null when the object has a transform of another kind, so the caller tests the
// result.
engine::RectTransform* CanvasView::rectTransform() const { return dynamic_cast<engine::RectTransform*>(&transform()); }
// This and the next two look the component up on each call and keep no pointer, so there is no
// cached state to refresh when components change.
engine::CanvasGroup* CanvasView::canvasGroup() const { return GetComponent<engine::CanvasGroup>(); }
engine::Canvas* CanvasView::drawingLayer() const { return GetComponent<engine::Canvas>(); }
GUI::CanvasAnimation* CanvasView::canvasAnimation() const { return GetComponent<GUI::CanvasAnimation>(); }

void CanvasView::ResetCanvasAnchor() {
    if (auto* rect = rectTransform()) rect->anchoredPosition({0.0f, 0.0f});
}

void CanvasView::EnableCanvasInteraction() {
    if (auto* group = canvasGroup()) {
        group->alpha(1.0f);
        group->blocksRaycasts(true);
        group->interactable(true);
    }
}

// Only the group changes here. The view's subscriptions stay in place, so a hidden view that is
// still enabled goes on hearing keys, which is why a screen has to check that it is the front one
// before acting on the back key.
void CanvasView::DisableCanvasInteraction() {
    if (auto* group = canvasGroup()) {
        group->alpha(0.0f);
        group->blocksRaycasts(false);
        group->interactable(false);
    }
}

void CanvasView::PutOnTop() { transform().SetAsLastSibling(); }

void CanvasView::ResetSortingOrder() {
    if (auto* canvas = drawingLayer()) {
        canvas->sortingOrder(0);
        canvas->overrideSorting(false);
    }
}

void CanvasView::SetSortingOrder(int a_Order) {
    if (auto* canvas = drawingLayer()) {
        canvas->overrideSorting(true);
        canvas->sortingOrder(a_Order);
    }
}

void CanvasView::BeginEntryAnimation(Action a_OnComplete) {
    GUI::CanvasAnimation* animation = canvasAnimation();
    if (!animation) {
        // With nothing to play, the action runs inside this call, before it returns, and the
        // virtual completion handler is not entered.
        if (a_OnComplete) a_OnComplete();
        return;
    }
    // One slot per kind of request: a second entry request replaces the action of the first, and a
    // request without an action empties the slot.
    onCompleteEntryAnimation = std::move(a_OnComplete);
    // The animation may outlive this component (the controller can destroy a view and keep its object).
    engine::Ref<CanvasView> self(this);
    // The end of the animation goes through the virtual handler, so a derived screen can react to
    // it. The stored action runs only in the base version, so an override that leaves out the base
    // call also drops the caller's action.
    animation->OnEntry([self] {
        if (CanvasView* view = self.Get()) view->OnCompleteEntryAnimation();
    });
}

void CanvasView::BeginExitAnimation(Action a_OnComplete) {
    GUI::CanvasAnimation* animation = canvasAnimation();
    if (!animation) {
        if (a_OnComplete) a_OnComplete();
        return;
    }
    // Kept apart from the entry slot, so asking for an exit leaves a stored entry action
    // untouched.
    onCompleteExitAnimation = std::move(a_OnComplete);
    engine::Ref<CanvasView> self(this);
    animation->OnExit([self] {
        if (CanvasView* view = self.Get()) view->OnCompleteExitAnimation();
    });
}

void CanvasView::StopAllAnimation(Action a_OnComplete) {
    GUI::CanvasAnimation* animation = canvasAnimation();
    if (!animation) {
        if (a_OnComplete) a_OnComplete();
        return;
    }
    onStopAllAnimation = std::move(a_OnComplete);
    engine::Ref<CanvasView> self(this);
    animation->OnStop([self] {
        if (CanvasView* view = self.Get()) view->OnStopAllAnimation();
    });
}

void CanvasView::BeginRewindAnimationState(Action a_OnComplete) {
    if (GUI::CanvasAnimation* animation = canvasAnimation()) {
        // Unlike the other three requests, the action goes straight to the animation: it is not
        // stored in the view and no overridable handler stands in between.
        animation->OnRewind(std::move(a_OnComplete));
    } else if (a_OnComplete) {
        a_OnComplete();
    }
}

void CanvasView::OnClickButtonElement(engine::Button& a_Item) {
    engine::Ref<engine::Transform> target(&a_Item.transform());
    // The press shrinks the button to 0.9 in x and y over 0.1, then the completion callback starts
    // a second tween back to 1.0 over another 0.1, about 0.2 in all. The button may be destroyed
    // by its own click before the first tween ends, hence the checked reference.
    engine::Tweens::Scale(a_Item.transform(), engine::Vector3(0.9f, 0.9f, 1.0f), 0.1f).OnComplete([target] {
        if (engine::Transform* t = target.Get()) engine::Tweens::Scale(*t, engine::Vector3(1.0f, 1.0f, 1.0f), 0.1f);
    });
}

// These four do nothing by default, so a screen overrides just the ones it needs, and calling the
// base version from an override costs nothing.
void CanvasView::OnClickToggleElement(engine::Toggle& /*a_Item*/, bool /*a_IsChecked*/) {}
void CanvasView::OnSelectInputFieldElement(engine::InputField& /*a_Item*/) {}
void CanvasView::OnDeSelectInputFieldElement(engine::InputField& /*a_Item*/, const std::string& /*a_Value*/) {}
void CanvasView::OnSelectDropdownElement(engine::Dropdown& /*a_Item*/, const std::string& /*a_Value*/) {}

void CanvasView::OnCompleteEntryAnimation() {
    // The test is needed because a request may come without an action, and calling an empty
    // std::function throws.
    if (onCompleteEntryAnimation) onCompleteEntryAnimation();
}

void CanvasView::OnCompleteExitAnimation() {
    if (onCompleteExitAnimation) onCompleteExitAnimation();
}

void CanvasView::OnStopAllAnimation() {
    if (onStopAllAnimation) onStopAllAnimation();
}

// Controls are collected at this moment, so one that is activated or created later stays unbound
// until the view is next enabled.
void CanvasView::OnEnable() { subscribedToEvents(); }

void CanvasView::OnDisable() { unsubscribedFromEvents(); }

namespace {

// The text of the dropdown's chosen option; empty when its index lies outside the options.
std::string ChosenText(const engine::Dropdown& dropdown) {
    const auto& options = dropdown.options();
    int index = dropdown.value();
    // With three options, value 2 gives the third text, while 3 or -1 gives an empty string
    // instead of reading outside the list. The size is cast to int so that a negative index
    // compares as negative.
    if (index < 0 || index >= static_cast<int>(options.size())) return {};
    return options[static_cast<std::size_t>(index)].text;
}

}  // namespace

// The listeners capture a bare pointer to this view. That holds only because their handles live in
// subscriptions_, which is emptied on disable and destroyed with the view; a handle stored
// elsewhere could call into a dead view.
void CanvasView::subscribedToEvents() {
    // A second enable without a disable in between must not bind twice; other code's listeners
    // stay (a cell's own click listener, say).
    subscriptions_.clear();

    // Each listener reads the control's state when the event fires, through a checked reference:
    // the control may be destroyed while the view lives on.
    for (engine::Button* button : GUI::ComponentsInActiveChildren<engine::Button>(gameObject())) {
        engine::Ref<engine::Button> ref(button);
        subscriptions_.push_back(button->onClick.Subscribe([this, ref] {
            if (engine::Button* b = ref.Get()) OnClickButtonElement(*b);
        }));
    }
    for (engine::Toggle* toggle : GUI::ComponentsInActiveChildren<engine::Toggle>(gameObject())) {
        engine::Ref<engine::Toggle> ref(toggle);
        subscriptions_.push_back(toggle->onValueChanged.Subscribe([this, ref](bool) {
            if (engine::Toggle* t = ref.Get()) OnClickToggleElement(*t, t->isOn());
        }));
    }
    // Collected once and used by both loops below, so the text-change and end-of-edit listeners
    // cover the same set of fields.
    std::vector<engine::InputField*> fields = GUI::ComponentsInActiveChildren<engine::InputField>(gameObject());
    for (engine::InputField* field : fields) {
        engine::Ref<engine::InputField> ref(field);
        subscriptions_.push_back(field->onValueChanged.Subscribe([this, ref](const std::string&) {
            if (engine::InputField* f = ref.Get()) OnSelectInputFieldElement(*f);
        }));
    }
    for (engine::InputField* field : fields) {
        engine::Ref<engine::InputField> ref(field);
        subscriptions_.push_back(field->onEndEdit.Subscribe([this, ref](const std::string&) {
            if (engine::InputField* f = ref.Get()) OnDeSelectInputFieldElement(*f, f->text());
        }));
    }
    for (engine::Dropdown* dropdown : GUI::ComponentsInActiveChildren<engine::Dropdown>(gameObject())) {
        engine::Ref<engine::Dropdown> ref(dropdown);
        subscriptions_.push_back(dropdown->onValueChanged.Subscribe([this, ref](int) {
            if (engine::Dropdown* d = ref.Get()) OnSelectDropdownElement(*d, ChosenText(*d));
        }));
    }

    // Key handling runs in the interface's frame phase, after every frame update and late update.
    // Every view hears every key, each under its own guard: one failing screen does not silence
    // the screens after it.
    auto& ui = world().Extension<engine::UiSystem>();
    subscriptions_.push_back(
        ui.backPressed.Subscribe([this] { engine::LifecycleHooks::Contain(*this, [this] { OnBackButton(); }); }));
    subscriptions_.push_back(
        ui.keyPressed.Subscribe([this] { engine::LifecycleHooks::Contain(*this, [this] { OnKeyPressed(); }); }));
}

void CanvasView::unsubscribedFromEvents() {
    // The controls are collected again: those activated since the enable lose their run-time
    // listeners too. This view's own listeners go with its subscriptions, wherever they are.
    for (engine::Button* b : GUI::ComponentsInActiveChildren<engine::Button>(gameObject())) b->onClick.Clear();
    for (engine::Toggle* t : GUI::ComponentsInActiveChildren<engine::Toggle>(gameObject())) t->onValueChanged.Clear();
    for (engine::InputField* f : GUI::ComponentsInActiveChildren<engine::InputField>(gameObject())) {
        f->onValueChanged.Clear();
        f->onEndEdit.Clear();
    }
    for (engine::Dropdown* d : GUI::ComponentsInActiveChildren<engine::Dropdown>(gameObject()))
        d->onValueChanged.Clear();
    // The loops above reach only controls that are active now. A button deactivated since the
    // enable is not among them, and its listener ends here, together with the two key listeners.
    subscriptions_.clear();
}

}  // namespace Lumenfox
