#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the main menu; each button object bears its member name.
#define LUMENFOX_EMAINMENU(X) \
    X(TapToSlideButton, 0) \
    X(SettingsButton, 1) \
    X(RampUpdate, 2) \
    X(BoostUpdate, 3) \
    X(BonusUpdate, 4) \
    X(GearChange, 5) \
    X(JetpackChange, 7)
LUMENFOX_NAMED_ENUM(EMainMenu, LUMENFOX_EMAINMENU)
#undef LUMENFOX_EMAINMENU

}  // namespace Lumenfox::GUI::Assembly::Gameplay
