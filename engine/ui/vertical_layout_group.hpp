#pragma once

#include "engine/ui/horizontal_layout_group.hpp"

namespace engine {

// Children one under another, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace engine
