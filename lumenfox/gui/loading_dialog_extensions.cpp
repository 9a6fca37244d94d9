/*
 * Turns loading screen requests into bus posts, so callers need no reference to whatever listens.
 * The text overload uses the templated Post to carry its message; the other two raise a bare
 * identifier.
 */
#include "lumenfox/gui/loading_dialog_extensions.hpp"

#include "lumenfox/gui/postbox_extensions.hpp"

namespace Lumenfox {

void LoadingDialogExtensions::ShowLoadingScreen(const engine::Object& a_Sender) {
    PostboxExtensions::PostMessage(a_Sender, Events::ShowLoadingScreen);
}

void LoadingDialogExtensions::ShowLoadingScreen(const engine::Object& a_Sender, const std::string& a_Message) {
    PostboxExtensions::Post(a_Sender, Events::ShowLoadingScreen, a_Message);
}

void LoadingDialogExtensions::HideLoadingScreen(const engine::Object& a_Sender) {
    PostboxExtensions::PostMessage(a_Sender, Events::HideLoadingScreen);
}

}  // namespace Lumenfox
