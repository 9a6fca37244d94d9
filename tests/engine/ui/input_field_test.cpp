/*
 * Drives a text field as a user would, with clicks, queued text and key presses, and checks what
 * it stores, displays and reports. Input goes through the fixture's queue and takes effect when a
 * frame is stepped, so the helpers step before returning. A field takes typing only while focused,
 * hence the click that opens the tests. The change and end-of-edit notifications are recorded in
 * order, which lets tests check their number as well as their content.
 */
#include "engine/ui/input_field.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_fixture.hpp"
#include "tests/support/utf8_cases.hpp"

namespace {

using engine::InputField;
using engine::KeyCode;

class InputFieldTest : public testsupport::UiFixture {
protected:
    // The label and hint cover the whole field, so both are taken out of raycasts to let clicks
    // reach the field's own image. Both must exist before the field is given pointers to them.
    void SetUp() override {
        UiFixture::SetUp();
        auto& rect = Element("Field", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
        rect.gameObject().AddComponent<engine::Image>();
        auto& label = Element("Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &rect.gameObject());
        text = &label.gameObject().AddComponent<engine::Text>();
        text->raycastTarget(false);
        auto& hint = Element("Placeholder", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &rect.gameObject());
        placeholder = &hint.gameObject().AddComponent<engine::Text>();
        placeholder->text("Enter name...");
        placeholder->raycastTarget(false);
        field = &rect.gameObject().AddComponent<InputField>();
        field->textComponent(text);
        field->placeholder(placeholder);
        subs.push_back(field->onValueChanged.Subscribe([this](const std::string& v) { changes.push_back(v); }));
        subs.push_back(field->onEndEdit.Subscribe([this](const std::string& v) { ended.push_back(v); }));
    }

    void Type(const std::string& utf8) {
        input().QueueText(utf8);
        Step();
    }
    // Press and release get a frame each, so repeated calls arrive as separate key presses.
    void Press(KeyCode key) {
        input().QueueKey(key, true);
        Step();
        input().QueueKey(key, false);
        Step();
    }

    InputField* field = nullptr;
    engine::Text* text = nullptr;
    engine::Text* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ended;
    std::vector<engine::Subscription> subs;
};

TEST_F(InputFieldTest, TypingGoesToTheFieldOnlyWhileItIsFocused) {
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    Click(At({0, 0}));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(ui().WantsTextInput());
    Type("Zo");
    Type("\xC3\xAB");  // ë
    EXPECT_EQ(field->text(), "Zo\xC3\xAB");
    EXPECT_EQ(text->text(), "Zo\xC3\xAB");
    // The hint is disabled while there is text and comes back when the field is emptied.
    EXPECT_FALSE(placeholder->enabled());

    Press(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    Type("more");
    EXPECT_EQ(field->text(), "Zo\xC3\xAB");
    // One notification per typed piece; the text typed before focus and after Return adds none.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zo", "Zo\xC3\xAB"}));
    EXPECT_EQ(ended, std::vector<std::string>{"Zo\xC3\xAB"});
}

TEST_F(InputFieldTest, BackspaceRemovesWholeCodePoints) {
    Click(At({0, 0}));
    // The characters take one, two, three and four bytes, so removing single bytes would leave
    // broken sequences behind.
    Type("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a é € 😀
    const std::vector<std::string> expected = {"a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9", "a", ""};
    for (const std::string& after : expected) {
        Press(KeyCode::Backspace);
        EXPECT_EQ(field->text(), after);
    }
    Press(KeyCode::Backspace);  // on an empty field: nothing, no notification
    // One change for the typing and four for the removals; the fifth Backspace adds none.
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_TRUE(placeholder->enabled());
}

TEST_F(InputFieldTest, TypedTextIsCleanedAndCutToTheLimit) {
    field->characterLimit(4);
    Click(At({0, 0}));
    // The literal is split because a hex escape takes in every hex digit that follows, and e and f
    // would be read as part of it.
    Type("ab\ncd\x01" "ef");  // control characters dropped, cut at four code points
    EXPECT_EQ(field->text(), "abcd");
    Type("x");
    EXPECT_EQ(field->text(), "abcd");

    // Zero lifts the limit instead of cutting everything.
    field->characterLimit(0);
    field->text("");
    Type("o\xFFk\xC3");  // malformed bytes are kept as U+FFFD, never as broken sequences
    EXPECT_EQ(field->text(), "o\xEF\xBF\xBDk\xEF\xBF\xBD");
    // The replacement character is three bytes long but goes in one press, like any other code
    // point.
    Press(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "o\xEF\xBF\xBDk");

    // Markup typed into a field stays text.
    Type("<b>");
    EXPECT_FALSE(text->supportRichText());
}

TEST_F(InputFieldTest, IllFormedTypingIsKeptAsOneReplacementPerSubsequence) {
    Click(At({0, 0}));
    for (const auto& c : testsupport::BadUtf8Cases()) {
        // Clearing the text keeps the focus, so one click serves all the cases.
        field->text("");
        Type(c.bytes);
        EXPECT_EQ(field->text(), c.cleaned) << c.kind;
    }
}

TEST_F(InputFieldTest, APressElsewhereEndsEditingAndANonInteractableFieldDoesNotFocus) {
    Click(At({0, 0}));
    Type("hi");
    // This point is well outside the field, which reaches only 50 units above and below the
    // centre.
    Click(At({0, 600}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"hi"});

    field->interactable(false);
    Click(At({0, 0}));
    EXPECT_FALSE(field->isFocused());
    // Activation from code is refused just as the click is.
    field->ActivateInputField();
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
