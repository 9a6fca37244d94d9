// `zephyrcraft demo gestures`: a board that listens for every kind of gesture and shows each as it
// happens: its name in large letters, a detail line (where, how long, the swipe's arrow, the pinch's
// scale, the turn), a coloured trail behind the fingers and a list of the latest gestures. An
// interface bar at the bottom shows that presses on the interface are ignored. With a mouse, the
// right button stands in for two fingers turning and pinching about the screen's centre.
// Headless it plays a scripted sequence of injected input and prints the gestures recognised; with
// a display it runs until the window closes, or writes a picture of the board and quits
// (--screenshot), or plays the same script (--script) and can write a screenshot per gesture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/component.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_element.hpp"
#include "engine/ui/ui_system.hpp"
#include "lumenfox/gesture/gesture_drag.hpp"
#include "lumenfox/gesture/gesture_handler.hpp"
#include "lumenfox/gesture/gesture_input.hpp"
#include "lumenfox/gesture/gesture_pinch.hpp"
#include "lumenfox/gesture/gesture_rotate.hpp"
#include "lumenfox/gesture/gesture_swipe.hpp"
#include "lumenfox/gesture/gesture_tap.hpp"
#include "lumenfox/gesture/gesture_tap_and_hold.hpp"

namespace zephyrcraft_app {

namespace {

namespace G = Lumenfox::Gesture;
using engine::Color;
using engine::Vector2;

// Filled by the command line parser and read once the command runs. The screenshot text is a whole
// file path for a single picture, but only a prefix when the script plays.
struct GesturesDemoOptions {
    bool headless = false;
    bool script = false;
    std::string screenshot;
    std::string size;
};

// Flushed line by line, so that a gesture shows up at once even when the output goes to a pipe or
// a file.
void Say(const std::string& line) { std::cout << "demo gestures: " << line << '\n' << std::flush; }

std::string Fixed(float value, int decimals) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

std::string At(Vector2 p) { return "(" + Fixed(p.x, 0) + ", " + Fixed(p.y, 0) + ")"; }

// One colour per kind, bright on the board's dark blue.
Color ColourOf(G::EGestureType type) {
    switch (type) {
        case G::EGestureType::Tap: return {0.35f, 0.85f, 1.0f, 1.0f};
        case G::EGestureType::TapAndHold: return {1.0f, 0.78f, 0.25f, 1.0f};
        case G::EGestureType::Swipe: return {0.55f, 1.0f, 0.45f, 1.0f};
        case G::EGestureType::Drag: return {1.0f, 0.5f, 0.3f, 1.0f};
        case G::EGestureType::Pinch: return {1.0f, 0.45f, 0.75f, 1.0f};
        case G::EGestureType::Rotate: return {0.7f, 0.55f, 1.0f, 1.0f};
        case G::EGestureType::None: break;
    }
    return Color::White();
}

// Scales the alpha the colour already has instead of replacing it, so Faded(c, 0.5) of a
// half-transparent colour is a quarter opaque.
Color Faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

// The cast is unchecked: the element must sit on an object that was made with a RectTransform, as
// CreateUiElement returns.
engine::RectTransform& RectOf(engine::Component& element) {
    return static_cast<engine::RectTransform&>(element.transform());
}

const char* ArrowOf(G::Swipe direction) {
    switch (direction) {
        case G::Swipe::Up: return "\u2191";
        case G::Swipe::Down: return "\u2193";
        case G::Swipe::Left: return "\u2190";
        case G::Swipe::Right: return "\u2192";
        // Without a direction the detail line under the title stays empty.
        default: return "";
    }
}

// A soft round dot, or a ring, as an RGBA picture for the atlas.
std::vector<std::uint8_t> Disc(int size, bool ring) {
    // Every pixel starts opaque white and only the alpha is written below, which lets the image's
    // own colour tint the shape.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Coverage drops from 1 to 0 across one pixel, which smooths the edge, and ends a
            // pixel inside the picture. At size 64 the radius is 32: opaque up to a distance of
            // 30, clear from 31.
            float alpha = std::clamp(r - 1.0f - d, 0.0f, 1.0f);
            // The ring also fades out inwards. At size 256 the inner edge runs from 115.2 (clear)
            // to 116.2 (opaque) and the outer one from 126 to 127, a band about 11 pixels wide.
            if (ring) alpha = std::min(alpha, std::clamp(d - (r - 0.05f * size), 0.0f, 1.0f));
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] = static_cast<std::uint8_t>(alpha * 255.0f);
        }
    }
    return rgba;
}

// The label starts out blank; the caller sets its text, either once or whenever the board changes.
engine::Text& Label(engine::World& world, engine::GameObject& parent, const std::string& name, Vector2 position,
                    Vector2 size, int fontSize, Color color, bool bold) {
    return engine::AddText(engine::CreateUiElement(world, name, parent, position, size).gameObject(), "",
                           {.size = fontSize, .color = color, .font = nullptr, .alignment = engine::TextAnchor::MiddleCenter, .bold = bold});
}

engine::Image& Picture(engine::World& world, engine::GameObject& parent, const std::string& name,
                       const std::string& sprite, Vector2 size, Color color) {
    auto& image = engine::CreateUiElement(world, name, parent, {0, 0}, size).gameObject().AddComponent<engine::Image>();
    image.sprite(sprite);
    image.color(color);
    // The trail, ring and finger marks lie under the pointer, so they must not catch presses, or
    // the board's own pictures would count as interface and block the gestures.
    image.raycastTarget(false);
    return image;
}

// The board: listens for every kind, shows the latest gesture and draws the trail.
class GestureBoard : public engine::Component, public G::IGesture {
public:
    // The kinds Start registers for. A kind missing here would not reach ReceivedGesture, even
    // with a case for it there.
    static constexpr G::EGestureType kKinds[] = {G::EGestureType::Tap,   G::EGestureType::TapAndHold,
                                                 G::EGestureType::Swipe, G::EGestureType::Drag,
                                                 G::EGestureType::Pinch, G::EGestureType::Rotate};

    // BuildScene sets these pointers before the first frame. Only the canvas may stay null (the
    // scale is then 1); the labels, rings and finger marks are used without a check.
    engine::Canvas* canvas = nullptr;
    engine::Text* name = nullptr;
    engine::Text* detail = nullptr;
    engine::Text* history = nullptr;
    engine::Image* ring = nullptr;
    // Fills clockwise while a press is held still, and lingers full once the hold is recognised.
    engine::Image* holdRing = nullptr;
    std::array<engine::Image*, 2> fingers{};
    // A fixed pool used in a circle: once all are taken, the next drop reuses the oldest. The
    // board changes their place, size and colour but creates none while it runs.
    std::vector<engine::Image*> dots;

    void OnGestureStart(G::Gesture& a_Gesture, std::optional<G::Swipe> /*a_Data*/) override {
        // Pinch and turn are measured afresh for each gesture, so the summary in OnGestureEnded
        // does not include the previous one.
        if (a_Gesture.GestureType == G::EGestureType::Pinch) pinchScale_ = 1.0f;
        if (a_Gesture.GestureType == G::EGestureType::Rotate) turned_ = 0.0f;
        current_ = G::EGestureType::Pinch;
    }

    // The type tag decides which class the gesture is cast to, so the two must agree. Only the
    // swipe carries extra data. A pinch value replaces the last one, whereas drag and rotate
    // values are steps that are added up.
    void ReceivedGesture(G::Gesture& a_Gesture, std::optional<G::Swipe> a_Data) override {
        switch (a_Gesture.GestureType) {
            case G::EGestureType::Tap: {
                const Vector2 at = static_cast<G::GestureTap&>(a_Gesture).EndPosition();
                Show(G::EGestureType::Tap, "Tap", "at " + At(at), "Tap at " + At(at));
                break;
            }
            case G::EGestureType::TapAndHold: {
                const Vector2 at = static_cast<G::GestureTapAndHold&>(a_Gesture).StartPosition();
                Show(G::EGestureType::TapAndHold, "Hold", "3 s held still", "TapAndHold at " + At(at));
                // Starts the lingering full ring: UpdateHoldRing counts this down and fades the
                // ring at holdAt_ once the held time no longer drives it.
                holdShown_ = kDotLife;
                holdAt_ = at;
                break;
            }
            case G::EGestureType::Swipe: {
                const G::Swipe direction = a_Data.value_or(G::Swipe::None);
                Show(G::EGestureType::Swipe, std::string("Swipe ") + G::ToString(direction), ArrowOf(direction),
                     std::string("Swipe ") + G::ToString(direction));
                // The press that made it was a drag until it lifted: its trail turns swipe green.
                state_.resize(dots.size());
                // Walks the circle of dots from the first one of this press to the next free slot.
                // With 64 dots, a start of 60 and a next of 3 it recolours 60 to 63 and then 0 to
                // 2.
                for (std::size_t i = pressStart_; i != next_; i = (i + 1) % dots.size())
                    state_[i].kind = G::EGestureType::Swipe;
                break;
            }
            case G::EGestureType::Drag: {
                dragged_ += Vector2(static_cast<G::GestureDrag&>(a_Gesture).DragValue());
                // Small jitter under the threshold is not shown as a drag, and movement with two
                // fingers belongs to pinch and rotate.
                if (glm::length(dragged_) > kDragThreshold && !twoFingers_) {
                    // The note is empty because a drag reports many steps; Update prints one line
                    // with the total when the pointer lifts.
                    Show(G::EGestureType::Drag, "Drag", "by " + At(dragged_), "");
                }
                break;
            }
            case G::EGestureType::Pinch:
                pinchScale_ = static_cast<G::GesturePinch&>(a_Gesture).PinchValue();
                ShowTwoFingers();
                break;
            case G::EGestureType::Rotate:
                turned_ += static_cast<G::GestureRotate&>(a_Gesture).Value();
                ShowTwoFingers();
                break;
            case G::EGestureType::None: break;
        }
    }

    void OnGestureEnded(G::Gesture& a_Gesture, std::optional<G::Swipe> /*a_Data*/) override {
        // Two fingers make both gestures at once: report the one that really happened.
        if (a_Gesture.GestureType == G::EGestureType::Pinch && std::abs(pinchScale_ - 1.0f) >= 0.05f)
            Note("Pinch ended at x" + Fixed(pinchScale_, 2));
        // Smaller turns count as side effects of a pinch. The two tests are independent, so
        // fingers that both spread and turn enough give two lines.
        if (a_Gesture.GestureType == G::EGestureType::Rotate && std::abs(turned_) >= 5.0f)
            Note("Rotate ended at " + Signed(turned_) + " degrees");
    }

protected:
    void Start() override {
        G::GestureHandler* handler = G::GestureHandler::Instance();
        handler_ = handler;
        // Without a handler the board stays idle: handler_ is empty and Update returns early as
        // well.
        if (!handler) return;
        for (G::EGestureType kind : kKinds) handler->RegisterForGesture(kind, this);
        // A bare pointer into the handler's gestures. Update uses it only after handler_ has given
        // back a live handler.
        swipe_ = static_cast<G::GestureSwipe*>(handler->GetGesture(G::EGestureType::Swipe));
    }

    // Through the reference kept at the start: Instance() would make a new handler while the scene
    // is torn down.
    void OnDestroy() override {
        if (G::GestureHandler* handler = handler_.Get()) handler->UnRegisterFromGestures(this);
    }

    // The order matters: a new press clears the drag total and marks pressStart_ before any dot is
    // dropped, so the swipe recolouring covers the whole trail. Dots are faded after the drops,
    // and the hold ring and finger marks follow from this frame's input.
    void Update() override {
        G::GestureHandler* handler = handler_.Get();
        if (!handler) return;
        // Swipes are found when asked: ask once a frame.
        if (swipe_) swipe_->IsSwipingUp();

        const G::GestureInput& in = handler->Input();
        const float dt = world().time().deltaTime();
        const int touches = in.touchCount();
        twoFingers_ = touches >= 2;
        if (in.PointerDown()) {
            dragged_ = Vector2(0.0f);
            pressStart_ = next_;
            // A new press cuts short the ring still lingering from the last hold.
            holdShown_ = 0.0f;
        }
        // Only the release knows the whole drag, so this is where it is printed. Clearing the
        // total afterwards keeps it from being reported again.
        if (in.PointerUp() && glm::length(dragged_) > kDragThreshold && !twoFingers_) {
            Note("Drag by " + At(dragged_));
            dragged_ = Vector2(0.0f);
        }

        // The trail: a dot wherever a finger or the pointer has moved on far enough.
        std::vector<Vector2> points;
        // Real touches come first and the pointer is used only when there are none, so a press is
        // not followed twice. The index in points is the finger's slot in lastDrop_ and dropping_,
        // which hold two; further fingers leave no trail.
        for (int i = 0; i < touches; ++i) points.push_back(in.GetTouch(i).position);
        if (points.empty() && in.PointerHeld()) points.push_back(in.PointerPosition());
        for (std::size_t i = 0; i < points.size() && i < lastDrop_.size(); ++i) {
            // The first point of a press drops a dot at once, later ones only after 10 pixels of
            // movement. Each finger gets one dot a frame at most: a jump of 50 pixels leaves one
            // dot, not five.
            if (!dropping_[i] || glm::distance(points[i], lastDrop_[i]) >= kDotSpacing) Drop(points[i], i);
        }
        // A lifted finger forgets its trail, so that its next press starts with a dot right away
        // instead of being measured from the old spot.
        for (std::size_t i = points.size(); i < dropping_.size(); ++i) dropping_[i] = false;
        for (std::size_t i = 0; i < dots.size(); ++i) Fade(i, dt);

        UpdateHoldRing(*handler, dt);

        for (std::size_t i = 0; i < fingers.size(); ++i) {
            const bool shown = twoFingers_ && i < points.size();
            // Marks are hidden by a clear colour rather than switched off; the same is done for
            // both rings and the unused dots.
            fingers[i]->color(shown ? Color::White() : Color::Clear());
            if (shown) Place(*fingers[i], points[i]);
        }
        if (twoFingers_ && points.size() >= 2) {
            // The fingers sit on the ring.
            const float diameter = glm::distance(points[0], points[1]) / Scale();
            RectOf(*ring).sizeDelta({diameter, diameter});
            Place(*ring, (points[0] + points[1]) * 0.5f);
            ring->color(Faded(ColourOf(current_), 0.7f));
        } else {
            ring->color(Color::Clear());
        }
    }

private:
    // In screen pixels, as the input reports them. The same limit decides the title, the printed
    // line and the trail's colour, so the three agree on what a drag is.
    static constexpr float kDragThreshold = 24.0f;
    static constexpr float kDotSpacing = 10.0f;
    // In seconds. Also the time the full ring lingers after a hold.
    static constexpr float kDotLife = 1.2f;

    struct Dot {
        // A dot starts at the end of its life, so slots that were not used yet are drawn fully
        // transparent.
        float age = kDotLife;
        G::EGestureType kind = G::EGestureType::None;
    };

    // Screen pixels per canvas unit. It is worked out on each call, so a change of the screen's
    // size takes effect at once.
    float Scale() const {
        return canvas ? canvas->ScaleFor({static_cast<float>(engine::Screen::width()),
                                          static_cast<float>(engine::Screen::height())})
                      : 1.0f;
    }

    // Puts an element's centre at a screen point.
    void Place(engine::Image& image, Vector2 screen) const {
        const Vector2 centre(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
        // Anchored positions count from the screen's centre in canvas units. On a 540x960 screen
        // at scale 0.5, the point (405, 720) is (135, 240) pixels from the centre and lands at
        // (270, 480).
        RectOf(image).anchoredPosition((screen - centre) / Scale());
    }

    void Drop(Vector2 at, std::size_t finger) {
        // An empty pool must stop here: the index into dots and the remainder below both need at
        // least one.
        if (dots.empty()) return;
        dropping_[finger] = true;
        lastDrop_[finger] = at;
        engine::Image& dot = *dots[next_];
        state_.resize(dots.size());
        const G::EGestureType twoFingerKind =
            current_ == G::EGestureType::Rotate ? G::EGestureType::Rotate : G::EGestureType::Pinch;
        // Age zero brings the slot back to full size and colour. The kind is fixed now, so a trail
        // keeps the colour it had when each dot fell, unless a swipe repaints it.
        state_[next_] = {0.0f, twoFingers_ ? twoFingerKind : TrailKind()};
        Place(dot, at);
        next_ = (next_ + 1) % dots.size();
    }

    G::EGestureType TrailKind() const {
        // A press counts as a tap until it has moved past the threshold, so the first dots of a
        // drag keep the tap colour.
        return glm::length(dragged_) > kDragThreshold ? G::EGestureType::Drag : G::EGestureType::Tap;
    }

    void Fade(std::size_t i, float dt) {
        // The dots are attached after the board is constructed, so the states are matched to them
        // on use; once the sizes agree this does nothing.
        state_.resize(dots.size());
        Dot& d = state_[i];
        // The cap keeps life from going below zero. Halfway, at 0.6 s, life is 0.5: the dot is 35
        // units wide, between 48 when new and 22 at the end, and half faded.
        d.age = std::min(d.age + dt, kDotLife);
        const float life = 1.0f - d.age / kDotLife;
        const float size = 22.0f + 26.0f * life;
        RectOf(*dots[i]).sizeDelta({size, size});
        dots[i]->color(Faded(ColourOf(d.kind), life));
    }

    // Three cases in order: a press being held fills the ring in step with its time (1.5 s of 3 is
    // half), a hold just recognised leaves it full and fading, and otherwise it is hidden.
    void UpdateHoldRing(G::GestureHandler& handler, float dt) {
        auto* hold = static_cast<G::GestureTapAndHold*>(handler.GetGesture(G::EGestureType::TapAndHold));
        const float held = hold ? hold->HeldTime() : 0.0f;
        Color colour = ColourOf(G::EGestureType::TapAndHold);
        if (held > 0.3f) {
            // Quick presses do not flash it.
            holdRing->fillAmount(held / 3.0f);
            // The hold gesture cannot be null here, as a null one gives a held time of 0 and
            // misses this branch.
            Place(*holdRing, hold->StartPosition());
            holdRing->color(Faded(colour, 0.9f));
        } else if (holdShown_ > 0.0f) {
            holdShown_ = std::max(holdShown_ - dt, 0.0f);
            holdRing->fillAmount(1.0f);
            Place(*holdRing, holdAt_);
            holdRing->color(Faded(colour, holdShown_ / kDotLife));
        } else {
            holdRing->color(Color::Clear());
        }
    }

    static std::string Signed(float degrees) { return (degrees >= 0.0f ? "+" : "") + Fixed(degrees, 0); }

    void ShowTwoFingers() {
        // Puts both changes on one scale, where 1 degree weighs as much as 0.01 of pinch. At x1.20
        // the pinch weighs 20: a turn of 15 degrees still shows as a pinch, one of 30 as a
        // rotation, and a tie goes to the pinch.
        const bool turning = std::abs(turned_) > std::abs(pinchScale_ - 1.0f) * 100.0f;
        const std::string both = "x" + Fixed(pinchScale_, 2) + "   " + Signed(turned_) + "\u00b0";
        if (turning) {
            Show(G::EGestureType::Rotate, "Rotate", both, "");
        } else {
            Show(G::EGestureType::Pinch, "Pinch", both, "");
        }
    }

    // Shows a gesture on the board; a non-empty line is also printed and listed.
    void Show(G::EGestureType kind, const std::string& title, const std::string& line, const std::string& note) {
        // Remembered beyond the title: it also colours the ring between two fingers and picks the
        // kind of the dots they drop.
        current_ = kind;
        name->text(title);
        name->color(ColourOf(kind));
        detail->text(line);
        if (!note.empty()) Note(note);
    }

    // Prints the line and puts it on top of the list on the board, which keeps the latest four. A
    // headless run shows its gestures through these lines.
    void Note(const std::string& line) {
        Say(line);
        recent_.push_front(line);
        if (recent_.size() > 4) recent_.pop_back();
        std::string text;
        for (const std::string& entry : recent_) text += (text.empty() ? "" : "\n") + entry;
        history->text(text);
    }

    engine::Ref<G::GestureHandler> handler_;
    G::GestureSwipe* swipe_ = nullptr;
    float holdShown_ = 0.0f;
    Vector2 holdAt_{0.0f};
    G::EGestureType current_ = G::EGestureType::None;
    Vector2 dragged_{0.0f};
    float pinchScale_ = 1.0f;
    float turned_ = 0.0f;
    bool twoFingers_ = false;
    std::array<bool, 2> dropping_{};
    std::array<Vector2, 2> lastDrop_{};
    // Runs parallel to dots: the state at an index belongs to the picture at the same index.
    std::vector<Dot> state_;
    // The slot the next dot takes; pressStart_ is its value when the current press began.
    std::size_t next_ = 0;
    std::size_t pressStart_ = 0;
    std::deque<std::string> recent_;
};

// Elements are created from back to front, as the order decides what covers what. Both sprites
// enter the atlas ahead of the pictures that name them, and the board receives its pointers before
// the world takes its first step.
GestureBoard& BuildScene(engine::World& world) {
    AddMainCamera(world, {0.08f, 0.10f, 0.18f, 1.0f});
    engine::GameObject& root = world.CreateGameObject("UI", nullptr, std::make_unique<engine::RectTransform>());
    auto& canvas = root.AddComponent<engine::Canvas>();
    // The whole board stays in a window of any shape (--size).
    canvas.screenMatchMode(engine::Canvas::ScreenMatchMode::Expand);
    auto& ui = world.Extension<engine::UiSystem>();
    const std::vector<std::uint8_t> dot = Disc(64, false);
    const std::vector<std::uint8_t> ring = Disc(256, true);
    ui.atlas().AddSprite("dot", 64, 64, dot);
    ui.atlas().AddSprite("ring", 256, 256, ring);

    engine::RectTransform& background = engine::CreateUiElement(world, "Background", root, {0, 0}, {0, 0});
    // Anchors at opposite corners with a size of zero stretch the backdrop over the whole canvas.
    background.anchorMin({0, 0});
    background.anchorMax({1, 1});
    auto& backdrop = background.gameObject().AddComponent<engine::Image>();
    backdrop.color({0.10f, 0.13f, 0.24f, 1.0f});
    // The backdrop covers everything, so if it caught presses, no touch on the board would count
    // as a gesture.
    backdrop.raycastTarget(false);

    Label(world, root, "Title", {0, 840}, {1000, 130}, 96, Color::White(), true).text("Gestures");
    Label(world, root, "Hint", {0, 730}, {1000, 110}, 36, {0.72f, 0.78f, 0.92f, 1.0f}, false)
        .text("Tap, hold, swipe or drag anywhere\nTwo fingers or the right button: pinch and turn");

    auto& board = root.AddComponent<GestureBoard>();
    board.canvas = &canvas;
    // The trail draws under the labels.
    for (int i = 0; i < 64; ++i) board.dots.push_back(&Picture(world, root, "Dot", "dot", {40, 40}, Color::Clear()));
    board.ring = &Picture(world, root, "Ring", "ring", {300, 300}, Color::Clear());
    board.holdRing = &Picture(world, root, "HoldRing", "ring", {220, 220}, Color::Clear());
    // fillAmount shows part of a picture only in this mode; here it sweeps around the centre.
    board.holdRing->type(engine::ImageType::Filled);
    board.holdRing->fillMethod(engine::FillMethod::Radial360);
    for (auto& finger : board.fingers) finger = &Picture(world, root, "Finger", "dot", {110, 110}, Color::Clear());

    board.name = &Label(world, root, "Gesture", {0, 570}, {1040, 160}, 110, Color::White(), true);
    board.name->text("Try a gesture");
    board.detail = &Label(world, root, "Detail", {0, 440}, {1000, 110}, 72, {0.92f, 0.94f, 1.0f, 1.0f}, false);
    board.history = &Label(world, root, "History", {0, -610}, {1000, 260}, 42, {0.62f, 0.68f, 0.86f, 1.0f}, false);

    // An interface bar: presses that land on it are no gestures.
    engine::RectTransform& bar = engine::CreateUiElement(world, "InterfaceBar", root, {0, -830}, {960, 150});
    bar.gameObject().AddComponent<engine::Image>().color({0.20f, 0.25f, 0.42f, 1.0f});
    Label(world, bar.gameObject(), "Caption", {0, 0}, {900, 120}, 44, {0.85f, 0.88f, 1.0f, 1.0f}, false)
        .text("Interface bar: presses here are ignored");
    return board;
}

// The scripted input, in screen pixels, and a screenshot after each gesture.
class Script {
public:
    Script(engine::World& world, engine::Renderer3D* renderer, std::string prefix)
        : world_(world), renderer_(renderer), prefix_(std::move(prefix)) {}

    // Places are fractions of the screen, so the script fits any --size. Input is queued first and
    // takes effect in the steps that follow. The pauses between gestures let one end, and its
    // trail fade, before the next begins.
    void Run() {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const Vector2 centre(w * 0.5f, h * 0.5f);
        Frames(5);

        Press({w * 0.5f, h * 0.45f});
        Frames(1);
        Release({w * 0.5f, h * 0.45f});
        Frames(6);
        Screenshot("tap");

        // A tap on the interface bar is ignored.
        Press({w * 0.5f, h * 0.07f});
        Frames(1);
        Release({w * 0.5f, h * 0.07f});
        Frames(30);

        Press({w * 0.3f, h * 0.4f});
        // At 60 frames a second this is about 3.17 s, just over the 3 s a hold takes. The picture
        // is taken before the release, while the full ring still shows.
        Frames(190);
        Screenshot("hold");
        Release({w * 0.3f, h * 0.4f});
        Frames(30);

        Press({w * 0.5f, h * 0.3f});
        // Eight quick steps of 0.035 of the height go from 0.3 to 0.58, exactly where the release
        // follows, so lifting adds no movement.
        for (int i = 1; i <= 8; ++i) {
            Move({w * 0.5f, h * (0.3f + 0.035f * static_cast<float>(i))});
            Frames(1);
        }
        Release({w * 0.5f, h * 0.58f});
        Frames(8);
        Screenshot("swipe");
        Frames(60);

        Press({w * 0.2f, h * 0.45f});
        Frames(1);
        for (int i = 1; i <= 40; ++i) {
            const float t = static_cast<float>(i) / 40.0f;
            // One full sine wave over 40 frames: the path returns to its starting height at 0.8 of
            // the width, where the release happens.
            Move({w * (0.2f + 0.6f * t), h * (0.45f + 0.1f * std::sin(t * 6.2831853f))});
            Frames(1);
        }
        Screenshot("drag");
        Release({w * 0.8f, h * 0.45f});
        Frames(60);

        // Two real fingers move apart.
        for (int i = 0; i <= 20; ++i) {
            const float spread = w * (0.1f + 0.009f * static_cast<float>(i));
            // Each touch must begin once before it can move. Its distance from the centre grows
            // from 0.1 to 0.28 of the width, so the gap between the fingers becomes 2.8 times as
            // wide.
            const engine::TouchPhase phase = i == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
            world_.input().QueueTouch(0, phase, centre - Vector2(spread, 0));
            world_.input().QueueTouch(1, phase, centre + Vector2(spread, 0));
            Frames(1);
        }
        Screenshot("pinch");
        world_.input().QueueTouch(0, engine::TouchPhase::Ended, centre - Vector2(w * 0.28f, 0));
        world_.input().QueueTouch(1, engine::TouchPhase::Ended, centre + Vector2(w * 0.28f, 0));
        Frames(60);

        // The right button turns a stand-in finger a quarter turn about the centre.
        const float radius = w * 0.24f;
        Move(centre + Vector2(radius, 0));
        world_.input().QueueMouseButton(1, true);
        Frames(1);
        for (int i = 1; i <= 30; ++i) {
            // A quarter turn in 30 frames, 3 degrees each.
            const float a = 1.5707963f * static_cast<float>(i) / 30.0f;
            Move(centre + radius * Vector2(std::cos(a), std::sin(a)));
            Frames(1);
        }
        Screenshot("rotate");
        world_.input().QueueMouseButton(1, false);
        Frames(30);
    }

    const std::vector<std::string>& written() const { return written_; }

private:
    void Frames(int count) {
        // Scripted runs use the fixed clock, so each step is 1/60 s.
        for (int i = 0; i < count; ++i) world_.Step();
    }
    void Move(Vector2 at) { world_.input().QueueMouseMove(at); }
    void Press(Vector2 at) {
        // The move is queued ahead of the button, so that the press lands at the new place and not
        // where the pointer was.
        Move(at);
        world_.input().QueueMouseButton(0, true);
    }
    void Release(Vector2 at) {
        Move(at);
        world_.input().QueueMouseButton(0, false);
    }
    void Screenshot(const std::string& gesture) {
        // A headless run has no renderer and a run without --screenshot has no prefix; the
        // gestures play all the same.
        if (!renderer_ || prefix_.empty()) return;
        std::string path = prefix_ + "-" + gesture + ".png";
        ClearScreenshot(path);
        renderer_->RequestScreenshot(path);
        // The request is met by a frame drawn after it, so one more step is needed. The path is
        // recorded unchecked; RunGesturesDemo looks for the file when the script is over.
        Frames(1);
        written_.push_back(path);
    }

    engine::World& world_;
    engine::Renderer3D* renderer_;
    std::string prefix_;
    std::vector<std::string> written_;
};

// The frames the board is given to lay itself out before a picture of it is taken.
constexpr int kOpeningFrames = 5;

// Runs in one of three ways: the script, whenever there is no display or --script asks for it; a
// single picture of the opening board; or live until the window closes. Returns the exit code, 1
// for a bad size, no window or a missing picture.
int RunGesturesDemo(const GesturesDemoOptions& options) {
    engine::Window::Settings settings;
    if (!ReadSizeOption("gestures", options.size, settings)) return 1;
    const bool display = ShouldOpenWindow(options.headless);
    const bool scripted = !display || options.script;
    engine::World world(DemoClock(scripted));
    // With no window to set it, the screen size has to be given by hand; the script's coordinates
    // and the board's layout both depend on it.
    if (!display) engine::Screen::SetSize(settings.width, settings.height);

    engine::Renderer3D* renderer = nullptr;
    if (display) {
        if (!OpenDemoWindow(world, "gestures", options.size, settings)) return 1;
        renderer = &world.Extension<engine::Renderer3D>();
    }
    BuildScene(world);
    auto& ui = world.Extension<engine::UiSystem>();
    if (renderer) renderer->SetInterface(&ui.DrawList(), &ui.Atlas());

    int result = 0;
    if (scripted) {
        Script script(world, renderer, display ? options.screenshot : std::string());
        script.Run();
        for (const std::string& path : script.written()) {
            if (!ReportScreenshot("gestures", path)) result = 1;
        }
        // Asking for a picture without a display is a failure, even though the script itself has
        // played to its end.
        if (!display && !options.screenshot.empty()) result = ReportNoDisplay("gestures") ? result : 1;
    } else if (!options.screenshot.empty()) {
        // A picture of the board as it opens, then the demo quits rather than wait for the window.
        ClearScreenshot(options.screenshot);
        for (int frame = 0; frame < kOpeningFrames && !world.QuitRequested(); ++frame) world.Step();
        // The renderer exists here: without a display the run would have been scripted. If the
        // window was closed during the opening frames, nothing is requested and the report says
        // so.
        const bool requested = !world.QuitRequested() && renderer->RequestScreenshot(options.screenshot);
        if (requested) world.Step();
        if (!ReportScreenshot("gestures", options.screenshot, requested)) result = 1;
    } else {
        world.Run();
    }
    // The renderer holds pointers to the interface's draw list and atlas. Letting go of them here
    // means the order in which the world is torn down cannot leave it with dangling ones.
    if (renderer) renderer->SetInterface(nullptr, nullptr);
    return result;
}

}  // namespace

void AddGesturesDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* gestures = demo->add_subcommand("gestures", "Every recognised gesture shown as it happens");
    // The options are bound by reference and filled while parsing, after this function has
    // returned. The callback's copy of the shared pointer keeps them alive until then.
    auto options = std::make_shared<GesturesDemoOptions>();
    gestures->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    gestures->add_flag("--script", options->script, "Play the scripted gestures in the window, then quit");
    gestures->add_option("--screenshot", options->screenshot,
                         "With a display: write the board to FILE once it is drawn and quit; with --script, "
                         "write FILE-<gesture>.png after each gesture instead");
    AddSizeOption(*gestures, options->size);
    gestures->callback([options] { ExitCode() = RunGesturesDemo(*options); });
}

}  // namespace zephyrcraft_app
