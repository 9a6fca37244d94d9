/*
 * Keeps a recogniser's listener list and delivers its notifications. The start, progress and end
 * methods differ just in the IGesture member they hand to Notify, which makes the calls.
 */
#include "lumenfox/gesture/gesture.hpp"

#include <algorithm>

namespace Lumenfox::Gesture {

void Gesture::AddInterfaceObject(IGesture* a_InterfaceObject) {
    if (!a_InterfaceObject) return;
    // Registering again keeps the listener's first position in the order.
    if (std::find(IGestureSubscribers.begin(), IGestureSubscribers.end(), a_InterfaceObject) != IGestureSubscribers.end())
        return;
    IGestureSubscribers.push_back(a_InterfaceObject);
}

void Gesture::RemoveInterfaceObject(IGesture* a_InterfaceObject) { std::erase(IGestureSubscribers, a_InterfaceObject); }

void Gesture::CustomUpdate(float /*a_DeltaTime*/) {}

void Gesture::Notify(Slot a_Slot, Gesture& a_Gesture, std::optional<Swipe> a_Data) {
    // A listener may unregister itself or another one while it hears: walk a copy, and skip any
    // listener that has left in the meantime.
    const std::vector<IGesture*> listeners = IGestureSubscribers;
    // The search reads the live list, not the copy. With A, B and C held, if A removes B during
    // its call, C is heard next; a listener added meanwhile waits for the next notification.
    for (IGesture* listener : listeners) {
        if (std::find(IGestureSubscribers.begin(), IGestureSubscribers.end(), listener) == IGestureSubscribers.end())
            continue;
        (listener->*a_Slot)(a_Gesture, a_Data);
    }
}

void Gesture::onGestureStarted(Gesture& a_Gesture, std::optional<Swipe> a_Data) {
    Notify(&IGesture::OnGestureStart, a_Gesture, a_Data);
}

void Gesture::onReceivedGesture(Gesture& a_Gesture, std::optional<Swipe> a_Data) {
    Notify(&IGesture::ReceivedGesture, a_Gesture, a_Data);
}

void Gesture::onGestureEnded(Gesture& a_Gesture, std::optional<Swipe> a_Data) {
    Notify(&IGesture::OnGestureEnded, a_Gesture, a_Data);
}

}  // namespace Lumenfox::Gesture
