/*
 * Tracks views in three lists of checked references: all those found at wake-up, the open ones in
 * opening order, and a stack of those set aside. Opening passes through the view's rewind request
 * and an animated close through its exit animation, so the open list changes inside callbacks that
 * first resolve the controller and the view again. Views are found by name only once Awake has
 * filled the full list.
 */
#include "lumenfox/gui/canvas_controller.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "lumenfox/gui/active_children.hpp"
#include "lumenfox/gui/canvas_root.hpp"
#include "lumenfox/gui/canvas_view.hpp"

namespace Lumenfox::GUI {

namespace {

// Builds a separate list of plain pointers, leaving out references whose view is gone. Callers can
// therefore loop over the result while the source list changes.
std::vector<CanvasView*> Live(const std::vector<engine::Ref<CanvasView>>& refs) {
    std::vector<CanvasView*> out;
    for (const auto& ref : refs) {
        if (CanvasView* view = ref.Get()) out.push_back(view);
    }
    return out;
}

// When several views share a name, the earliest live entry in the list wins.
CanvasView* FindByName(const std::vector<engine::Ref<CanvasView>>& refs, std::string_view name) {
    for (const auto& ref : refs) {
        if (CanvasView* view = ref.Get(); view && view->gameObject().Name() == name) return view;
    }
    return nullptr;
}

}  // namespace

void CanvasController::Awake() {
    Singleton::Awake();
    // A duplicate controller stops here, so it neither claims the views nor enters the root
    // registry.
    if (IsDuplicate()) return;
    if (!renderingCamera_) renderingCamera_ = engine::Camera::main();
    // A view that is switched off at this moment, itself or through an object between it and the
    // controller, is left out. Nothing adds views later, so it cannot be found by name afterwards.
    for (CanvasView* view : ComponentsInActiveChildren<CanvasView>(gameObject())) {
        allCanvasObjects_.emplace_back(view);
        view->Controller(this);
    }
    CanvasRoot::Instance().Register(*this);
}

void CanvasController::Start() { setupParentCanvas(); }

void CanvasController::OnDisable() { CanvasRoot::Instance().Unregister(*this); }

// The camera and distance setters only store their values; they reach the canvas when Start calls
// this.
void CanvasController::setupParentCanvas() {
    if (engine::Canvas* canvas = parentCanvas_.Get()) {
        canvas->worldCamera(renderingCamera_.Get());
        canvas->planeDistance(planeDistance_);
    }
}

std::vector<CanvasView*> CanvasController::ActiveCanvas() const { return Live(activeCanvas_); }
std::vector<CanvasView*> CanvasController::allCanvasObjects() const { return Live(allCanvasObjects_); }

CanvasView* CanvasController::FrontCanvas() const {
    for (auto it = activeCanvas_.rbegin(); it != activeCanvas_.rend(); ++it) {
        if (CanvasView* view = it->Get()) return view;
    }
    return nullptr;
}

CanvasView* CanvasController::GetAnyCanvasByName(std::string_view a_CanvasName) const {
    return FindByName(allCanvasObjects_, a_CanvasName);
}

CanvasView* CanvasController::GetActiveCanvasByName(std::string_view a_CanvasName) const {
    return FindByName(activeCanvas_, a_CanvasName);
}

bool CanvasController::isActive(const CanvasView& view) const {
    return std::any_of(activeCanvas_.begin(), activeCanvas_.end(), [&](const ViewRef& r) { return r.Get() == &view; });
}

void CanvasController::removeActive(CanvasView& view) {
    auto it = std::find_if(activeCanvas_.begin(), activeCanvas_.end(), [&](const ViewRef& r) { return r.Get() == &view; });
    if (it == activeCanvas_.end()) return;
    // The entry goes before the event is raised, so a listener that asks for the open screens no
    // longer finds this one.
    activeCanvas_.erase(it);
    ScreenChanged.Invoke(view, false);
}

void CanvasController::addActive(CanvasView& view) {
    activeCanvas_.emplace_back(&view);
    ScreenChanged.Invoke(view, true);
}

CanvasView* CanvasController::LoadScreen(std::string_view a_CanvasName, bool a_Animate) {
    // An open view is only redrawn in front: no animation, no event, and its place in the opening
    // order stays. With A then B open, loading A leaves FrontCanvas at B.
    if (CanvasView* open = GetActiveCanvasByName(a_CanvasName)) {
        open->PutOnTop();
        return open;
    }
    CanvasView* view = GetAnyCanvasByName(a_CanvasName);
    onLoadScreen(view, a_Animate);
    return view;
}

CanvasView* CanvasController::LoadScreen(CanvasView* a_ViewScr, bool a_Animate) {
    if (a_ViewScr && isActive(*a_ViewScr)) {
        a_ViewScr->PutOnTop();
    } else {
        onLoadScreen(a_ViewScr, a_Animate);
    }
    return a_ViewScr;
}

void CanvasController::onLoadScreen(CanvasView* view, bool animate) {
    if (!view) {
        engine::Debug::LogError("<color=#ff1500>Canvas not available!</color>");
        return;
    }
    // The callback captures checked references instead of raw pointers, so it does nothing if
    // either object is gone by the time it runs.
    engine::Ref<CanvasController> self(this);
    engine::Ref<CanvasView> target(view);
    view->BeginRewindAnimationState([self, target, animate] {
        CanvasController* controller = self.Get();
        CanvasView* v = target.Get();
        if (!controller || !v) return;
        // The view is made visible and put in front before addActive raises ScreenChanged. The
        // entry animation comes last, starting from the rewound state.
        v->ResetCanvasAnchor();
        v->EnableCanvasInteraction();
        v->PutOnTop();
        controller->addActive(*v);
        if (animate) v->BeginEntryAnimation();
    });
}

void CanvasController::DestroyScreen(std::string_view a_CanvasName, bool a_Animate, bool a_ClearFromInternalStack) {
    if (CanvasView* view = GetActiveCanvasByName(a_CanvasName)) DestroyScreen(view, a_Animate, a_ClearFromInternalStack);
}

void CanvasController::DestroyScreen(CanvasView* a_ViewScr, bool a_Animate, bool a_ClearFromInternalStack) {
    if (!a_ViewScr || !isActive(*a_ViewScr)) return;
    engine::Ref<CanvasController> self(this);
    engine::Ref<CanvasView> target(a_ViewScr);
    // Shared by both ways of closing. With an animation, the view stays listed as open until the
    // exit completes and this runs.
    auto close = [self, target] {
        CanvasController* controller = self.Get();
        CanvasView* v = target.Get();
        if (!controller || !v) return;
        controller->removeActive(*v);
        v->DisableCanvasInteraction();
        v->ResetSortingOrder();
    };
    if (a_Animate)
        a_ViewScr->BeginExitAnimation(close);
    else
        close();
    // Runs straight after the request, without waiting for an exit animation.
    clearFromInternalStack(*a_ViewScr, a_ClearFromInternalStack);
}

void CanvasController::clearFromInternalStack(CanvasView& view, bool clear) {
    ViewRef ref(&view);
    if (!clear || !canvasStack_.Contains(ref)) return;
    view.DisableCanvasInteraction();
    canvasStack_.Remove(ref);
}

void CanvasController::PushCanvas(CanvasView* a_ViewScr) {
    if (!a_ViewScr || !isActive(*a_ViewScr)) return;
    a_ViewScr->DisableCanvasInteraction();
    canvasStack_.Push(ViewRef(a_ViewScr));
}

void CanvasController::PushAllActiveCanvas() {
    // Loops over a copy because removeActive erases from activeCanvas_ on each pass.
    for (CanvasView* view : Live(activeCanvas_)) {
        view->DisableCanvasInteraction();
        canvasStack_.Push(ViewRef(view));
        removeActive(*view);
    }
    // Drops the references left over from views that no longer exist.
    activeCanvas_.clear();
}

void CanvasController::PopCanvas(int a_PopCount) {
    // The comparison is made in a wide signed type, so INT_MAX from PopAllCanvas with three
    // stacked views gives 3, and a negative request gives no passes.
    int count = std::min<long long>(a_PopCount, static_cast<long long>(canvasStack_.Count()));
    for (int i = 0; i < count; ++i) {
        // The last one pushed returns first: after A, B, C were pushed, popping two opens C, then
        // B. An entry whose view is gone still uses up one of the count.
        std::optional<ViewRef> top = canvasStack_.Pop();
        CanvasView* view = top ? top->Get() : nullptr;
        // A view destroyed while it was set aside has nothing left to show.
        if (!view) continue;
        view->EnableCanvasInteraction();
        addActive(*view);
    }
}

void CanvasController::RemoveAllCanvas() {
    for (CanvasView* view : Live(activeCanvas_)) {
        world().Destroy(*view);
        ScreenChanged.Invoke(*view, false);
    }
    // Views that were only on the stack are hidden, not destroyed; they stay in allCanvasObjects_
    // and can be loaded again.
    for (CanvasView* view : Live(canvasStack_.GetAllItems())) {
        view->DisableCanvasInteraction();
        view->ResetSortingOrder();
    }
    canvasStack_.Clear();
    activeCanvas_.clear();
}

void CanvasController::SetCanvaseOrderInLayer(std::string_view a_CanvasName, int a_Order) {
    if (CanvasView* view = GetActiveCanvasByName(a_CanvasName)) view->SetSortingOrder(a_Order);
}

}  // namespace Lumenfox::GUI
