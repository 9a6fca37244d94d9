#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world_context.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "lumenfox/gui/c_stack.hpp"
#include "lumenfox/gui/singleton.hpp"

namespace Lumenfox {
class CanvasView;
}

namespace Lumenfox::GUI {

// Opens and closes the screens (views) below it by name. Every view exists from the start of the
// scene: opening makes a view visible and interactive and appends it to ActiveCanvas; closing does
// the reverse. Views can be set aside on a stack and brought back. The controller never owns a
// view; it holds them by checked references.
//
// It collects its views when it wakes, so a scene builds the screens under the controller's
// object before it adds the controller (or activates its object).
class CanvasController : public Singleton<CanvasController> {
public:
    using ViewRef = engine::Ref<CanvasView>;

    // Raised when a view of any controller joins its open screens (true) or leaves them (false),
    // for tools that follow the screens (scripted play's report, support logs).
    static inline engine::WorldEvent<CanvasView&, bool> ScreenChanged;

    // The open screens, in the order in which they were opened (live views only).
    std::vector<CanvasView*> ActiveCanvas() const;
    // Whether the view is among the open screens; the last opened of them, or null. Neither makes
    // a list: every screen asks in every frame.
    bool IsActiveCanvas(const CanvasView& view) const { return isActive(view); }
    CanvasView* FrontCanvas() const;
    // Every view found below the controller when it woke.
    std::vector<CanvasView*> allCanvasObjects() const;
    // The views set aside by the push operations, bottom first.
    const Extended::CStack<ViewRef>& canvasStack() const { return canvasStack_; }

    // This controller's name in the root registry ("Main" unless the scene sets another).
    const std::string& ControllerName() const { return controllerName_; }
    void ControllerName(std::string value) { controllerName_ = std::move(value); }
    // The surface the views are drawn on.
    engine::Canvas* parentCanvas() const { return parentCanvas_.Get(); }
    void parentCanvas(engine::Canvas* value) { parentCanvas_ = value; }
    // The camera that draws parentCanvas; the scene's main camera when unset at wake-up.
    engine::Camera* renderingCamera() const { return renderingCamera_.Get(); }
    void renderingCamera(engine::Camera* value) { renderingCamera_ = value; }
    // Distance from the camera at which parentCanvas is drawn.
    float planeDistance() const { return planeDistance_; }
    void planeDistance(float value) { planeDistance_ = value; }

    // The first view (open or not) whose object bears exactly this name, or null.
    CanvasView* GetAnyCanvasByName(std::string_view a_CanvasName) const;
    // The first open view whose object bears exactly this name, or null.
    CanvasView* GetActiveCanvasByName(std::string_view a_CanvasName) const;

    // Opens the named screen (or, when it is open, only draws it in front); logs an error and
    // yields null when no view bears the name.
    CanvasView* LoadScreen(std::string_view a_CanvasName, bool a_Animate);
    // The same for a view.
    CanvasView* LoadScreen(CanvasView* a_ViewScr, bool a_Animate);
    // Closes the named open screen (after its exit animation when animated); nothing when none is open.
    void DestroyScreen(std::string_view a_CanvasName, bool a_Animate, bool a_ClearFromInternalStack);
    // The same for a view.
    void DestroyScreen(CanvasView* a_ViewScr, bool a_Animate, bool a_ClearFromInternalStack);

    // Hides an open view and pushes it on the stack; it stays listed as open.
    void PushCanvas(CanvasView* a_ViewScr);
    // Hides and pushes every open view (the latest opened ends on top), then empties ActiveCanvas.
    void PushAllActiveCanvas();
    // Pops up to a_PopCount views, shows each and appends it to ActiveCanvas.
    void PopCanvas(int a_PopCount);
    // Pops every view of the stack.
    void PopAllCanvas() { PopCanvas(INT_MAX); }
    // Destroys the view component of each open view, hides the stacked ones and empties both lists.
    void RemoveAllCanvas();
    // Gives the named open view its own sorting order; nothing when none is open.
    void SetCanvaseOrderInLayer(std::string_view a_CanvasName, int a_Order);

protected:
    // Wakes as a singleton, collects the views below and registers with the root.
    void Awake() override;
    // Places parentCanvas before the first frame.
    void Start() override;
    // Leaves the root registry.
    void OnDisable() override;

private:
    void setupParentCanvas();
    void onLoadScreen(CanvasView* view, bool animate);
    void clearFromInternalStack(CanvasView& view, bool clear);
    bool isActive(const CanvasView& view) const;
    void removeActive(CanvasView& view);
    void addActive(CanvasView& view);

    std::vector<ViewRef> activeCanvas_;
    std::vector<ViewRef> allCanvasObjects_;
    Extended::CStack<ViewRef> canvasStack_;
    std::string controllerName_ = "Main";
    engine::Ref<engine::Canvas> parentCanvas_;
    engine::Ref<engine::Camera> renderingCamera_;
    float planeDistance_ = 100.0f;
};

}  // namespace Lumenfox::GUI
