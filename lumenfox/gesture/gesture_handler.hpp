#pragma once

#include <memory>
#include <vector>

#include "lumenfox/gesture/e_gesture_type.hpp"
#include "lumenfox/gesture/gesture.hpp"
#include "lumenfox/gesture/gesture_input.hpp"
#include "lumenfox/gesture/i_gesture.hpp"
#include "lumenfox/gui/singleton.hpp"

namespace Lumenfox::Gesture {

// The process-wide hub of gesture recognition: listeners register for a kind, the handler makes
// one recogniser per kind on demand and drives them all once a frame, in the order they were
// made. A recogniser left without listeners is dropped; needed again, it starts afresh. The
// handler lives on its own object, "GestureHandler", which survives scene loads. A component
// that listens keeps a Ref to the handler to unregister in OnDestroy: Instance() there would make
// a new handler while the scene is being torn down.
class GestureHandler : public Singleton<GestureHandler> {
public:
    GestureHandler();
    ~GestureHandler() override;

    // Adds the listener (once) to the recogniser of that kind, making it if needed, and gives the
    // recogniser the handler's interface setting. None is logged and registers nothing.
    void RegisterForGesture(EGestureType a_Type, IGesture* a_Interface);
    // Removes the listener from that kind's recogniser; one left without listeners is dropped.
    void UnRegisterFromGesture(EGestureType a_Type, IGesture* a_Interface);
    // Removes the listener from every recogniser, then drops every recogniser without listeners.
    void UnRegisterFromGestures(IGesture* a_Interface);
    // Whether recognisers made or registered with from now on ignore presses on the interface.
    void SetRayCastUI(bool a_RaycastUI);
    // Sets the interface setting of the existing recogniser of that kind, if any.
    void SetRayCastUI(EGestureType a_Type, bool a_RaycastUI);

    // The recogniser of that kind, or null when no listener wants it.
    Gesture* GetGesture(EGestureType a_Type) const;
    // The recognisers, in the order they were made.
    std::vector<Gesture*> Gestures() const;
    // The input the recognisers read (its device settings and the mouse stand-in for two fingers).
    GestureInput& Input();

protected:
    void Awake() override;
    void Update() override;

private:
    std::unique_ptr<Gesture> Create(EGestureType a_Type);
    // Drops the recognisers without listeners; during the frame's walk they are kept until it ends.
    void DropUnused();

    bool rayCastUI = true;
    std::vector<std::unique_ptr<Gesture>> gestureList;
    std::unique_ptr<GestureInput> input_;
    // Recognisers dropped while the frame's walk was under way, freed after it.
    std::vector<std::unique_ptr<Gesture>> retired_;
    bool updating_ = false;
};

}  // namespace Lumenfox::Gesture
