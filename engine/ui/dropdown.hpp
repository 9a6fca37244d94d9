#pragma once

#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/dropdown_option.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace engine {

class GameObject;

// A choice among options. A click opens the list of options below the dropdown (above it when
// there is no room below), drawn over everything else; a click on an option picks it and closes
// the list, a click anywhere else only closes it. The caption text shows the chosen option.
class Dropdown : public Selectable {
public:
    // Sorting order of the open list's canvas (the catch-all behind it sits one lower).
    static constexpr int kListSortingOrder = 30000;

    const std::vector<DropdownOption>& options() const { return options_; }
    void options(std::vector<DropdownOption> value);
    // Appends options with these texts.
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    // Index of the chosen option (0 when there are none).
    int value() const { return value_; }
    // Chooses an option (clamped to the list); raises onValueChanged when the choice changes.
    void value(int index) { Set(index, true); }
    // Chooses without raising onValueChanged.
    void SetValueWithoutNotify(int index) { Set(index, false); }

    // The text that shows the chosen option.
    Text* captionText() const { return captionText_.Get(); }
    void captionText(Text* value) { captionText_ = value; }

    // The look of the open list, in reference units.
    float itemHeight() const { return itemHeight_; }
    void itemHeight(float value) { itemHeight_ = value > 1.0f ? value : 1.0f; }
    int itemFontSize() const { return itemFontSize_; }
    void itemFontSize(int value) { itemFontSize_ = value; }
    Color listColor() const { return listColor_; }
    void listColor(Color value) { listColor_ = value; }
    Color itemColor() const { return itemColor_; }
    void itemColor(Color value) { itemColor_ = value; }
    // The background of the chosen option in the open list.
    Color chosenItemColor() const { return chosenItemColor_; }
    void chosenItemColor(Color value) { chosenItemColor_ = value; }
    Color itemTextColor() const { return itemTextColor_; }
    void itemTextColor(Color value) { itemTextColor_ = value; }

    // Whether the list is open.
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // Opens the list (nothing when it is open, there are no options or no canvas holds the dropdown).
    void Show();
    // Closes the list.
    void Hide();
    // The open list's object, for inspection; null when closed.
    GameObject* listObject() const { return list_.Get(); }

    // Raised with the new index whenever the choice changes.
    Event<int> onValueChanged;

protected:
    void OnDisable() override;
    void OnPointerClick() override;
    void OnInterfaceUpdate() override;

private:
    void Set(int index, bool notify);
    void Pick(int index);

    std::vector<DropdownOption> options_;
    int value_ = 0;
    Ref<Text> captionText_;
    float itemHeight_ = 80.0f;
    int itemFontSize_ = 40;
    Color listColor_ = Color::White();
    Color itemColor_ = Color::White();
    Color chosenItemColor_{0.85f, 0.85f, 0.85f, 1.0f};
    Color itemTextColor_{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    std::vector<Subscription> itemClicks_;
};

}  // namespace engine
