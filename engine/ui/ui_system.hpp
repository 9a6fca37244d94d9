#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world_extension.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "engine/ui/glyph_cache.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_layout.hpp"

namespace engine {

class Canvas;
class Graphic;
class Selectable;
class World;

// The world's interface: each frame, in FramePhase::InterfaceKeys (after late updates, before
// drawing), it lays out every canvas, routes the primary pointer to the front-most element under
// it (press, release, click on release over the same control), hands the frame's typed text
// (Input::inputString) to the focused input field, reports the back key, and builds the one draw
// list the renderer draws over the 3D view, every element sampling one shared atlas so that
// neighbours merge into few batches. When the world has a Renderer3D the list and atlas are handed
// to it each frame; without one (headless) the list is only built. The layout passes over the
// subtrees a group makes transparent and lets the pointer through (closed screens), unless some
// group ignores its parents. Scripted play finds and presses controls through ControlAt,
// IsClickable and controls(). Made by the first canvas or control that is enabled.
class UiSystem : public WorldExtension {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The interface of the latest frame, back to front.
    // Painted for a renderer with a context in every frame; without one (headless) only when asked
    // for here, since nobody would draw it.
    const UiDrawList& DrawList();
    // The shared atlas the draw list samples as UiDrawList::kAtlasTexture.
    const UiAtlasImage& Atlas() const { return atlas_.image(); }
    // The atlas itself, to add pictures that images name as their sprite.
    UiAtlas& atlas() { return atlas_; }
    // The glyphs texts draw with.
    GlyphCache& glyphs() { return glyphs_; }
    // The latest layout: runs of placed elements in drawing order. Its element pointers are valid
    // until the next destruction of an element (Raycast is the safe way to ask between frames).
    const UiLayout& layout() const { return layout_; }

    // Queues typed text (UTF-8) for the next frame, as the window's text input does through
    // Input::QueueText; text typed while no field is focused is dropped.
    void QueueText(std::string_view utf8);
    // Whether an input field is being edited (so the backend can show a keyboard or start text input).
    bool WantsTextInput() const;

    // Raised once for each press of the back key (Escape; the system back button on a phone).
    Event<> backPressed;
    // Raised on a frame where some other key or a pointer button went down.
    Event<> keyPressed;

    // The front-most element under a screen point that catches the pointer, or null; as of the
    // latest layout, laid out again first when an element was destroyed since.
    Graphic* Raycast(Vector2 screenPoint);
    // The control a press at a screen point would reach (the nearest enabled control at or above
    // the front-most element there), or null; as of the latest layout, as Raycast. A point outside
    // the screen reaches nothing.
    Selectable* ControlAt(Vector2 screenPoint);
    // The enabled controls, in the order they were enabled.
    const std::vector<Selectable*>& controls() const { return controls_; }
    // Whether a press and release at the control's centre would click it now: it is enabled, on an
    // active object, interactable and the control a press there reaches (nothing covers it, and its
    // centre is inside the window).
    bool IsClickable(Selectable& control);
    // Whether the pointer was over an element that catches it this frame.
    bool IsPointerOverInterface() const { return pointerOverInterface_; }
    // The control under the pointer, the one pressed, the one focused (null when none).
    Selectable* hovered() const { return hovered_.Get(); }
    Selectable* pressed() const { return pressed_.Get(); }
    Selectable* selected() const { return selected_.Get(); }
    // Moves the focus (null clears it); the old control hears OnDeselect, the new one OnSelect.
    void Select(Selectable* control);

    // The interface work of one frame; the frame loop calls it.
    void Update();

private:
    friend class Canvas;
    friend class Graphic;
    friend class Selectable;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddSelectable(Selectable& control);
    void RemoveSelectable(Selectable& control);

    Vector2 ScreenSize() const;
    void RefreshControls();
    bool RoutePointer();
    bool RouteTyping();
    bool RouteKeys();
    void Paint();

    World& world_;
    std::uint64_t systemId_ = 0;
    UiAtlas atlas_;
    GlyphCache glyphs_{atlas_};
    UiLayout layout_;
    UiDrawList drawList_;
    // The layout changed since the draw list was last painted.
    bool drawListStale_ = true;
    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> controls_;
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
    Ref<Selectable> selected_;
    bool pointerOverInterface_ = false;
    // An element of the latest layout was destroyed: the layout holds a pointer to it.
    bool layoutStale_ = false;
};

}  // namespace engine
