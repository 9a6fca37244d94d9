#include "lumenfox/gui/events.hpp"

#include <string>

namespace Lumenfox {

std::string ToString(Events value) {
    switch (value) {
        case Events::None: return "None";
        case Events::ShowLoadingScreen: return "ShowLoadingScreen";
        case Events::HideLoadingScreen: return "HideLoadingScreen";
        case Events::ShowYesNoDialog: return "ShowYesNoDialog";
        case Events::ShowOkCancelDialog: return "ShowOkCancelDialog";
        case Events::ShowScreen: return "ShowScreen";
        case Events::Login: return "Login";
    }
    // An identifier cast from a number outside the members reads as that number.
    return std::to_string(static_cast<int>(value));
}

}  // namespace Lumenfox
