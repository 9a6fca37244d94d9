/*
 * Holds references to its toggles and enforces the one-on rule through Toggle::Set, which calls
 * back into the group; entries whose toggle is gone are skipped, and dropped at the next Register
 * or Unregister.
 */
#include "engine/ui/toggle_group.hpp"

#include <algorithm>

#include "engine/ui/toggle.hpp"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

bool ToggleGroup::AnyOtherOn(const Toggle& toggle) const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [&](const Ref<Toggle>& t) { return t && t.Get() != &toggle && t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    // Toggle::Set refuses to turn off the last toggle that is on unless switching off is allowed.
    bool allowed = allowSwitchOff_;
    allowSwitchOff_ = true;
    // A copy is walked because onValueChanged handlers may add or remove toggles.
    for (const Ref<Toggle>& toggle : std::vector<Ref<Toggle>>(toggles_)) {
        if (toggle) toggle->isOn(false);
    }
    allowSwitchOff_ = allowed;
}

void ToggleGroup::Register(Toggle& toggle) {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    // The toggle passed in already reads as on here, so Toggle::Set lets the others go off.
    for (const Ref<Toggle>& toggle : std::vector<Ref<Toggle>>(toggles_)) {
        if (toggle && toggle != &on) toggle->isOn(false);
    }
}

}  // namespace engine
