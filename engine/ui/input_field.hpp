#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace engine {

// A one-line text entry. A press on it starts editing (it takes the focus); typed text arrives
// through Input::inputString (the window's text input), Backspace removes the last character,
// Return or a press elsewhere ends editing. The text shows in its text component (markup off, so typed tags stay text), the
// placeholder only while the text is empty, and a blinking caret after the text while editing.
class InputField : public Selectable {
public:
    const std::string& text() const { return text_; }
    // Sets the text (cut to the character limit); raises onValueChanged when it changes.
    void text(std::string value) { SetText(std::move(value), true); }
    // Sets the text without raising onValueChanged.
    void SetTextWithoutNotify(std::string value) { SetText(std::move(value), false); }

    // The text widget that shows the text.
    Text* textComponent() const { return textComponent_.Get(); }
    void textComponent(Text* value) { textComponent_ = value; }
    // The graphic shown while the text is empty ("Enter name...").
    Graphic* placeholder() const { return placeholder_.Get(); }
    void placeholder(Graphic* value) { placeholder_ = value; }
    // The most characters (code points) the text may hold; 0 for no limit.
    int characterLimit() const { return characterLimit_; }
    void characterLimit(int value);
    Color caretColor() const { return caretColor_; }
    void caretColor(Color value) { caretColor_ = value; }
    // Caret blinks per second; 0 keeps it steady.
    float caretBlinkRate() const { return caretBlinkRate_; }
    void caretBlinkRate(float value) { caretBlinkRate_ = value; }

    // Whether the field is being edited.
    bool isFocused() const { return isSelected(); }
    // Starts editing, as a press on the field does.
    void ActivateInputField();
    // Ends editing (raising onEndEdit), as Return does.
    void DeactivateInputField();

    // Raised with the new text after every change.
    Event<const std::string&> onValueChanged;
    // Raised with the text when editing ends.
    Event<const std::string&> onEndEdit;

protected:
    void OnPointerDown() override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnInterfaceUpdate() override;

private:
    friend class UiSystem;

    void SetText(std::string value, bool notify);
    // Typed text and editing keys while focused, delivered by the interface system.
    void Type(std::string_view typed);
    void Backspace();

    std::string text_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    int characterLimit_ = 0;
    Color caretColor_{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    float caretBlinkRate_ = 0.85f;
    double focusedAt_ = 0.0;
};

}  // namespace engine
