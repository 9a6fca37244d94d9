#include "engine/ui/toggle.hpp"

#include "engine/ui/toggle_group.hpp"

namespace engine {

void Toggle::group(ToggleGroup* value) {
    if (group_ == value) return;
    if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
    group_ = value;
    if (value && isActiveAndEnabled()) {
        value->Register(*this);
        if (isOn_) value->NotifyToggleOn(*this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->Register(*this);
        // Switched on while away: the toggle already on in the group keeps its place.
        if (isOn_ && g->AnyOtherOn(*this)) Set(false, true);
    }
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::Set(bool value, bool notify) {
    if (value == isOn_) return;
    ToggleGroup* g = isActiveAndEnabled() ? group_.Get() : nullptr;
    // The one toggle that is on stays on unless the group lets it go.
    if (!value && g && !g->allowSwitchOff()) {
        if (!g->AnyOtherOn(*this)) return;
    }
    isOn_ = value;
    if (value && g) g->NotifyToggleOn(*this);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick() { isOn(!isOn_); }

void Toggle::OnInterfaceUpdate() {
    Selectable::OnInterfaceUpdate();
    if (Graphic* mark = graphic_.Get()) {
        Color tint = mark->controlTint();
        tint.a = isOn_ ? 1.0f : 0.0f;
        mark->controlTint(tint);
    }
}

}  // namespace engine
