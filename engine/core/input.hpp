#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

// Keys the game and its tools read. Escape is the back key.
enum class KeyCode : std::uint16_t {
    None = 0,
    Escape, Return, Space, Backspace, Tab, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow, Home, End,
    LeftShift, RightShift, LeftControl, RightControl,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// The stages of a touch across frames.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during this frame.
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Input as the game reads it during a frame. Backends (the window, tests) queue raw events at any
// time; the frame loop applies them at the start of the frame, so every reading is stable for the
// whole frame. Positions are screen pixels from the bottom-left corner.
class Input {
public:
    static constexpr int kMouseButtons = 3;

    // Mouse buttons: 0 left, 1 right, 2 middle.
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return mousePosition_; }

    // The primary pointer: the left mouse button or the first touch.
    bool PointerDown() const;
    bool PointerHeld() const;
    bool PointerUp() const;
    Vector2 PointerPosition() const;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at index, or a default touch when index is out of range.
    Touch GetTouch(int index) const;

    bool GetKeyDown(KeyCode key) const { return keysDown_[Index(key)]; }
    bool GetKey(KeyCode key) const { return keysHeld_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return keysUp_[Index(key)]; }
    // The back key (Escape) went down this frame.
    bool BackPressed() const { return GetKeyDown(KeyCode::Escape); }
    // The text typed this frame (UTF-8, in typing order); empty when nothing was typed.
    const std::string& inputString() const { return inputString_; }

    // Raw events from a backend or a test, applied at the next frame start.
    void QueueMouseMove(Vector2 position);
    void QueueMouseButton(int button, bool down);
    void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    void QueueKey(KeyCode key, bool down);
    // Typed text (UTF-8) from the window's text input, applied at the next frame start.
    void QueueText(std::string_view utf8);

    // Applies the queued events: called by the frame loop in its input step.
    void BeginFrame();

    // One raw event as the frame applies it: the mouse moved, a mouse button (code) or key (code)
    // went down or up, a finger (code) reached a phase.
    enum class EventKind : std::uint8_t { MouseMove, MouseButton, Touch, Key };
    struct RawEvent {
        EventKind kind;
        int code;
        bool down;
        TouchPhase phase;
        Vector2 position;
    };
    // Hears each frame's events and typed text as they are applied, whoever queued them (a
    // session's recording).
    using Tap = std::function<void(const std::vector<RawEvent>& events, const std::string& text)>;
    void SetTap(Tap tap) { tap_ = std::move(tap); }
    // Gives each frame's events and text in place of those queued, which are dropped (a replay:
    // only what was recorded reaches the game). nullptr restores the queue.
    using Source = std::function<void(std::vector<RawEvent>& events, std::string& text)>;
    void SetSource(Source source) { source_ = std::move(source); }

private:

    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }

    std::vector<RawEvent> queue_;
    std::vector<RawEvent> applying_;
    std::array<bool, kMouseButtons> mouseHeld_{};
    std::array<bool, kMouseButtons> mouseDown_{};
    std::array<bool, kMouseButtons> mouseUp_{};
    Vector2 mousePosition_{0.0f};
    std::vector<Touch> touches_;
    // The first touch began this frame, even if it also ended within the frame.
    bool primaryTouchBegan_ = false;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> keysHeld_;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> keysDown_;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> keysUp_;
    std::string queuedText_;
    std::string inputString_;
    Tap tap_;
    Source source_;
};

}  // namespace engine
