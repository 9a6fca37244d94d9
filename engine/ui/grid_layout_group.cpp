/*
 * Arranges children in equal cells by turning a width into a column count, sizing and aligning the
 * whole block, then deriving each child's cell from its index.
 */
#include "engine/ui/grid_layout_group.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

int GridLayoutGroup::ColumnsFor(std::size_t children, float innerWidth) const {
    if (children == 0) return 0;
    int columns = columns_;
    if (columns <= 0) {
        const float step = cellSize_.x + spacing_.x;
        // A row of n cells has n - 1 gaps, so one spacing is added to the width first: 320 with
        // cells of 100 and spacing 10 gives 330 / 110 = 3.
        columns = step > 0.0f ? static_cast<int>(std::floor((innerWidth + spacing_.x) / step)) : 1;
    }
    return std::clamp(columns, 1, static_cast<int>(children));
}

void GridLayoutGroup::Place(const std::vector<Vector2>& sizes, Vector2 inner, std::vector<Vector2>& corners,
                            std::vector<Vector2>& placed) const {
    // Must come before ContentSize, which reads this width when the column count is automatic.
    lastInnerWidth_ = inner.x;
    const int columns = ColumnsFor(sizes.size(), inner.x);
    for (Vector2& s : placed) s = cellSize_;
    const Vector2 block = ContentSize(sizes);
    const Vector2 start = AlignedStart(block, inner);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto column = static_cast<float>(static_cast<int>(i) % columns);
        const auto row = static_cast<float>(static_cast<int>(i) / columns);
        // y points up, so row 0 starts one cell height below the block's top.
        corners[i] = {start.x + column * (cellSize_.x + spacing_.x),
                      start.y + block.y - cellSize_.y - row * (cellSize_.y + spacing_.y)};
    }
}

Vector2 GridLayoutGroup::ContentSize(const std::vector<Vector2>& sizes) const {
    const int columns = ColumnsFor(sizes.size(), columns_ > 0 ? 0.0f : lastInnerWidth_);
    if (columns == 0) return Vector2(0.0f);
    const int rows = (static_cast<int>(sizes.size()) + columns - 1) / columns;
    return {static_cast<float>(columns) * cellSize_.x + static_cast<float>(columns - 1) * spacing_.x,
            static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y};
}

}  // namespace engine
