/*
 * Funnels the four public dialog calls into showDialog, whose empty body ends them: nothing is
 * posted and neither action is run. Code that waits for one of its callbacks will therefore wait
 * forever.
 */
#include "lumenfox/gui/yes_no_dialog_extensions.hpp"

namespace Lumenfox {

void YesNoDialogExtensions::ShowYesNoDialog(const engine::Object& a_Sender, const std::string& a_Message,
                                            const Action& a_OnYesClicked, const Action& a_OnNoClicked) {
    // The form without a title fills that slot with an empty string, so both forms share one path.
    showDialog(a_Sender, Events::ShowYesNoDialog, std::string(), a_Message, a_OnYesClicked, a_OnNoClicked);
}

void YesNoDialogExtensions::ShowYesNoDialog(const engine::Object& a_Sender, const std::string& a_Title,
                                            const std::string& a_Message, const Action& a_OnYesClicked,
                                            const Action& a_OnNoClicked) {
    // Title and message are both strings, so swapping them still compiles; the title comes first.
    showDialog(a_Sender, Events::ShowYesNoDialog, a_Title, a_Message, a_OnYesClicked, a_OnNoClicked);
}

void YesNoDialogExtensions::ShowOkCancelDialog(const engine::Object& a_Sender, const std::string& a_Message,
                                               const Action& a_OnOkClicked, const Action& a_OnCancelClicked) {
    // Ok takes the position of yes and cancel that of no. The accepting action comes first in both
    // kinds, and the identifier is what tells them apart.
    showDialog(a_Sender, Events::ShowOkCancelDialog, std::string(), a_Message, a_OnOkClicked, a_OnCancelClicked);
}

void YesNoDialogExtensions::ShowOkCancelDialog(const engine::Object& a_Sender, const std::string& a_Title,
                                               const std::string& a_Message, const Action& a_OnOkClicked,
                                               const Action& a_OnCancelClicked) {
    showDialog(a_Sender, Events::ShowOkCancelDialog, a_Title, a_Message, a_OnOkClicked, a_OnCancelClicked);
}

// The dialog screens that would answer these identifiers are not built; posting them would only
// reach receivers that cannot show anything.
void YesNoDialogExtensions::showDialog(const engine::Object& /*a_Sender*/, Events /*a_Evt*/,
                                       const std::string& /*a_Title*/, const std::string& /*a_Message*/,
                                       const Action& /*a_OnOkClicked*/, const Action& /*a_OnCancelClicked*/) {}

}  // namespace Lumenfox
