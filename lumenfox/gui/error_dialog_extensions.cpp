/*
 * Funnels notification and error requests into one effect, hiding the loading screen through the
 * sender. The forms without a title fill in the product name and hand over to the titled
 * overloads, so both kinds of dialog read the same name, which is held per world.
 */
#include "lumenfox/gui/error_dialog_extensions.hpp"

#include <optional>

#include "engine/core/world_context.hpp"
#include "lumenfox/gui/loading_dialog_extensions.hpp"

namespace Lumenfox {

namespace {
// Returns the current world's slot by reference, so the getter and the setter below work on the
// same string.
std::string& productName() {
    static engine::WorldLocal<std::optional<std::string>> name;
    std::optional<std::string>& named = name.get();
    // The optional tells "not set yet" from "set to empty": a name set to "" stays empty and is
    // not replaced by the default.
    if (!named) named = "Zephyrcraft";
    return *named;
}
}  // namespace

void ErrorDialogExtensions::ShowNotificationDialog(const engine::Object& a_Sender, const std::string& a_Message,
                                                   const Action& a_OnDismissal) {
    ShowNotificationDialog(a_Sender, ProductName(), a_Message, a_OnDismissal);
}

void ErrorDialogExtensions::ShowNotificationDialog(const engine::Object& a_Sender, const std::string& /*a_Title*/,
                                                   const std::string& /*a_Message*/, const Action& /*a_OnDismissal*/) {
    LoadingDialogExtensions::HideLoadingScreen(a_Sender);
}

void ErrorDialogExtensions::ShowErrorDialog(const engine::Object& a_Sender, const std::string& a_Message,
                                            const Action& a_OnDismissal) {
    ShowErrorDialog(a_Sender, ProductName(), a_Message, a_OnDismissal);
}

void ErrorDialogExtensions::ShowErrorDialog(const engine::Object& a_Sender, const std::string& /*a_Title*/,
                                            const std::string& /*a_Message*/, const Action& /*a_OnDismissal*/) {
    LoadingDialogExtensions::HideLoadingScreen(a_Sender);
}

const std::string& ErrorDialogExtensions::ProductName() { return productName(); }
void ErrorDialogExtensions::ProductName(std::string value) { productName() = std::move(value); }

}  // namespace Lumenfox
