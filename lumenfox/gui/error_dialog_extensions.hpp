#pragma once

#include <functional>
#include <string>

#include "engine/core/object.hpp"

namespace Lumenfox {

// Notification and error dialogs. No dialog exists yet: each call only hides the loading screen
// (posts HideLoadingScreen); the texts are not shown and the dismissal action is never run.
class ErrorDialogExtensions {
public:
    using Action = std::function<void()>;

    // A notification titled with the product name.
    static void ShowNotificationDialog(const engine::Object& a_Sender, const std::string& a_Message,
                                       const Action& a_OnDismissal = {});
    // A notification with a title.
    static void ShowNotificationDialog(const engine::Object& a_Sender, const std::string& a_Title,
                                       const std::string& a_Message, const Action& a_OnDismissal);
    // An error titled with the product name.
    static void ShowErrorDialog(const engine::Object& a_Sender, const std::string& a_Message,
                                const Action& a_OnDismissal = {});
    // An error with a title.
    static void ShowErrorDialog(const engine::Object& a_Sender, const std::string& a_Title,
                                const std::string& a_Message, const Action& a_OnDismissal);

    // The title of the forms without one: the application's product name.
    static const std::string& ProductName();
    static void ProductName(std::string value);
};

}  // namespace Lumenfox
