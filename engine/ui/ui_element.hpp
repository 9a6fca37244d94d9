#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_anchor.hpp"

namespace engine {

class Component;
class Font;
class GameObject;
class RectTransform;
class Text;
class World;

// The interface kit every layer above builds with: elements, stretched elements, panels and texts
// over looks each caller keeps (its own looks, never its own builders), and the one input driver
// that presses a control, used by the script runner, the demos and the test fixtures (a caller may
// run its own frames between the down and the up).
//
// An interface element: a new object under parent with a rectangle transform of that size at that
// anchored position (from the parent's centre, in reference units).
RectTransform& CreateUiElement(World& world, std::string name, GameObject& parent, Vector2 position, Vector2 size);
// An element that covers its parent exactly (anchors at the parent's corners, no extra size).
RectTransform& CreateStretchedUiElement(World& world, std::string name, GameObject& parent);

// The look of a panel: a vertical gradient, rounded corners, a border inside the edge and a drop
// shadow (a clear colour draws none, as does a border of width 0).
struct PanelLook {
    Color top = Color::White();
    Color bottom = Color::White();
    float radius = 0.0f;
    float border = 0.0f;
    Color edge = Color::Black();
    Image::Shadow shadow{};
    // Whether the panel takes the pointer (a button's face does; a backdrop does not).
    bool catchesPointer = true;
};
// Paints a panel on an element.
Image& AddPanel(GameObject& object, const PanelLook& look);

// The look of a text; a null face uses the interface's default faces (bold by the flag). A width
// of 0 draws no outline, a clear shadow colour no shadow. Texts never take the pointer.
struct TextLook {
    int size = 40;
    Color color = Color::White();
    std::shared_ptr<const Font> font;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    float outline = 0.0f;
    Color outlineColor = Color::Black();
    Vector2 shadowOffset{0.0f};
    Color shadowColor = Color::Clear();
};
// Writes a text on an element.
Text& AddText(GameObject& object, std::string text, const TextLook& look);

// The centre of a control on screen (pixels from the bottom-left) as of the latest layout; none
// when its object has no rectangle transform.
std::optional<Vector2> ScreenCentreOf(const Component& control);
// A tap as a finger makes it: the pointer moves to the point and goes down, a frame runs, it comes
// up and a frame runs. `frame` runs one frame; without it the world steps.
void TapAt(World& world, Vector2 at, const std::function<void()>& frame = {});
// A tap at a control's centre; false, and nothing pressed, when it has no rectangle transform.
bool TapCentreOf(World& world, const Component& control, const std::function<void()>& frame = {});

}  // namespace engine
