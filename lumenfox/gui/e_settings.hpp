#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the settings screen; each button object bears its member name.
#define LUMENFOX_ESETTINGS(X) \
    X(CloseImage, 0) \
    X(Sound_On_Off_Button, 1) \
    X(Vibration_On_Off_Button, 2) \
    X(Terms_Of_Service, 4) \
    X(PrivacyPolicy, 5) \
    X(AdsPrivacy, 6) \
    X(Privacy, 7)
LUMENFOX_NAMED_ENUM(ESettings, LUMENFOX_ESETTINGS)
#undef LUMENFOX_ESETTINGS

}  // namespace Lumenfox::GUI::Assembly::Gameplay
