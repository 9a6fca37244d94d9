/*
 * Keeps one line of text and shows it through separate widgets. Typing, Backspace and the setters
 * all pass through SetText, which filters, limits and compares before it stores and notifies.
 * Focus belongs to the interface system: activating or deactivating only asks it to change the
 * selection, and the select and deselect hooks do the rest. Each interface update pushes the text,
 * caret and placeholder state out again.
 */
#include "engine/ui/input_field.hpp"

#include <cmath>

#include "engine/core/utf8.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void InputField::characterLimit(int value) {
    // A negative limit becomes 0, which means unlimited.
    characterLimit_ = value < 0 ? 0 : value;
    if (characterLimit_ > 0 && Utf8::Length(text_) > static_cast<std::size_t>(characterLimit_))
        SetText(text_, true);
}

void InputField::SetText(std::string value, bool notify) {
    // Line breaks and control characters have no place in a one-line field.
    std::string clean;
    clean.reserve(value.size());
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < value.size();) {
        char32_t cp = Utf8::Next(value, pos);
        if (cp < 0x20 || cp == 0x7F) continue;
        // Checked after control characters are skipped, so they use up none of the limit: with a
        // limit of 3, "a\nbcd" becomes "abc".
        if (characterLimit_ > 0 && count == static_cast<std::size_t>(characterLimit_)) break;
        // Re-encoded, so a malformed byte is kept as U+FFFD rather than as a broken sequence.
        Utf8::Append(clean, cp);
        ++count;
    }
    // Compared after cleaning, so typing into a full field raises no event.
    if (clean == text_) return;
    text_ = std::move(clean);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Type(std::string_view typed) {
    if (typed.empty()) return;
    SetText(text_ + std::string(typed), true);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Shortens a copy, because SetText compares with text_ and would see no change if text_ itself
    // were cut.
    std::string shorter = text_;
    Utf8::PopBack(shorter);
    SetText(std::move(shorter), true);
}

void InputField::ActivateInputField() {
    if (IsInteractable() && isActiveAndEnabled()) ui().Select(this);
}

void InputField::DeactivateInputField() {
    if (isSelected()) ui().Select(nullptr);
}

void InputField::OnPointerDown() { ActivateInputField(); }

void InputField::OnSelect() { focusedAt_ = world().time().unscaledTimeAsDouble(); }

void InputField::OnDeselect() {
    if (Text* shown = textComponent_.Get()) shown->ShowCaret(false);
    onEndEdit.Invoke(text_);
}

void InputField::OnInterfaceUpdate() {
    Selectable::OnInterfaceUpdate();
    if (Text* shown = textComponent_.Get()) {
        shown->supportRichText(false);
        shown->text(text_);
        bool caretOn = isSelected();
        if (caretOn && caretBlinkRate_ > 0.0f) {
            // Counts blinks since focus, so the caret starts lit: at a rate of 0.85 the phase is
            // 0.425 after half a second (on) and 0.85 after one second (off).
            double phase = (world().time().unscaledTimeAsDouble() - focusedAt_) * caretBlinkRate_;
            caretOn = phase - std::floor(phase) < 0.5;
        }
        shown->ShowCaret(caretOn, caretColor_);
    }
    if (Graphic* hint = placeholder_.Get()) hint->enabled(text_.empty());
}

}  // namespace engine
