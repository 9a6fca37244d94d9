#pragma once

#include "engine/core/component.hpp"

namespace Lumenfox::Tweening {

// Type tests on components.
class CTweenAnimationExtensions {
public:
    // Whether t is of type T or of a type derived from it; false for none.
    template <class T>
    static bool IsSameOrSubclassOf(const engine::Component* t) {
        return dynamic_cast<const T*>(t) != nullptr;
    }
};

}  // namespace Lumenfox::Tweening
