#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace Lumenfox::Tweening {
class CTweenAnimation;
}

namespace Lumenfox::GUI {

// Plays a screen's entry and exit animations: the tween animation components at and below its
// object marked OnEntry or OnExit, started together and reported once when the last of them
// completes. It also rewinds and pauses all of them. Each request collects the components anew
// (active objects only, in hierarchy order).
class CanvasAnimation : public engine::Component {
public:
    using Action = std::function<void()>;

    // Restarts the OnEntry components (id "OnEntry"); a_OnComplete runs when all have completed,
    // at once when there are none. A new entry request replaces the running one's action.
    void OnEntry(Action a_OnComplete = {});
    // The same for the OnExit components (id "OnExit").
    void OnExit(Action a_OnComplete = {});
    // Rewinds every active component, then runs a_OnComplete.
    void OnRewind(Action a_OnComplete = {});
    // Pauses every active component, then runs a_OnComplete.
    void OnStop(Action a_OnComplete = {});

    // Entry and exit components whose completion is still awaited.
    int EntryAnimationCallbackCount() const { return entryAnimationCallbackCount; }
    int ExitAnimationCallbackCount() const { return exitAnimationCallbackCount; }

private:
    std::vector<Tweening::CTweenAnimation*> collect() const;
    // Starts the components of one mode and listens for their completions.
    void play(int mode, const char* id, int& count, Action& stored, std::vector<engine::Subscription>& listening,
              Action a_OnComplete, void (CanvasAnimation::*onCompleted)());
    void OnEntryCompleteAnimation();
    void OnExitCompleteAnimation();

    int entryAnimationCallbackCount = 0;
    int exitAnimationCallbackCount = 0;
    Action onEntryAnimationComplete;
    Action onExitAnimationComplete;
    // One completion listener per component of the latest request of each direction.
    std::vector<engine::Subscription> entryListeners_;
    std::vector<engine::Subscription> exitListeners_;
};

}  // namespace Lumenfox::GUI
