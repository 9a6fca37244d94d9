/*
 * Places children one after another along one axis and aligns them across it, using index 0 for x
 * and 1 for y so that the same steps serve rows and columns.
 */
#include "engine/ui/horizontal_layout_group.hpp"

#include <algorithm>

namespace engine {

void HorizontalOrVerticalLayoutGroup::Place(const std::vector<Vector2>& sizes, Vector2 inner,
                                            std::vector<Vector2>& corners, std::vector<Vector2>& placed) const {
    const int along = vertical_ ? 1 : 0, across = vertical_ ? 0 : 1;
    const bool controlAlong = vertical_ ? controlHeight_ : controlWidth_;
    const bool controlAcross = vertical_ ? controlWidth_ : controlHeight_;
    const auto count = static_cast<float>(sizes.size());
    // Three children in 320 with spacing 10 get (320 - 20) / 3 = 100 each.
    const float share = (inner[along] - spacing_ * (count - 1.0f)) / count;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (controlAlong) placed[i][along] = std::max(share, 0.0f);
        if (controlAcross) placed[i][across] = std::max(inner[across], 0.0f);
    }
    // Measured after the controlled sizes are written, so that alignment uses the final ones;
    // uncontrolled axes keep what the caller put in placed.
    const Vector2 block = ContentSize(placed);
    const Vector2 start = AlignedStart(block, inner);
    // Rows run left to right; columns top to bottom.
    float cursor = vertical_ ? start.y + block.y : start.x;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Vector2 corner;
        if (vertical_) {
            // A corner is the child's lower left, so the cursor drops by the height before it is
            // recorded and by the spacing after.
            cursor -= placed[i].y;
            corner.y = cursor;
            cursor -= spacing_;
            corner.x = start.x + (block.x - placed[i].x) * ColumnFactor();
        } else {
            corner.x = cursor;
            cursor += placed[i].x + spacing_;
            corner.y = start.y + (block.y - placed[i].y) * RowFactor();
        }
        corners[i] = corner;
    }
}

Vector2 HorizontalOrVerticalLayoutGroup::ContentSize(const std::vector<Vector2>& sizes) const {
    // Returning here also keeps size() - 1 below from wrapping round.
    if (sizes.empty()) return Vector2(0.0f);
    const int along = vertical_ ? 1 : 0, across = vertical_ ? 0 : 1;
    Vector2 block(0.0f);
    for (const Vector2& s : sizes) {
        block[along] += s[along];
        block[across] = std::max(block[across], s[across]);
    }
    block[along] += spacing_ * static_cast<float>(sizes.size() - 1);
    return block;
}

}  // namespace engine
