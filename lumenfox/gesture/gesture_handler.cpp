/*
 * Owns the recognisers and connects listeners to them. Registering finds or makes the recogniser
 * of a kind, and unregistering removes the listener and then drops recognisers nobody listens to.
 * Update drives a snapshot of the list, because a listener called from it may change the list.
 * While that walk runs, dropped recognisers move to retired_ instead of being destroyed, and they
 * are freed when it ends.
 */
#include "lumenfox/gesture/gesture_handler.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "lumenfox/gesture/gesture_drag.hpp"
#include "lumenfox/gesture/gesture_pinch.hpp"
#include "lumenfox/gesture/gesture_rotate.hpp"
#include "lumenfox/gesture/gesture_swipe.hpp"
#include "lumenfox/gesture/gesture_tap.hpp"
#include "lumenfox/gesture/gesture_tap_and_hold.hpp"

namespace Lumenfox::Gesture {

namespace {
// The density assumed when the device reports none.
constexpr float kDefaultDpi = 72.0f;
constexpr float kCentimetresPerInch = 2.54f;
}  // namespace

GestureHandler::GestureHandler() { IsPersistent(true); }

GestureHandler::~GestureHandler() = default;

void GestureHandler::Awake() {
    Singleton::Awake();
    // A duplicate handler stops here without making an input of its own.
    if (IsDuplicate()) return;
    input_ = std::make_unique<GestureInput>(world());
}

GestureInput& GestureHandler::Input() {
    if (!input_) input_ = std::make_unique<GestureInput>(world());
    return *input_;
}

// Makes a recogniser that keeps a reference to the handler's input, so that input must outlive it.
// None, or a value outside the enumeration, gives null.
std::unique_ptr<Gesture> GestureHandler::Create(EGestureType a_Type) {
    GestureInput& in = Input();
    switch (a_Type) {
        case EGestureType::Tap: return std::make_unique<GestureTap>(in);
        case EGestureType::TapAndHold: return std::make_unique<GestureTapAndHold>(in);
        case EGestureType::Swipe: {
            // The swipe recogniser receives pixels per centimetre: 254 dpi gives 100, and the
            // assumed 72 dpi about 28.3. A reported density of zero would otherwise make this
            // scale zero.
            const float dpi = in.Dpi() == 0.0f ? kDefaultDpi : in.Dpi();
            return std::make_unique<GestureSwipe>(in, dpi / kCentimetresPerInch);
        }
        case EGestureType::Drag: return std::make_unique<GestureDrag>(in, in.IsHandheld());
        case EGestureType::Rotate: return std::make_unique<GestureRotate>(in);
        case EGestureType::Pinch: return std::make_unique<GesturePinch>(in);
        case EGestureType::None: break;
    }
    return nullptr;
}

Gesture* GestureHandler::GetGesture(EGestureType a_Type) const {
    for (const auto& gesture : gestureList) {
        if (gesture->GestureType == a_Type) return gesture.get();
    }
    return nullptr;
}

std::vector<Gesture*> GestureHandler::Gestures() const {
    std::vector<Gesture*> out;
    for (const auto& gesture : gestureList) out.push_back(gesture.get());
    return out;
}

void GestureHandler::RegisterForGesture(EGestureType a_Type, IGesture* a_Interface) {
    if (a_Type == EGestureType::None) {
        engine::Debug::Log("Gesture none", this);
        return;
    }
    if (!a_Interface) {
        engine::Debug::LogWarning("GestureHandler: no listener to register", this);
        return;
    }
    Gesture* gesture = GetGesture(a_Type);
    if (!gesture) {
        std::unique_ptr<Gesture> made = Create(a_Type);
        if (!made) return;
        gesture = made.get();
        // The raw pointer taken above stays valid, since the move transfers ownership and leaves
        // the recogniser where it is on the heap.
        gestureList.push_back(std::move(made));
    }
    gesture->AddInterfaceObject(a_Interface);
    // Applied at each registration, so a setting given to this kind alone is replaced by the
    // handler's when a listener registers again.
    gesture->RayCastUI = rayCastUI;
}

void GestureHandler::UnRegisterFromGesture(EGestureType a_Type, IGesture* a_Interface) {
    Gesture* gesture = GetGesture(a_Type);
    if (!gesture) return;
    gesture->RemoveInterfaceObject(a_Interface);
    DropUnused();
}

void GestureHandler::UnRegisterFromGestures(IGesture* a_Interface) {
    // Removing a listener does not alter gestureList, so the loop can run over it directly; the
    // unused recognisers go in one pass afterwards.
    for (const auto& gesture : gestureList) gesture->RemoveInterfaceObject(a_Interface);
    DropUnused();
}

void GestureHandler::DropUnused() {
    auto unused = [](const std::unique_ptr<Gesture>& g) { return g->IGestureSubscribers.empty(); };
    // The recogniser being dropped may be the one whose notification is still running further up
    // the call stack, so destroying it now would leave that call working on freed memory.
    if (updating_) {
        for (auto& gesture : gestureList) {
            if (unused(gesture)) retired_.push_back(std::move(gesture));
        }
        // Moving the pointers out left null entries, which must go before anything searches the
        // list and dereferences them.
        std::erase(gestureList, nullptr);
        return;
    }
    std::erase_if(gestureList, unused);
}

void GestureHandler::SetRayCastUI(bool a_RaycastUI) { rayCastUI = a_RaycastUI; }

void GestureHandler::SetRayCastUI(EGestureType a_Type, bool a_RaycastUI) {
    if (Gesture* gesture = GetGesture(a_Type)) gesture->RayCastUI = a_RaycastUI;
}

void GestureHandler::Update() {
    const float deltaTime = world().time().deltaTime();
    // A listener may register or unregister while it hears: walk the recognisers of this frame's
    // start, skipping any dropped meanwhile (kept alive in retired_ until the walk ends).
    const std::vector<Gesture*> walk = Gestures();
    // Ends the walk even when a listener throws out of it.
    struct Walking {
        GestureHandler& handler;
        explicit Walking(GestureHandler& h) : handler(h) { handler.updating_ = true; }
        ~Walking() {
            // The flag is cleared first, so later drops erase directly from gestureList again.
            handler.updating_ = false;
            handler.retired_.clear();
        }
    } walking(*this);
    for (Gesture* gesture : walk) {
        // Compares addresses without dereferencing the snapshot. Dropped recognisers stay
        // allocated until the walk ends, so a new one cannot take an old address and be mistaken
        // for it. One made during the walk is first driven next frame.
        const bool live = std::any_of(gestureList.begin(), gestureList.end(),
                                      [&](const std::unique_ptr<Gesture>& g) { return g.get() == gesture; });
        if (live) gesture->CustomUpdate(deltaTime);
    }
}

}  // namespace Lumenfox::Gesture
