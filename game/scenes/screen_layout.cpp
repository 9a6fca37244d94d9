/*
 * Turns a screen's JSON description into a ScreenLayout and refuses what it does not recognise, so
 * that a slip in the file surfaces as a message instead of a misplaced widget. LoadScreenLayout
 * fetches the asset's text for ReadScreenLayout, which checks the top-level keys and hands each
 * list entry to ReadWidget together with the names read so far. ReadWidget draws its values
 * through Fields, whose getters check type and range and throw with the source and JSON path. The
 * constant tables translate the file's words into enum values and anchor points. An optional field
 * that is absent leaves a default in place.
 */
#include "game/scenes/screen_layout.hpp"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/core/text_asset.hpp"
#include "game/foundation/designer_json.hpp"
#include "game/world/ui_palette.hpp"

namespace Zephyrcraft {

namespace {

using nlohmann::json;

// Names a field of the file, or of one of its widgets, by its JSON path in every message, the
// widget's name beside it.
class Fields {
public:
    Fields(const std::string& source, std::string path, std::string widget = {})
        : source_(source), path_(std::move(path)), widget_(std::move(widget)) {}

    // Does not return, which is why Colour and Choice can end in a call to it without a return
    // value.
    [[noreturn]] void Fail(std::string_view field, const std::string& problem) const {
        std::string message = source_ + ": " + DesignerJson::Member(path_, std::string(field)) + ": " + problem;
        if (!widget_.empty()) message += " (widget \"" + widget_ + "\")";
        throw std::invalid_argument(message);
    }

    std::string Text(const json& object, const char* field) const {
        const json& value = object.at(field);
        if (!value.is_string()) Fail(field, "not a text");
        return value.get<std::string>();
    }
    float Number(const json& object, const char* field, bool nonNegative) const {
        const float number = NumberOf(object.at(field), field);
        // Zero passes; NumberOf has already refused anything that is not finite.
        if (nonNegative && !(number >= 0.0f)) Fail(field, "negative");
        return number;
    }
    bool Flag(const json& object, const char* field) const {
        const json& value = object.at(field);
        if (!value.is_boolean()) Fail(field, "not true or false");
        return value.get<bool>();
    }
    engine::Vector2 Pair(const json& object, const char* field) const {
        const json& value = object.at(field);
        // The array and size tests have to come first: indexing a const json that is not an array
        // throws the library's own exception, and indexing past the end is undefined.
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
            Fail(field, "not two numbers");
        return {NumberOf(value[0], field), NumberOf(value[1], field)};
    }
    engine::Color Colour(const json& object, const char* field) const {
        const std::string name = Text(object, field);
        if (auto colour = UiPalette::Find(name)) return *colour;
        Fail(field, "names no colour of the interface's palette: \"" + name + "\"");
    }
    // Compares the text exactly, case included, with each row of the table. When none matches, the
    // message lists the accepted words: "Bold" looked up in kFaces gives "Bold" is not one of
    // Body, Display.
    template <class T, std::size_t N>
    T Choice(const json& object, const char* field, const std::array<std::pair<std::string_view, T>, N>& choices) const {
        const std::string name = Text(object, field);
        for (const auto& [known, value] : choices)
            if (known == name) return value;
        std::string allowed;
        for (const auto& [known, value] : choices) allowed += (allowed.empty() ? "" : ", ") + std::string(known);
        Fail(field, "\"" + name + "\" is not one of " + allowed);
    }

private:
    // Places and sizes are reference units on a 1080 x 1920 canvas: a number past a million is a
    // slip of the keyboard, and past a float's range it would not even convert.
    float NumberOf(const json& value, const char* field) const {
        if (!value.is_number()) Fail(field, "not a number");
        const double number = value.get<double>();
        // The range is tested on the double, before the cast, because narrowing a value outside a
        // float's range is undefined. The limit itself is accepted: 1000000 passes, 1000001 does
        // not.
        if (!std::isfinite(number) || std::fabs(number) > kLargest) Fail(field, "out of range (a million at the most)");
        return static_cast<float>(number);
    }
    static constexpr double kLargest = 1e6;

    // Only a reference is kept, so the source string must outlive this object; path and widget
    // name are its own copies.
    const std::string& source_;
    std::string path_;
    std::string widget_;
};

using Kind = WidgetLayout::Kind;
// The count in the type must equal the number of rows here and in the tables below. Too small does
// not compile; too large leaves a row with an empty name, which Choice would match to an empty
// text.
constexpr std::array<std::pair<std::string_view, Kind>, 5> kKinds{{
    {"None", Kind::None}, {"Image", Kind::Image}, {"Text", Kind::Text}, {"Button", Kind::Button}, {"Toggle", Kind::Toggle},
}};
constexpr std::array<std::pair<std::string_view, WidgetLayout::Face>, 2> kFaces{{
    {"Body", WidgetLayout::Face::Body}, {"Display", WidgetLayout::Face::Display},
}};
using engine::TextAnchor;
constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> kAligns{{
    {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter},
    {"MiddleRight", TextAnchor::MiddleRight}, {"LowerLeft", TextAnchor::LowerLeft},
    {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight},
}};
constexpr std::array<std::pair<std::string_view, engine::FillMethod>, 3> kFills{{
    {"Horizontal", engine::FillMethod::Horizontal}, {"Vertical", engine::FillMethod::Vertical},
    {"Radial360", engine::FillMethod::Radial360},
}};
// Named anchors: the point (or, stretched, the edges) of the parent the widget hangs from.
struct Anchor {
    // Fractions of the parent, with y growing upwards: Top is (0.5, 1). Equal min and max make a
    // point, while StretchTop, from (0, 1) to (1, 1), spans the whole top edge.
    engine::Vector2 min, max;
};
constexpr std::array<std::pair<std::string_view, Anchor>, 12> kAnchors{{
    {"Center", {{0.5f, 0.5f}, {0.5f, 0.5f}}},       {"Top", {{0.5f, 1.0f}, {0.5f, 1.0f}}},
    {"Bottom", {{0.5f, 0.0f}, {0.5f, 0.0f}}},       {"Left", {{0.0f, 0.5f}, {0.0f, 0.5f}}},
    {"Right", {{1.0f, 0.5f}, {1.0f, 0.5f}}},        {"TopLeft", {{0.0f, 1.0f}, {0.0f, 1.0f}}},
    {"TopRight", {{1.0f, 1.0f}, {1.0f, 1.0f}}},     {"BottomLeft", {{0.0f, 0.0f}, {0.0f, 0.0f}}},
    {"BottomRight", {{1.0f, 0.0f}, {1.0f, 0.0f}}},  {"Stretch", {{0.0f, 0.0f}, {1.0f, 1.0f}}},
    {"StretchTop", {{0.0f, 1.0f}, {1.0f, 1.0f}}},   {"StretchBottom", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
}};

// Must hold every key that ReadWidget reads: a key left out here is refused as unknown before its
// value is looked at.
constexpr std::array<std::string_view, 26> kWidgetFields{
    "name",   "parent", "component", "active", "anchor",   "pivot",          "position", "size",    "rotation",
    "color",  "gradient", "radius",  "border", "borderColor", "shadow",      "sprite",   "preserveAspect",
    "fill",   "raycast", "text",     "fontSize", "font",    "outline",       "align",    "pulse",   "comment",
};

// Reads one entry of the list. The set holds the names of the widgets before it, so a parent must
// be declared ahead of its children, and no widget can hang from itself or close a loop.
WidgetLayout ReadWidget(const json& entry, const std::string& source, std::size_t index, const std::set<std::string>& earlier) {
    const std::string at = DesignerJson::Entry("widgets", index);
    const Fields top(source, at);
    // The entry itself is passed as the field here, since the fault lies in it and not in one of
    // its members.
    if (!entry.is_object()) Fields(source, "").Fail(at, "not an object");
    if (!entry.contains("name")) top.Fail("name", "missing");
    if (!entry.at("name").is_string() || entry.at("name").get<std::string>().empty()) top.Fail("name", "not a name");

    WidgetLayout widget;
    widget.name = entry.at("name").get<std::string>();
    // Built once the name is known to be valid, so that later messages carry it beside the path.
    const Fields fields(source, at, widget.name);
    // Unknown keys are refused before any value is read; otherwise a misspelt "positon" would
    // silently leave the widget at its default place.
    for (const auto& [key, value] : entry.items()) {
        bool known = false;
        for (std::string_view field : kWidgetFields) known = known || field == key;
        if (!known) fields.Fail(key, "not a field of a widget");
    }
    // Names are the only link between widgets, and ScreenLayout::Find returns the first match, so
    // a duplicate could never be reached by name.
    if (earlier.contains(widget.name)) fields.Fail("name", "repeats an earlier widget's name");
    auto has = [&](const char* field) { return entry.contains(field); };

    if (has("parent")) {
        widget.parent = fields.Text(entry, "parent");
        // An empty text fails too, because no name in the set is empty; a widget placed directly
        // on the screen leaves the field out.
        if (!earlier.contains(widget.parent)) fields.Fail("parent", "names no earlier widget: \"" + widget.parent + "\"");
    }
    if (has("component")) widget.kind = fields.Choice(entry, "component", kKinds);
    if (has("active")) widget.active = fields.Flag(entry, "active");
    if (has("anchor")) {
        Anchor anchor = fields.Choice(entry, "anchor", kAnchors);
        widget.anchorMin = anchor.min;
        widget.anchorMax = anchor.max;
    }
    if (has("pivot")) widget.pivot = fields.Pair(entry, "pivot");
    if (has("position")) widget.position = fields.Pair(entry, "position");
    if (has("size")) widget.size = fields.Pair(entry, "size");
    if (has("rotation")) widget.rotation = fields.Number(entry, "rotation", false);

    // A widget without a component has Kind::None, which makes both flags false: it can be placed,
    // coloured and pulsed, but takes neither picture nor text fields.
    const bool drawsPicture = widget.kind == Kind::Image || widget.kind == Kind::Button || widget.kind == Kind::Toggle;
    const bool drawsText = widget.kind == Kind::Text;
    // A field that the widget's component would not use is a mistake in the file, not a no-op.
    auto only = [&](bool allowed, const char* field, const char* what) {
        if (has(field) && !allowed) fields.Fail(field, std::string("only for ") + what);
    };
    for (const char* field : {"gradient", "radius", "border", "borderColor", "shadow", "sprite", "preserveAspect", "fill"})
        only(drawsPicture, field, "an Image, Button or Toggle");
    for (const char* field : {"text", "fontSize", "font", "outline", "align"}) only(drawsText, field, "a Text");

    // The default follows the component and is set before the "raycast" field is read, so the
    // file's own value wins.
    widget.raycast = widget.kind == Kind::Button || widget.kind == Kind::Toggle;
    if (has("color")) widget.color = fields.Colour(entry, "color");
    if (has("gradient")) widget.gradient = fields.Colour(entry, "gradient");
    if (has("radius")) widget.radius = fields.Number(entry, "radius", true);
    if (has("border")) widget.border = fields.Number(entry, "border", true);
    // Replaces the black of the struct's initialiser, so a border with no colour of its own is
    // drawn in the palette's ink.
    widget.borderColor = UiPalette::Ink;
    if (has("borderColor")) widget.borderColor = fields.Colour(entry, "borderColor");
    if (has("shadow")) widget.shadow = fields.Number(entry, "shadow", true);
    if (has("sprite")) widget.sprite = fields.Text(entry, "sprite");
    if (has("preserveAspect")) widget.preserveAspect = fields.Flag(entry, "preserveAspect");
    if (has("fill")) widget.fill = fields.Choice(entry, "fill", kFills);
    if (has("raycast")) widget.raycast = fields.Flag(entry, "raycast");
    if (has("text")) widget.text = fields.Text(entry, "text");
    if (has("fontSize")) {
        const float size = fields.Number(entry, "fontSize", true);
        // The range test comes first and keeps the cast to int defined. The round trip through int
        // then finds fractions: 48.5 becomes 48, which differs from 48.5 and is refused.
        if (size < 1.0f || size > 400.0f || size != static_cast<float>(static_cast<int>(size)))
            fields.Fail("fontSize", "not a whole number from 1 to 400");
        widget.fontSize = static_cast<int>(size);
    }
    if (has("font")) widget.face = fields.Choice(entry, "font", kFaces);
    if (has("outline")) widget.outline = fields.Number(entry, "outline", true);
    if (has("align")) widget.align = fields.Choice(entry, "align", kAligns);
    if (has("pulse")) {
        widget.pulse = fields.Text(entry, "pulse");
        // In WidgetLayout an empty pulse stands for none, so an empty id in the file would be a
        // field without effect.
        if (widget.pulse.empty()) fields.Fail("pulse", "not a tween's id");
    }
    // Read only to check that it is a text; the value is dropped.
    if (has("comment")) fields.Text(entry, "comment");
    return widget;
}

}  // namespace

// Searches in building order. The pointer leads into the widgets vector, so it lasts only until
// that vector grows or the layout is destroyed.
const WidgetLayout* ScreenLayout::Find(const std::string& name) const {
    for (const WidgetLayout& widget : widgets)
        if (widget.name == name) return &widget;
    return nullptr;
}

ScreenLayout ReadScreenLayout(const std::string& layoutJson, const std::string& source) {
    const json file = DesignerJson::Parse(layoutJson, source);
    const Fields fields(source, "");
    for (const auto& [key, value] : file.items()) {
        if (key != "screen" && key != "entry" && key != "widgets" && key != "comment")
            fields.Fail(key, "not a field of a screen's layout");
    }
    ScreenLayout layout;
    layout.source = source;
    // Tested ahead of Text, whose at() would otherwise throw the library's exception instead of
    // std::invalid_argument.
    if (!file.contains("screen")) fields.Fail("screen", "missing");
    layout.screen = fields.Text(file, "screen");
    if (!file.contains("widgets") || !file.at("widgets").is_array()) fields.Fail("widgets", "missing or not a list");
    std::set<std::string> names;
    for (std::size_t i = 0; i < file.at("widgets").size(); ++i) {
        layout.widgets.push_back(ReadWidget(file.at("widgets")[i], source, i, names));
        // Added only after the entry has been read, so the widget's own name is not yet there when
        // its parent is looked up.
        names.insert(layout.widgets.back().name);
    }
    // Checked after the loop, when all names are known: the entry target may be any widget,
    // wherever it stands in the list.
    if (file.contains("entry")) {
        layout.entryTarget = fields.Text(file, "entry");
        if (!names.contains(layout.entryTarget))
            fields.Fail("entry", "names no widget: \"" + layout.entryTarget + "\"");
    }
    return layout;
}

ScreenLayout LoadScreenLayout(const std::string& screen) {
    const std::string file = "screens/" + screen + ".json";
    const engine::TextAsset asset = DesignerJson::Load("screens/" + screen, file);
    const std::string source = DesignerJson::Source(asset, file);
    ScreenLayout layout = ReadScreenLayout(asset.Text(), source);
    // The name inside the file must equal the one asked for. This catches a file copied under a
    // new name whose "screen" field was left as it was.
    if (layout.screen != screen)
        throw std::invalid_argument(source + ": screen: \"" + layout.screen + "\" is another screen's name; this file is \"" +
                                    screen + "\"'s");
    return layout;
}

}  // namespace Zephyrcraft
