#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the rate-us popup; each button object bears its member name.
#define LUMENFOX_ERATEUS(X) \
    X(YesButton, 0) \
    X(NoButton, 1)
LUMENFOX_NAMED_ENUM(ERateUs, LUMENFOX_ERATEUS)
#undef LUMENFOX_ERATEUS

}  // namespace Lumenfox::GUI::Assembly::Gameplay
