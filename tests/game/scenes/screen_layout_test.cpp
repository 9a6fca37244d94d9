/*
 * Exercises the reader of screen layouts from both sides. One inline text with three nested
 * widgets is read and its values compared field by field; then a table of broken texts must each
 * be refused with a message that names the source and the trouble. Refusal turns the thrown
 * exception into a string so the table can be checked as plain text, and WithWidget wraps a bad
 * field in an otherwise good layout. The last test leaves inline text behind and loads a layout by
 * name for each member of kECanvasScreenMembers.
 */
#include "game/scenes/screen_layout.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/world/ui_palette.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"

namespace {

using Zephyrcraft::ReadScreenLayout;
using Zephyrcraft::WidgetLayout;

// Gives the message of the std::invalid_argument thrown for the text. If nothing is thrown it
// gives "accepted", which lacks the "bad.json: " prefix, so a wrongly accepted text fails the
// prefix check in the table test. An exception of another type is not caught here and fails the
// test through gtest.
std::string Refusal(const std::string& text) {
    try {
        ReadScreenLayout(text, "bad.json");
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "accepted";
}

// A file with one widget of these fields after a panel named "Panel".
std::string WithWidget(const std::string& fields) {
    // The fields are pasted straight after a comma, so they must hold at least one "key": value
    // pair or the JSON itself breaks. For example, "size": [100] becomes {"name": "W", "size":
    // [100]}. Passing another "name" writes that key twice in one object, and the refusal expected
    // for that case speaks of "Panel", the later value.
    return R"({"screen": "RateUs", "widgets": [{"name": "Panel", "component": "Image"}, {"name": "W", )" + fields + "}]}";
}

TEST(ScreenLayoutTest, ReadsAWidgetsPlaceLookAndText) {
    // Each parent stands before its child in the list: Panel, then Yes, then Label. The refusal
    // "names no earlier widget" in the next test shows that this order is part of the format.
    const auto layout = ReadScreenLayout(R"({"screen": "RateUs", "entry": "Panel", "widgets": [
        {"name": "Panel", "component": "Image", "anchor": "Stretch", "color": "Cream", "gradient": "CreamShade",
         "radius": 64, "border": 8, "shadow": 18},
        {"name": "Yes", "parent": "Panel", "component": "Button", "anchor": "Bottom", "pivot": [0.5, 0],
         "position": [10, 200], "size": [600, 150], "rotation": -5, "sprite": "coin", "pulse": "Entry"},
        {"name": "Label", "parent": "Yes", "component": "Text", "text": "RATE US", "font": "Display", "fontSize": 68,
         "outline": 7, "align": "MiddleLeft", "active": false}]})",
                                         "rate.json");
    EXPECT_EQ(layout.screen, "RateUs");
    EXPECT_EQ(layout.source, "rate.json");
    EXPECT_EQ(layout.entryTarget, "Panel");
    // An ASSERT, since the lines below index into the list and would read past its end if it were
    // empty.
    ASSERT_EQ(layout.widgets.size(), 3u);
    const WidgetLayout& panel = layout.widgets[0];
    // "Stretch" is a word in the file but a pair of corners once read: the minimum goes to 0 and
    // the maximum to 1.
    EXPECT_EQ(panel.anchorMax.x, 1.0f);
    EXPECT_EQ(panel.anchorMin.y, 0.0f);
    EXPECT_EQ(panel.color.r, Zephyrcraft::UiPalette::Cream.r);
    // The gradient is optional, so its presence is asserted before it is dereferenced on the next
    // line.
    ASSERT_TRUE(panel.gradient.has_value());
    EXPECT_EQ(panel.gradient->g, Zephyrcraft::UiPalette::CreamShade.g);
    EXPECT_EQ(panel.radius, 64.0f);
    // The text gives a border width of 8 but no border colour, so Ink here is the reader's
    // default.
    EXPECT_EQ(panel.borderColor.b, Zephyrcraft::UiPalette::Ink.b);
    // Neither Panel nor Yes sets the pointer field, so this check and the one on Yes pin a default
    // that depends on the component: false for an Image, true for a Button.
    EXPECT_FALSE(panel.raycast);
    const WidgetLayout& yes = *layout.Find("Yes");
    EXPECT_EQ(yes.parent, "Panel");
    EXPECT_EQ(yes.kind, WidgetLayout::Kind::Button);
    EXPECT_TRUE(yes.raycast);  // a control catches the pointer unless told
    EXPECT_EQ(yes.anchorMin.y, 0.0f);
    // Pairs are read as x, then y: the pivot [0.5, 0] gives y 0, and the position [10, 200] below
    // gives y 200.
    EXPECT_EQ(yes.pivot.y, 0.0f);
    EXPECT_EQ(yes.position.y, 200.0f);
    EXPECT_EQ(yes.size.x, 600.0f);
    EXPECT_EQ(yes.rotation, -5.0f);
    EXPECT_EQ(yes.pulse, "Entry");
    const WidgetLayout& label = *layout.Find("Label");
    EXPECT_EQ(label.face, WidgetLayout::Face::Display);
    EXPECT_EQ(label.fontSize, 68);
    EXPECT_EQ(label.outline, 7.0f);
    EXPECT_EQ(label.align, engine::TextAnchor::MiddleLeft);
    EXPECT_FALSE(label.active);
    // An unknown name yields a null pointer, not an exception.
    EXPECT_EQ(layout.Find("Nobody"), nullptr);
}

TEST(ScreenLayoutTest, RefusesAMalformedFileNamingTheFileAndTheField) {
    // The mention is a fragment to look for inside the message, not the whole message, so wording
    // around it may change without breaking the case.
    struct Case {
        std::string text;
        std::string mentions;
    };
    // The first rows break the file as a whole, the WithWidget rows a single widget. A widget
    // without a usable name is reported by its place, as in "widgets[0].name"; once it has one,
    // the message uses it, as in widget "W".
    const std::vector<Case> cases{
        {"not json", "bad.json: not a JSON object"},
        {"[1, 2]", "bad.json: not a JSON object"},
        {R"({"widgets": []})", "\"screen\" is missing"},
        {R"({"screen": 4, "widgets": []})", "\"screen\" is not a text"},
        {R"({"screen": "RateUs"})", "\"widgets\" is missing or not a list"},
        {R"({"screen": "RateUs", "widgets": {}})", "\"widgets\" is missing or not a list"},
        {R"({"screen": "RateUs", "widgets": [], "colour": 1})", "\"colour\" is not a field of a screen's layout"},
        {R"({"screen": "RateUs", "widgets": [7]})", "\"widgets[0]\" is not an object"},
        {R"({"screen": "RateUs", "widgets": [{"component": "Image"}]})", "\"widgets[0].name\" is missing"},
        {R"({"screen": "RateUs", "widgets": [{"name": ""}]})", "\"widgets[0].name\" is not a name"},
        {R"({"screen": "RateUs", "entry": "Nobody", "widgets": []})", "\"entry\" names no widget: \"Nobody\""},
        {WithWidget(R"("colour": "Gold")"), "widget \"W\": the field \"colour\" is not a field of a widget"},
        {WithWidget(R"("name": "Panel")"), "widget \"Panel\": the field \"name\" repeats"},
        {WithWidget(R"("parent": "Later")"), "widget \"W\": the field \"parent\" names no earlier widget: \"Later\""},
        {WithWidget(R"("component": "Slider")"), "the field \"component\" is \"Slider\", not one of None, Image, Text"},
        {WithWidget(R"("anchor": "Middle")"), "the field \"anchor\" is \"Middle\""},
        {WithWidget(R"("size": [100])"), "the field \"size\" is not two numbers"},
        {WithWidget(R"("position": [1, "2"])"), "the field \"position\" is not two numbers"},
        {WithWidget(R"("rotation": "left")"), "the field \"rotation\" is not a number"},
        {WithWidget(R"("active": "yes")"), "the field \"active\" is not true or false"},
        {WithWidget(R"("component": "Image", "color": "Mauve")"),
         "the field \"color\" names no colour of the interface's palette: \"Mauve\""},
        {WithWidget(R"("component": "Image", "radius": -4)"), "the field \"radius\" is negative"},
        {WithWidget(R"("component": "Image", "fill": "Diagonal")"), "the field \"fill\" is \"Diagonal\""},
        {WithWidget(R"("component": "Image", "text": "Hi")"), "the field \"text\" is for a Text"},
        {WithWidget(R"("component": "Text", "sprite": "coin")"), "the field \"sprite\" is for an Image, Button or Toggle"},
        {WithWidget(R"("component": "Text", "fontSize": 0)"), "the field \"fontSize\" is not a whole number"},
        {WithWidget(R"("component": "Text", "fontSize": 12.5)"), "the field \"fontSize\" is not a whole number"},
        {WithWidget(R"("component": "Text", "font": "Serif")"), "the field \"font\" is \"Serif\""},
        {WithWidget(R"("component": "Text", "align": "Centre")"), "the field \"align\" is \"Centre\""},
        {WithWidget(R"("pulse": "")"), "the field \"pulse\" is not a tween's id"},
    };
    for (const Case& c : cases) {
        const std::string message = Refusal(c.text);
        // Searching backwards from position 0 can match only at the very start, so this demands
        // that the message begin with the source name rather than merely contain it.
        EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << c.text << " -> " << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << c.text << " -> " << message;
    }
}

TEST(ScreenLayoutTest, EveryScreenHasItsShippedLayout) {
    using namespace Lumenfox::GUI::Assembly::Gameplay;
    // The loop runs over the enum's member list, so a screen added there is covered without
    // touching this test, and needs a layout that can be loaded under its own name.
    for (ECanvasScreen member : kECanvasScreenMembers) {
        const std::string screen(ToString(member));
        const auto layout = Zephyrcraft::LoadScreenLayout(screen);
        EXPECT_EQ(layout.screen, screen);
        // The source is the path built from the screen's name, where the inline tests pass a name
        // of their own.
        EXPECT_EQ(layout.source, "screens/" + screen + ".json");
        EXPECT_FALSE(layout.widgets.empty()) << screen;
    }
    // A name with no layout is refused with the same exception type as malformed text.
    EXPECT_THROW(Zephyrcraft::LoadScreenLayout("Nowhere"), std::invalid_argument);
}

}  // namespace
