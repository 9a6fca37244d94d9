#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/debug.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_painter.hpp"

namespace engine {

namespace {

// Runs code the game hooked into the interface (a click handler, say): an exception is logged
// and the frame's interface work goes on.
template <class F>
void Guarded(const Object* context, F&& work) {
    try {
        work();
    } catch (const std::exception& error) {
        Debug::LogException(error, context);
    } catch (...) {
        // A thrown value that is not a std::exception has no what() to read, so a fixed text is
        // logged.
        Debug::Write(LogType::Exception, "unknown exception", context);
    }
}

// The control that handles the pointer for an element: the nearest enabled one at or above it.
Selectable* HandlerFor(const Graphic& graphic) {
    for (const GameObject* o = &graphic.gameObject(); o; o = o->parent()) {
        auto* rect = RectTransform::Of(o->transform());
        if (!rect) continue;
        if (Selectable* control = rect->uiParts().selectable; control && control->isActiveAndEnabled()) return control;
    }
    return nullptr;
}

bool AnyKeyOrButtonDown(const Input& input) {
    if (input.PointerDown()) return true;
    for (int button = 0; button < Input::kMouseButtons; ++button) {
        if (input.GetMouseButtonDown(button)) return true;
    }
    // Starts at 1, so the key code with value 0 is not asked about.
    for (int key = 1; key < static_cast<int>(KeyCode::Count); ++key) {
        if (input.GetKeyDown(static_cast<KeyCode>(key))) return true;
    }
    return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    // The callback captures this, so the destructor has to remove the system by the id kept here;
    // otherwise the world would call into a dead object.
    systemId_ = world_.AddSystem(FramePhase::InterfaceKeys, "Interface", [this] { Update(); });
}

UiSystem::~UiSystem() { world_.RemoveSystem(systemId_); }

void UiSystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps its first place and does not list it a second time.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void UiSystem::AddSelectable(Selectable& control) {
    if (std::find(controls_.begin(), controls_.end(), &control) == controls_.end()) controls_.push_back(&control);
}

void UiSystem::RemoveSelectable(Selectable& control) {
    std::erase(controls_, &control);
    // Hover and press are dropped without an exit or up call, but the focus goes through Select,
    // so OnDeselect still runs on a control that is being removed.
    if (hovered_ == &control) hovered_.Reset();
    if (pressed_ == &control) pressed_.Reset();
    if (selected_ == &control) Select(nullptr);
}

void UiSystem::QueueText(std::string_view utf8) { world_.input().QueueText(utf8); }

bool UiSystem::WantsTextInput() const { return dynamic_cast<InputField*>(selected_.Get()) != nullptr; }

void UiSystem::Select(Selectable* control) {
    Selectable* old = selected_.Get();
    if (old == control) return;
    // The focus moves before any handler runs, so a nested Select starts from the new state. With
    // A focused, Select(B) calls A's OnDeselect; if that calls Select(C), C ends up focused and
    // the outer call skips B's OnSelect.
    selected_ = control;
    if (old) {
        old->selected_ = false;
        Guarded(old, [&] { old->OnDeselect(); });
    }
    // A deselect handler may have moved the focus elsewhere meanwhile.
    if (control && selected_ == control) {
        control->selected_ = true;
        Guarded(control, [&] { control->OnSelect(); });
    }
}

Vector2 UiSystem::ScreenSize() const {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Graphic* UiSystem::Raycast(Vector2 screenPoint) {
    if (layoutStale_) {
        layout_.Build(canvases_, ScreenSize());
        layoutStale_ = false;
    }
    return layout_.Raycast(screenPoint);
}

Selectable* UiSystem::ControlAt(Vector2 screenPoint) {
    // No finger presses outside the window: a control laid out beyond its edge is out of reach there.
    const Vector2 screen = ScreenSize();
    if (!(screenPoint.x >= 0.0f && screenPoint.y >= 0.0f && screenPoint.x < screen.x && screenPoint.y < screen.y))
        return nullptr;
    Graphic* hit = Raycast(screenPoint);
    return hit ? HandlerFor(*hit) : nullptr;
}

bool UiSystem::IsClickable(Selectable& control) {
    if (!control.isActiveAndEnabled() || !control.IsInteractable()) return false;
    auto* rect = RectTransform::Of(control.transform());
    return rect && ControlAt(rect->screenCentre()) == &control;
}

void UiSystem::Update() {
    const Vector2 screen = ScreenSize();
    RefreshControls();
    layout_.Build(canvases_, screen);
    layoutStale_ = false;
    bool dispatched = RoutePointer();
    dispatched = RouteTyping() || dispatched;
    dispatched = RouteKeys() || dispatched;
    // Handlers may have opened screens, moved or destroyed elements: draw what they left.
    if (dispatched || layoutStale_) {
        RefreshControls();
        layout_.Build(canvases_, screen);
        layoutStale_ = false;
    }
    // Headless, nobody draws the interface: it is painted only when asked for.
    const Renderer3D* renderer = world_.FindExtension<Renderer3D>();
    if (renderer && renderer->hasContext())
        Paint();
    else
        drawListStale_ = true;
}

const UiDrawList& UiSystem::DrawList() {
    if (drawListStale_) Paint();
    return drawList_;
}

void UiSystem::RefreshControls() {
    // By index: a control's update may disable another one.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        Selectable* control = controls_[i];
        Guarded(control, [&] { control->OnInterfaceUpdate(); });
    }
}

bool UiSystem::RoutePointer() {
    const Input& input = world_.input();
    const Vector2 position = input.PointerPosition();
    // Asks the layout directly because Update has just built it. The hit test is not repeated
    // after the second layout, so hover follows moved elements one frame later.
    Graphic* hit = layout_.Raycast(position);
    pointerOverInterface_ = hit != nullptr;
    Ref<Selectable> over = hit ? HandlerFor(*hit) : nullptr;
    bool changed = false;

    if (hovered_ != over.Get()) {
        changed = true;
        if (Selectable* left = hovered_.Get()) {
            // The flag changes before the handler is called, so the handler already sees the new
            // state; enter, down and up do the same.
            left->pointerInside_ = false;
            Guarded(left, [&] { left->OnPointerExit(); });
        }
        hovered_ = over;
        if (Selectable* entered = over.Get()) {
            entered->pointerInside_ = true;
            Guarded(entered, [&] { entered->OnPointerEnter(); });
        }
    }

    if (input.PointerDown()) {
        changed = true;
        // A press on a control that is not interactable counts as a press on nothing: it clears
        // the focus and arms no click.
        Selectable* target = over && over->IsInteractable() ? over.Get() : nullptr;
        // A press anywhere but on the focused control takes the focus away (ending an edit).
        if (selected_ && selected_ != target) Select(nullptr);
        pressed_ = target;
        if (target && over) {
            target->pointerDown_ = true;
            Guarded(target, [&] { target->OnPointerDown(); });
        }
    }

    // Handled after the press, so a tap that goes down and up within one frame still clicks.
    if (input.PointerUp()) {
        changed = true;
        if (Selectable* released = pressed_.Get()) {
            released->pointerDown_ = false;
            // OnPointerUp may disable the control, which resets pressed_, so the click conditions
            // are checked afterwards. Press on A, drag to B and release: A hears the up call, and
            // neither is clicked.
            Guarded(released, [&] { released->OnPointerUp(); });
            // A click needs the release over the very control the press went down on.
            if (pressed_ == released && over == released && released->IsInteractable())
                Guarded(released, [&] { released->OnPointerClick(); });
        }
        pressed_.Reset();
    }
    return changed;
}

bool UiSystem::RouteTyping() {
    const std::string& typed = world_.input().inputString();
    // Looked up anew before each step, since a handler may move the focus. If "ab", Backspace and
    // Return arrive in one frame, the field gets the text, then the Backspace, then loses the
    // focus.
    auto focused = [this] { return dynamic_cast<InputField*>(selected_.Get()); };
    if (!focused()) return false;
    const Input& input = world_.input();
    bool any = false;
    if (InputField* field = focused(); field && !typed.empty()) {
        Guarded(field, [&] { field->Type(typed); });
        any = true;
    }
    if (InputField* field = focused(); field && input.GetKeyDown(KeyCode::Backspace)) {
        Guarded(field, [&] { field->Backspace(); });
        any = true;
    }
    if (focused() && input.GetKeyDown(KeyCode::Return)) {
        Select(nullptr);
        any = true;
    }
    return any;
}

bool UiSystem::RouteKeys() {
    const Input& input = world_.input();
    // The back key wins the frame: keyPressed is not raised, even if another key went down too.
    if (input.BackPressed()) {
        Guarded(nullptr, [&] { backPressed.Invoke(); });
        return true;
    }
    if (AnyKeyOrButtonDown(input)) {
        Guarded(nullptr, [&] { keyPressed.Invoke(); });
        return true;
    }
    return false;
}

void UiSystem::Paint() {
    drawListStale_ = false;
    drawList_.Clear();
    drawList_.atlasPages.clear();
    UiPainter painter(drawList_, atlas_, glyphs_);
    for (const UiLayout::Run* run : layout_.runs()) {
        for (const UiLayout::Item& item : run->items) {
            if (item.alpha <= 0.0f) continue;
            Graphic& graphic = *item.graphic;
            painter.Begin(item.screen, item.size, item.scale, graphic.color(), graphic.controlTint(), item.alpha,
                          item.clipped ? &item.clip : nullptr, item.rotation);
            Guarded(&graphic, [&] { graphic.Populate(painter); });
        }
    }
    // Named after painting: a glyph baked while painting may have opened a page.
    if (atlas_.pageCount() > 1) {
        for (std::size_t i = 0; i < atlas_.pageCount(); ++i) drawList_.atlasPages.push_back(&atlas_.page(i));
    }
    // Handed over every frame: the renderer may have been made after this system. Both live as
    // long as the world, which outlives every frame the renderer draws.
    if (Renderer3D* renderer = world_.FindExtension<Renderer3D>()) renderer->SetInterface(&drawList_, &atlas_.image());
}

}  // namespace engine
