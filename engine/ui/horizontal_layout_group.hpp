#pragma once

#include "engine/ui/layout_group.hpp"

namespace engine {

// Places children in a row (or, as VerticalLayoutGroup, a column) in sibling order, spacing units
// apart. With childControlWidth / childControlHeight the group sizes the children too: along the
// row they share the space left after spacing equally, across it they fill it.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void spacing(float value) { spacing_ = value; }
    bool childControlWidth() const { return controlWidth_; }
    void childControlWidth(bool value) { controlWidth_ = value; }
    bool childControlHeight() const { return controlHeight_; }
    void childControlHeight(bool value) { controlHeight_ = value; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void Place(const std::vector<Vector2>& sizes, Vector2 inner, std::vector<Vector2>& corners,
               std::vector<Vector2>& placedSizes) const override;
    Vector2 ContentSize(const std::vector<Vector2>& sizes) const override;

private:
    bool vertical_;
    float spacing_ = 0.0f;
    bool controlWidth_ = false;
    bool controlHeight_ = false;
};

// Children side by side, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace engine
