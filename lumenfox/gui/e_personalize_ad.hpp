#pragma once

#include "lumenfox/gui/named_enum.hpp"

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the personalised-ads consent popup; each button object bears its member name.
#define LUMENFOX_EPERSONALIZEAD(X) \
    X(YesButton, 0) \
    X(NoButton, 1) \
    X(LearnMoreButton, 2)
LUMENFOX_NAMED_ENUM(EPersonalizeAd, LUMENFOX_EPERSONALIZEAD)
#undef LUMENFOX_EPERSONALIZEAD

}  // namespace Lumenfox::GUI::Assembly::Gameplay
