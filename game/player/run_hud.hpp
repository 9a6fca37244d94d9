#pragma once

#include <string>

#include "engine/core/event.hpp"
#include "engine/core/world_context.hpp"

namespace Zephyrcraft {

// What a run asks of the in-run HUD: the few properties the player controller sets. The HUD
// screen (the view named "Hud") implements it; the controller finds that view by name and reaches
// it through this, so the run works (and is tested) with any view that offers these. The HUD's
// static OnFuelEnd tells the run the fuel is spent.
class RunHud {
public:
    // The HUD's fuel-spent callback; the controller's onEndFuel listens while it is enabled.
    static inline engine::WorldEvent<> OnFuelEnd;

    virtual ~RunHud() = default;

    // Shows or hides the jetpack element.
    virtual void CanUseJetpack(bool value) = 0;
    // True once the run passes the end of the world; the HUD shows its message once.
    virtual void CompleteWorldText(bool value) = 0;
    // The run's distance in whole metres.
    virtual void Score(float value) = 0;
    // The fuel left, 1 (full) to 0.
    virtual void FillFuelBar(float value) = 0;
    // Shows or hides the tap area with the launch timing indicator.
    virtual void TapDetaction(bool value) = 0;
    // The launch quality's text ("Ok", "Epic" ...), or the empty text to clear it.
    virtual void LaunchType(const std::string& value) = 0;
};

}  // namespace Zephyrcraft
