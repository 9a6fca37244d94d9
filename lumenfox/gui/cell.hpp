#pragma once

#include <functional>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/button.hpp"

namespace Lumenfox::GUI {

// Base of a list or grid cell bound to one data item: a click on its button reports the item.
// The button is customButton, or the button on the cell's own object; the cell listens to it from
// the moment it wakes, so a scene sets customButton before the cell's object is first active (or
// passes it to the constructor).
template <class T>
class Cell : public engine::Component {
public:
    using Callback = std::function<void(const T&)>;

    explicit Cell(engine::Button* a_CustomButton = nullptr) : customButton_(a_CustomButton) {}

    // The button that clicks the cell; null means the button on the cell's own object.
    engine::Button* customButton() const { return customButton_.Get(); }
    void customButton(engine::Button* value) { customButton_ = value; }

    // Reports the bound item to the callback, when one is set.
    virtual void onClick() {
        if (onClickCallback) onClickCallback(cellData);
    }
    // Binds an item and the callback that hears its clicks.
    virtual void InitializeCell(T a_CellData, Callback a_OnClickCallback) {
        cellData = std::move(a_CellData);
        onClickCallback = std::move(a_OnClickCallback);
    }
    // Replaces the callback and keeps the item.
    virtual void InitializeCallback(Callback a_OnClickCallback) { onClickCallback = std::move(a_OnClickCallback); }
    // The bound item.
    virtual T CellData() { return cellData; }

protected:
    void Awake() override {
        engine::Button* button = customButton_.Get();
        if (!button) button = GetComponent<engine::Button>();
        if (!button) return;
        // The handle ends the listening when the cell goes, even if the button stays.
        click_ = button->onClick.Subscribe([this] { onClick(); });
    }

    T cellData{};
    Callback onClickCallback;

private:
    engine::Ref<engine::Button> customButton_;
    engine::Subscription click_;
};

}  // namespace Lumenfox::GUI
