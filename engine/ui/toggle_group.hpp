#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on: turning one on turns the others off. Unless allowSwitchOff
// is set, the toggle that is on can't be turned off by clicking it.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void allowSwitchOff(bool value) { allowSwitchOff_ = value; }

    // Whether any of the group's active toggles is on.
    bool AnyTogglesOn() const;
    // Turns every toggle of the group off, with their notifications.
    void SetAllTogglesOff();

private:
    friend class Toggle;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Whether a member other than this one is on.
    bool AnyOtherOn(const Toggle& toggle) const;
    // A member turned on: the others go off.
    void NotifyToggleOn(Toggle& toggle);

    std::vector<Ref<Toggle>> toggles_;
    bool allowSwitchOff_ = false;
};

}  // namespace engine
