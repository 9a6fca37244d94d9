#pragma once

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

class ToggleGroup;

// An on/off switch: a click flips it; its graphic (a check mark) shows only while it is on.
class Toggle : public Selectable {
public:
    bool isOn() const { return isOn_; }
    // Sets the state; raises onValueChanged when it changes.
    void isOn(bool value) { Set(value, true); }
    // Sets the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    // The graphic shown while the toggle is on.
    Graphic* graphic() const { return graphic_.Get(); }
    void graphic(Graphic* value) { graphic_ = value; }
    // The group that keeps one toggle on; null for a free toggle.
    ToggleGroup* group() const { return group_.Get(); }
    void group(ToggleGroup* value);

    // Raised with the new state whenever it changes.
    Event<bool> onValueChanged;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick() override;
    void OnInterfaceUpdate() override;

private:
    void Set(bool value, bool notify);

    bool isOn_ = true;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
