#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the offline earning screen; each button object bears its member name.
#define LUMENFOX_EOFFLINEEARNING(X) \
    X(DoubleButton, 0) \
    X(CollectButton, 1)
LUMENFOX_NAMED_ENUM(EOfflineEarning, LUMENFOX_EOFFLINEEARNING)
#undef LUMENFOX_EOFFLINEEARNING

}  // namespace Lumenfox::GUI::Assembly::Gameplay
