#pragma once

#include "engine/ui/layout_group.hpp"

namespace engine {

// Children in cells of one size, filling rows left to right from the top; a fixed number of
// columns, or as many as fit the width when it is 0.
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize() const { return cellSize_; }
    void cellSize(Vector2 value) { cellSize_ = value; }
    Vector2 spacing() const { return spacing_; }
    void spacing(Vector2 value) { spacing_ = value; }
    int columns() const { return columns_; }
    void columns(int value) { columns_ = value < 0 ? 0 : value; }

    // The number of columns for that many children in that inner width.
    int ColumnsFor(std::size_t children, float innerWidth) const;

protected:
    void Place(const std::vector<Vector2>& sizes, Vector2 inner, std::vector<Vector2>& corners,
               std::vector<Vector2>& placedSizes) const override;
    Vector2 ContentSize(const std::vector<Vector2>& sizes) const override;

private:
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f};
    int columns_ = 0;
    // The inner width of the latest arrangement, for the column count of the preferred size.
    mutable float lastInnerWidth_ = 0.0f;
};

}  // namespace engine
