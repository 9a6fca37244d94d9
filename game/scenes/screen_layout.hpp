#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_anchor.hpp"

namespace Zephyrcraft {

// One widget of a screen as its layout file describes it: where it sits on the 1080 x 1920
// reference canvas, how it is drawn (a panel, a picture, a text) and which control it is.
struct WidgetLayout {
    enum class Kind { None, Image, Text, Button, Toggle };
    enum class Face { Body, Display };

    std::string name;
    // An earlier widget of the same screen; empty for the screen itself.
    std::string parent;
    Kind kind = Kind::None;
    bool active = true;

    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 position{0.0f, 0.0f};
    engine::Vector2 size{0.0f, 0.0f};
    float rotation = 0.0f;

    // The picture or panel (Image, Button, Toggle).
    engine::Color color = engine::Color::White();
    std::optional<engine::Color> gradient;
    float radius = 0.0f;
    float border = 0.0f;
    engine::Color borderColor{0.0f, 0.0f, 0.0f, 1.0f};
    // The drop of a soft shadow below the panel (0: none).
    float shadow = 0.0f;
    std::string sprite;
    bool preserveAspect = false;
    std::optional<engine::FillMethod> fill;
    // Whether the pointer hits it: controls do, pictures and texts let it through unless told.
    bool raycast = false;

    // The text (Text).
    std::string text;
    int fontSize = 48;
    Face face = Face::Body;
    float outline = 0.0f;
    engine::TextAnchor align = engine::TextAnchor::MiddleCenter;

    // A looping pulse of its scale, a tween of this id ("Entry" starts when the screen has come in;
    // empty: none).
    std::string pulse;
};

// A screen's layout: its widgets in building order (a parent before its children) and the widget
// that pops in when the screen opens.
struct ScreenLayout {
    std::string screen;
    // Where it was read from, for messages.
    std::string source;
    std::string entryTarget;
    std::vector<WidgetLayout> widgets;

    // The widget of that name, or null.
    const WidgetLayout* Find(const std::string& name) const;
};

// Reads a layout from JSON text. A text that is not a JSON object, an unknown or mistyped field, an
// unknown colour, component, anchor or face, a repeated name, a parent that is not an earlier
// widget or an entry target that names no widget is refused with std::invalid_argument naming the
// source and the field.
ScreenLayout ReadScreenLayout(const std::string& layoutJson, const std::string& source);
// The same from the shipped file assets/screens/<screen>.json; its absence is refused the same way,
// and so is a file that describes another screen.
ScreenLayout LoadScreenLayout(const std::string& screen);

}  // namespace Zephyrcraft
