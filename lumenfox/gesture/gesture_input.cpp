#include "lumenfox/gesture/gesture_input.hpp"

#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace Lumenfox::Gesture {

namespace {
constexpr int kRightButton = 1;
}

GestureInput::GestureInput(engine::World& world)
    : world_(world), dpi_(engine::Screen::dpi()), handheld_(engine::Screen::handheld()) {}

bool GestureInput::PointerDown() const { return world_.input().PointerDown(); }
bool GestureInput::PointerUp() const { return world_.input().PointerUp(); }
bool GestureInput::PointerHeld() const { return world_.input().PointerHeld(); }
engine::Vector2 GestureInput::PointerPosition() const { return world_.input().PointerPosition(); }

bool GestureInput::MouseDown() const { return world_.input().GetMouseButtonDown(0); }
bool GestureInput::MouseUp() const { return world_.input().GetMouseButtonUp(0); }
engine::Vector2 GestureInput::MousePosition() const { return world_.input().mousePosition(); }

// The screen centre in pixels: 1920 by 1080 gives (960, 540).
engine::Vector2 GestureInput::EmulatedPivot() {
    return {static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f};
}

void GestureInput::Refresh() const {
    const std::int64_t frame = world_.time().frameCount();
    // A second pass in the same frame would compare the pointer with the position just stored and
    // lose the movement, turning Moved into Stationary.
    if (frame == refreshedFrame_) return;
    refreshedFrame_ = frame;
    emulated_.clear();
    const engine::Input& input = world_.input();
    // The list is already empty here, so a real touch takes over at once from emulated fingers.
    if (!emulate_ || input.touchCount() > 0) return;

    const bool down = input.GetMouseButtonDown(kRightButton);
    const bool held = input.GetMouseButton(kRightButton);
    const bool up = input.GetMouseButtonUp(kRightButton);
    if (!down && !held && !up) return;

    const engine::Vector2 pointer = input.mousePosition();
    const engine::TouchPhase pinned = down ? engine::TouchPhase::Began
                                    : up   ? engine::TouchPhase::Ended
                                           : engine::TouchPhase::Stationary;
    engine::TouchPhase moving = pinned;
    engine::Vector2 delta(0.0f);
    // On the press frame the stored position belongs to an earlier press, so the movement stays
    // zero. Later, going from x 1000 to 1010 gives a delta of 10 and Moved; on release the delta
    // is kept but the phase remains Ended.
    if (!down) {
        delta = pointer - lastEmulatedPointer_;
        if (!up && delta != engine::Vector2(0.0f)) moving = engine::TouchPhase::Moved;
    }
    lastEmulatedPointer_ = pointer;
    // Finger 0 stays at the centre while finger 1 follows the mouse, so moving the mouse changes
    // the pair's distance and angle.
    emulated_.push_back({0, EmulatedPivot(), engine::Vector2(0.0f), pinned});
    emulated_.push_back({1, pointer, delta, moving});
}

int GestureInput::touchCount() const {
    Refresh();
    return emulated_.empty() ? world_.input().touchCount() : static_cast<int>(emulated_.size());
}

engine::Touch GestureInput::GetTouch(int index) const {
    Refresh();
    if (emulated_.empty()) return world_.input().GetTouch(index);
    // An index outside the emulated pair gives a default touch; without emulated fingers the index
    // goes to the world's input unchecked.
    if (index < 0 || index >= static_cast<int>(emulated_.size())) return engine::Touch{};
    return emulated_[static_cast<std::size_t>(index)];
}

bool GestureInput::IsOverInterface(engine::Vector2 screenPoint) const {
    // No interface has been made in this world: nothing can be under the point.
    engine::UiSystem* ui = world_.FindExtension<engine::UiSystem>();
    return ui && ui->Raycast(screenPoint) != nullptr;
}

double GestureInput::Now() const { return world_.time().timeAsDouble(); }

}  // namespace Lumenfox::Gesture
