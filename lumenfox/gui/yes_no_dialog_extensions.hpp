#pragma once

#include <functional>
#include <string>

#include "engine/core/object.hpp"
#include "lumenfox/gui/events.hpp"

namespace Lumenfox {

// Yes/no and ok/cancel dialogs. No dialog exists yet: every call does nothing (nothing is posted
// and no action is run).
class YesNoDialogExtensions {
public:
    using Action = std::function<void()>;

    // A yes/no question without a title.
    static void ShowYesNoDialog(const engine::Object& a_Sender, const std::string& a_Message,
                                const Action& a_OnYesClicked, const Action& a_OnNoClicked);
    // A yes/no question with a title.
    static void ShowYesNoDialog(const engine::Object& a_Sender, const std::string& a_Title,
                                const std::string& a_Message, const Action& a_OnYesClicked,
                                const Action& a_OnNoClicked);
    // An ok/cancel question without a title.
    static void ShowOkCancelDialog(const engine::Object& a_Sender, const std::string& a_Message,
                                   const Action& a_OnOkClicked, const Action& a_OnCancelClicked);
    // An ok/cancel question with a title.
    static void ShowOkCancelDialog(const engine::Object& a_Sender, const std::string& a_Title,
                                   const std::string& a_Message, const Action& a_OnOkClicked,
                                   const Action& a_OnCancelClicked);

private:
    // Where a dialog of either kind would be shown.
    static void showDialog(const engine::Object& a_Sender, Events a_Evt, const std::string& a_Title,
                           const std::string& a_Message, const Action& a_OnOkClicked,
                           const Action& a_OnCancelClicked);
};

}  // namespace Lumenfox
