#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the game over screen; each button object bears its member name.
#define LUMENFOX_EGAMEOVER(X) \
    X(DoubleButton, 0) \
    X(CollectButton, 1)
LUMENFOX_NAMED_ENUM(EGameOver, LUMENFOX_EGAMEOVER)
#undef LUMENFOX_EGAMEOVER

}  // namespace Lumenfox::GUI::Assembly::Gameplay
