#pragma once

#include <string>

#include "engine/core/object.hpp"

namespace Lumenfox {

// Shows and hides the loading screen by posting ShowLoadingScreen and HideLoadingScreen.
class LoadingDialogExtensions {
public:
    // Posts ShowLoadingScreen without payload.
    static void ShowLoadingScreen(const engine::Object& a_Sender);
    // Posts ShowLoadingScreen with the prompt as its one text payload.
    static void ShowLoadingScreen(const engine::Object& a_Sender, const std::string& a_Message);
    // Posts HideLoadingScreen.
    static void HideLoadingScreen(const engine::Object& a_Sender);
};

}  // namespace Lumenfox
