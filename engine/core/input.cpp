/*
 * Turns queued raw events into input state that holds still for a frame. The Queue methods only
 * store events; BeginFrame clears last frame's edges, applies the batch in order and sets the
 * held, down and up flags and the touch list that the getters read. The pointer getters merge
 * mouse and touch: while any touch is listed, its first entry stands in for the left button.
 */
#include "engine/core/input.hpp"

#include <algorithm>

namespace engine {

namespace {
bool ValidButton(int button) { return button >= 0 && button < Input::kMouseButtons; }
}  // namespace

bool Input::GetMouseButtonDown(int button) const { return ValidButton(button) && mouseDown_[button]; }
bool Input::GetMouseButton(int button) const { return ValidButton(button) && mouseHeld_[button]; }
bool Input::GetMouseButtonUp(int button) const { return ValidButton(button) && mouseUp_[button]; }

bool Input::PointerDown() const {
    // The flag is read instead of the phase because a finger that begins and ends within one frame
    // already shows Ended; PointerDown and PointerUp are then both true in that frame.
    if (!touches_.empty()) return primaryTouchBegan_;
    return mouseDown_[0];
}

bool Input::PointerHeld() const {
    if (!touches_.empty()) {
        TouchPhase phase = touches_.front().phase;
        return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
    }
    return mouseHeld_[0];
}

bool Input::PointerUp() const {
    if (!touches_.empty()) {
        TouchPhase phase = touches_.front().phase;
        return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    }
    return mouseUp_[0];
}

Vector2 Input::PointerPosition() const {
    // The front touch is the oldest one still listed. When it ends and is removed at the next
    // frame start, the next finger becomes the pointer without a new press.
    return touches_.empty() ? mousePosition_ : touches_.front().position;
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[static_cast<std::size_t>(index)];
}

void Input::QueueMouseMove(Vector2 position) {
    queue_.push_back({EventKind::MouseMove, 0, false, TouchPhase::Moved, position});
}
void Input::QueueMouseButton(int button, bool down) {
    // Other button numbers are dropped here because BeginFrame uses the number as an array index
    // unchecked.
    if (ValidButton(button)) queue_.push_back({EventKind::MouseButton, button, down, TouchPhase::Began, {}});
}
void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
    queue_.push_back({EventKind::Touch, fingerId, false, phase, position});
}
void Input::QueueKey(KeyCode key, bool down) {
    if (key != KeyCode::None && key != KeyCode::Count)
        queue_.push_back({EventKind::Key, static_cast<int>(key), down, TouchPhase::Began, {}});
}

void Input::QueueText(std::string_view utf8) { queuedText_.append(utf8); }

void Input::BeginFrame() {
    inputString_.clear();
    inputString_.swap(queuedText_);
    // Down and up flags last one frame, so they are reset here; the held flags carry over.
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    keysDown_.reset();
    keysUp_.reset();

    // Touches that ended last frame are gone; the rest stand still unless an event moves them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        // Reset to zero because the moves of this frame are added up below.
        t.deltaPosition = Vector2(0.0f);
    }

    primaryTouchBegan_ = false;
    // After the swap queue_ is empty, so an event queued from the source or the tap waits for the
    // next frame.
    applying_.swap(queue_);
    queue_.clear();
    if (source_) {
        applying_.clear();
        inputString_.clear();
        source_(applying_, inputString_);
    }
    // Called after the source has filled the batch, so the tap hears exactly what is applied,
    // replayed events included.
    if (tap_) tap_(applying_, inputString_);
    for (const RawEvent& e : applying_) {
        switch (e.kind) {
            case EventKind::MouseMove: mousePosition_ = e.position; break;
            case EventKind::MouseButton:
                // An edge needs a change of the held state, so a repeated down sets nothing. A
                // down and an up in one batch set both edges and leave the button not held.
                if (e.down && !mouseHeld_[e.code]) mouseDown_[e.code] = true;
                if (!e.down && mouseHeld_[e.code]) mouseUp_[e.code] = true;
                mouseHeld_[e.code] = e.down;
                break;
            case EventKind::Key: {
                auto k = static_cast<std::size_t>(e.code);
                if (e.down && !keysHeld_[k]) keysDown_[k] = true;
                if (!e.down && keysHeld_[k]) keysUp_[k] = true;
                keysHeld_[k] = e.down;
                break;
            }
            case EventKind::Touch: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId == e.code; });
                if (it == touches_.end()) {
                    // An end for a finger that is not listed has no touch to finish, so it adds
                    // none.
                    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) break;
                    if (touches_.empty()) primaryTouchBegan_ = true;
                    touches_.push_back({e.code, e.position, Vector2(0.0f), TouchPhase::Began});
                    break;
                }
                // A touch that began this frame keeps reporting Began until the next frame.
                if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
                    it->phase = e.phase == TouchPhase::Began ? TouchPhase::Moved : e.phase;
                // Several moves in one frame add up: from x 10 to 14 and then 20 gives 4 + 6 = 10.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                break;
            }
        }
    }
    applying_.clear();
}

}  // namespace engine
