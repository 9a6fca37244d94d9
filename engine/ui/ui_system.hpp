#pragma once

#include <cstdint>
#include <span>
#include <string>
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
// it (press, release, click on release over the same control), hands typed text to the focused
// input field, reports the back key, and builds the one draw list the renderer draws over the 3D
// view, every element sampling one shared atlas so that neighbours merge into few batches.
// Made by the first canvas that wakes; the renderer finds it with World::FindExtension.
class UiSystem : public WorldExtension {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The interface of the latest frame, back to front.
    const UiDrawList& DrawList() const { return drawList_; }
    // The shared atlas the draw list samples as UiDrawList::kAtlasTexture.
    const UiAtlasImage& Atlas() const { return atlas_.image(); }
    // The atlas itself, to add pictures that images name as their sprite.
    UiAtlas& atlas() { return atlas_; }
    // The glyphs texts draw with.
    GlyphCache& glyphs() { return glyphs_; }
    // The latest layout: runs of placed elements in drawing order.
    const UiLayout& layout() const { return layout_; }

    // Queues typed text (UTF-8) for the focused input field; the window backend calls it for each
    // text-input event. Text typed while no field is focused is dropped.
    void QueueText(std::string utf8);
    // Whether an input field is being edited (so the backend can show a keyboard or start text input).
    bool WantsTextInput() const;

    // Raised once for each press of the back key (Escape; the system back button on a phone).
    Event<> backPressed;
    // Raised on a frame where some other key or a pointer button went down.
    Event<> keyPressed;

    // The front-most element under a screen point that catches the pointer, or null.
    Graphic* Raycast(Vector2 screenPoint) const { return layout_.Raycast(screenPoint); }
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
    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> controls_;
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
    Ref<Selectable> selected_;
    std::string typed_;
    bool pointerOverInterface_ = false;
};

}  // namespace engine
