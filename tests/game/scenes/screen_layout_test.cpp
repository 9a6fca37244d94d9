/*
 * Checks the reader that turns a screen's JSON text into a layout: one good text read field by
 * field, a table of malformed texts with the message expected for each, and the layout file loaded
 * by name for each listed screen. The reader reports a bad text by throwing std::invalid_argument,
 * and Refusal turns that into a string the table can compare. WithWidget builds the texts in which
 * a single widget is at fault, so those messages speak of widgets[1].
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

// A text the reader takes comes back as "accepted", which lacks the "bad.json: " prefix, so a
// malformed text that slips through fails the prefix check in the table. Another type of exception
// is not caught here and would end the whole test.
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
    // The fields are pasted in as raw JSON after a comma, so they must not be empty, or the text
    // would fail on its syntax instead. Passing a second "name" overrides the "W": the
    // repeated-name case expects the message to say widget "Panel".
    return R"({"screen": "RateUs", "widgets": [{"name": "Panel", "component": "Image"}, {"name": "W", )" + fields + "}]}";
}

TEST(ScreenLayoutTest, ReadsAWidgetsPlaceLookAndText) {
    // The order of the widgets matters: a parent must stand earlier in the list, so Panel comes
    // before Yes, and Yes before Label.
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
    // Stops the test here on a wrong count, since the next lines index into the list.
    ASSERT_EQ(layout.widgets.size(), 3u);
    const WidgetLayout& panel = layout.widgets[0];
    // Stretch spreads the anchors over the whole parent, from 0 to 1, so one maximum and one
    // minimum are enough to tell it from an anchor at a point.
    EXPECT_EQ(panel.anchorMax.x, 1.0f);
    EXPECT_EQ(panel.anchorMin.y, 0.0f);
    EXPECT_EQ(panel.color.r, Zephyrcraft::UiPalette::Cream.r);
    // The gradient is optional, and reading through an empty one is undefined, hence an assertion
    // that ends the test.
    ASSERT_TRUE(panel.gradient.has_value());
    EXPECT_EQ(panel.gradient->g, Zephyrcraft::UiPalette::CreamShade.g);
    EXPECT_EQ(panel.radius, 64.0f);
    // The text gives a border width but no border colour, so this is the default, Ink.
    EXPECT_EQ(panel.borderColor.b, Zephyrcraft::UiPalette::Ink.b);
    // The text says nothing of raycast for either Panel or Yes: an Image defaults to false, a
    // Button to true.
    EXPECT_FALSE(panel.raycast);
    const WidgetLayout& yes = *layout.Find("Yes");
    EXPECT_EQ(yes.parent, "Panel");
    EXPECT_EQ(yes.kind, WidgetLayout::Kind::Button);
    EXPECT_TRUE(yes.raycast);  // a control catches the pointer unless told
    // Bottom puts the anchor at height 0, while the pivot comes from its own field, [0.5, 0].
    EXPECT_EQ(yes.anchorMin.y, 0.0f);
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
    // An unknown name gives null rather than an exception, so a caller has to check before using
    // the result.
    EXPECT_EQ(layout.Find("Nobody"), nullptr);
}

TEST(ScreenLayoutTest, RefusesAMalformedFileNamingTheFileAndTheField) {
    struct Case {
        std::string text;
        // A fragment looked for anywhere in the message, so a row may leave out the file's name or
        // the tail that lists the allowed values.
        std::string mentions;
    };
    const std::vector<Case> cases{
        {"not json", "bad.json: line 1, column 2: syntax error"},
        {"{\"screen\": \"RateUs\",\n \"widgets\": [\n", "bad.json: line 3, column 1: syntax error"},
        {"[1, 2]", "bad.json: not a JSON object"},
        {R"({"widgets": []})", "bad.json: screen: missing"},
        {R"({"screen": 4, "widgets": []})", "bad.json: screen: not a text"},
        {R"({"screen": "RateUs"})", "bad.json: widgets: missing or not a list"},
        {R"({"screen": "RateUs", "widgets": {}})", "bad.json: widgets: missing or not a list"},
        {R"({"screen": "RateUs", "widgets": [], "colour": 1})", "bad.json: colour: not a field of a screen's layout"},
        {R"({"screen": "RateUs", "widgets": [7]})", "bad.json: widgets[0]: not an object"},
        {R"({"screen": "RateUs", "widgets": [{"component": "Image"}]})", "bad.json: widgets[0].name: missing"},
        {R"({"screen": "RateUs", "widgets": [{"name": ""}]})", "bad.json: widgets[0].name: not a name"},
        {R"({"screen": "RateUs", "entry": "Nobody", "widgets": []})", "bad.json: entry: names no widget: \"Nobody\""},
        {WithWidget(R"("colour": "Gold")"), "widgets[1].colour: not a field of a widget (widget \"W\")"},
        {WithWidget(R"("name": "Panel")"), "widgets[1].name: repeats an earlier widget's name (widget \"Panel\")"},
        {WithWidget(R"("parent": "Later")"), "widgets[1].parent: names no earlier widget: \"Later\" (widget \"W\")"},
        {WithWidget(R"("component": "Slider")"), "widgets[1].component: \"Slider\" is not one of None, Image, Text"},
        {WithWidget(R"("anchor": "Middle")"), "widgets[1].anchor: \"Middle\" is not one of Center"},
        {WithWidget(R"("size": [100])"), "widgets[1].size: not two numbers"},
        {WithWidget(R"("position": [1, "2"])"), "widgets[1].position: not two numbers"},
        {WithWidget(R"("rotation": "left")"), "widgets[1].rotation: not a number"},
        {WithWidget(R"("active": "yes")"), "widgets[1].active: not true or false"},
        {WithWidget(R"("component": "Image", "color": "Mauve")"),
         "widgets[1].color: names no colour of the interface's palette: \"Mauve\""},
        {WithWidget(R"("component": "Image", "radius": -4)"), "widgets[1].radius: negative"},
        {WithWidget(R"("component": "Image", "fill": "Diagonal")"), "widgets[1].fill: \"Diagonal\" is not one of"},
        {WithWidget(R"("component": "Image", "text": "Hi")"), "widgets[1].text: only for a Text"},
        {WithWidget(R"("component": "Text", "sprite": "coin")"), "widgets[1].sprite: only for an Image, Button or Toggle"},
        {WithWidget(R"("component": "Text", "fontSize": 0)"), "widgets[1].fontSize: not a whole number"},
        {WithWidget(R"("component": "Text", "fontSize": 12.5)"), "widgets[1].fontSize: not a whole number"},
        {WithWidget(R"("component": "Text", "font": "Serif")"), "widgets[1].font: \"Serif\" is not one of"},
        {WithWidget(R"("component": "Text", "align": "Centre")"), "widgets[1].align: \"Centre\" is not one of"},
        {WithWidget(R"("pulse": "")"), "widgets[1].pulse: not a tween's id"},
        // Numbers, texts, lists and nesting are bounded, each refusal naming its place.
        {WithWidget(R"("position": [1e300, 0])"), "widgets[1].position: out of range"},
        {WithWidget(R"("rotation": -2e6)"), "widgets[1].rotation: out of range"},
        {WithWidget(R"("component": "Text", "text": ")" + std::string(5000, 'a') + "\""),
         "widgets[1].text: a text of 5000 bytes, more than the 4096"},
        {WithWidget(R"("comment": )" + std::string(40, '[') + std::string(40, ']')),
         "the file: lists and objects nested more than 32 deep"},
        {R"({"screen": "RateUs", "widgets": [0)" + [] {
             std::string more;
             // The list already holds one 0, so 4096 more make 4097, one past the bound. The
             // entries are numbers, not objects, yet the message expected is about the length, so
             // the length has to be checked before the entries; otherwise widgets[0] would be
             // refused first.
             for (int i = 0; i < 4096; ++i) more += ",0";
             return more;
         }() + "]}",
         "widgets: a list of 4097 entries, more than the 4096"},
    };
    for (const Case& c : cases) {
        const std::string message = Refusal(c.text);
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // test of the prefix. Both checks are non-fatal, so one failing row does not hide the rows
        // after it.
        EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << c.text << " -> " << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << c.text << " -> " << message;
    }
}

TEST(ScreenLayoutTest, EveryScreenHasItsShippedLayout) {
    using namespace Lumenfox::GUI::Assembly::Gameplay;
    // Driven by the list of members, so a screen added there without a layout file fails this
    // test.
    for (ECanvasScreen member : kECanvasScreenMembers) {
        const std::string screen(ToString(member));
        const auto layout = Zephyrcraft::LoadScreenLayout(screen);
        // The member's name serves both as the file's name and as its "screen" field, and the two
        // must agree.
        EXPECT_EQ(layout.screen, screen);
        // Named by the file it was read from.
        EXPECT_TRUE(layout.source.ends_with("/screens/" + screen + ".json")) << layout.source;
        EXPECT_FALSE(layout.widgets.empty()) << screen;
    }
    // A name with no layout is refused with the same exception type as a malformed text, so one
    // handler covers both.
    EXPECT_THROW(Zephyrcraft::LoadScreenLayout("Nowhere"), std::invalid_argument);
}

}  // namespace
