#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/text_anchor.hpp"

namespace engine {

class RectTransform;

// Space kept free inside an element's edges, in reference units.
struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// Base of the components that place an element's active children for it (in a row, a column or a
// grid): padding inside its edges, spacing between children, and where the block of children sits
// when it is smaller than the element. The interface lays the children out each frame, just before
// it places them, so that children added, removed or resized are arranged in the same frame. A
// placed child's anchors are set to its parent's lower-left corner; its pivot is kept.
class LayoutGroup : public Component {
public:
    const RectOffset& padding() const { return padding_; }
    void padding(const RectOffset& value) { padding_ = value; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void childAlignment(TextAnchor value) { childAlignment_ = value; }

    // Places the children inside a rectangle of that size (the element's own, in units).
    void Arrange(RectTransform& self, Vector2 size);
    // The size the children need, padding included (what a content-size fitter gives the element).
    Vector2 PreferredSize(RectTransform& self);

protected:
    void Awake() override;
    void OnDestroy() override;

    // Each child's lower-left corner and size, from the children's sizes and the space inside the padding.
    virtual void Place(const std::vector<Vector2>& sizes, Vector2 inner, std::vector<Vector2>& corners,
                       std::vector<Vector2>& placedSizes) const = 0;
    // The block the children fill, without padding.
    virtual Vector2 ContentSize(const std::vector<Vector2>& sizes) const = 0;

    // Where the alignment puts a smaller thing in a larger space: 0 left, 0.5 centre, 1 right; 0
    // bottom, 0.5 middle, 1 top.
    float ColumnFactor() const { return static_cast<float>(static_cast<int>(childAlignment_) % 3) * 0.5f; }
    float RowFactor() const { return 1.0f - static_cast<float>(static_cast<int>(childAlignment_) / 3) * 0.5f; }
    // Where a block of that size starts inside the available space, by the child alignment.
    Vector2 AlignedStart(Vector2 block, Vector2 inner) const;

private:
    // The active children with a rectangle, and the size each asks for.
    void Collect(RectTransform& self);

    RectOffset padding_{};
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> children_;
    std::vector<Vector2> sizes_;
    std::vector<Vector2> corners_;
    std::vector<Vector2> placedSizes_;
};

// The size an element asks of a layout group: its fitted size when it fits its content, else its
// own size.
Vector2 LayoutSizeOf(RectTransform& element);

}  // namespace engine
