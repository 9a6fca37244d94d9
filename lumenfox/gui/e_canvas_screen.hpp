#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The screen identifiers: a screen, its view object and its name share the member name.
#define LUMENFOX_ECANVASSCREEN(X) \
    X(Settings, 0) \
    X(Hud, 1) \
    X(GameOver, 2) \
    X(OfflineEarning, 3) \
    X(MainMenu, 4) \
    X(PersonalizeAd, 6) \
    X(RateUs, 7) \
    X(NoAdPopup, 8) \
    X(ExitPopup, 9)
LUMENFOX_NAMED_ENUM(ECanvasScreen, LUMENFOX_ECANVASSCREEN)
#undef LUMENFOX_ECANVASSCREEN

}  // namespace Lumenfox::GUI::Assembly::Gameplay
