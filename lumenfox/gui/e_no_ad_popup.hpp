#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the no-video popup; each button object bears its member name.
#define LUMENFOX_ENOADPOPUP(X) \
    X(OkButton, 0)
LUMENFOX_NAMED_ENUM(ENoAdPopup, LUMENFOX_ENOADPOPUP)
#undef LUMENFOX_ENOADPOPUP

}  // namespace Lumenfox::GUI::Assembly::Gameplay
