#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/ui/ui_painter.hpp"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;

// One frame's placement of every active interface element: walks each root canvas's tree in
// sibling order, turns anchors, pivots, anchored positions, sizes and local scales into screen
// rectangles turned about their pivots, combines group opacity and pointer blocking, applies masks, and collects what draws
// into runs, one per canvas that sorts on its own. Runs are then ordered by sorting order.
class UiLayout {
public:
    // An element that draws (or catches the pointer), as placed this frame.
    struct Item {
        Graphic* graphic = nullptr;
        Rect screen{};
        Vector2 size{0.0f};
        Vector2 scale{1.0f};
        Rect clip{};
        float alpha = 1.0f;
        bool clipped = false;
        bool raycast = false;
        // The element's turn about its pivot (screen is its unturned rectangle).
        UiRotation rotation{};
    };
    // The elements of one sorting canvas, back to front.
    struct Run {
        int sortingOrder = 0;
        std::vector<Item> items;
    };

    // Lays out the trees of the given canvases (the root ones among them) for a screen of that size.
    void Build(const std::vector<Canvas*>& canvases, Vector2 screenPixels);
    // The runs in drawing order, back to front.
    const std::vector<const Run*>& runs() const { return order_; }
    // The front-most element under a screen point that catches the pointer, or null.
    Graphic* Raycast(Vector2 point) const;
    // How many elements the latest layout placed.
    std::size_t elementCount() const { return elements_; }

private:
    // What a parent hands down to its children.
    struct Node {
        Vector2 pivotPx{0.0f};
        Vector2 scale{1.0f};
        Vector2 size{0.0f};
        Vector2 pivot{0.5f};
        float alpha = 1.0f;
        bool blocks = true;
        bool clipped = false;
        Rect clip{};
        // The turn of the element on screen, summed down the hierarchy.
        float cos = 1.0f;
        float sin = 0.0f;
    };

    std::size_t NewRun(int sortingOrder);
    // Applies an element's own parts (canvas, group, mask, graphic) to its node; false when a
    // disabled canvas hides its subtree.
    bool Visit(RectTransform& rect, Node& node, std::size_t& run, bool root);
    void Walk(GameObject& object, const Node& parent, std::size_t run);

    std::vector<Run> runs_;
    std::size_t runCount_ = 0;
    std::vector<const Run*> order_;
    std::vector<Canvas*> roots_;
    // Whether this build passes over subtrees hidden by their groups.
    bool skipHidden_ = false;
    // The roots' hierarchy paths, for ordering them; kept between frames with their room.
    std::vector<std::pair<std::vector<int>, Canvas*>> rootKeys_;
    std::size_t elements_ = 0;
};

}  // namespace engine
