#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the exit popup; each button object bears its member name.
#define LUMENFOX_EEXITPOPUP(X) \
    X(YesButton, 0) \
    X(NoButton, 1)
LUMENFOX_NAMED_ENUM(EExitPopup, LUMENFOX_EEXITPOPUP)
#undef LUMENFOX_EEXITPOPUP

}  // namespace Lumenfox::GUI::Assembly::Gameplay
