/*
 * Gives accessor objects one shared name, built on first use.
 */
#include "engine/tween/tween_accessor.hpp"

namespace engine {

const std::string& TweenAccessor::Name() const {
    static const std::string name = "TweenAccessor";
    return name;
}

}  // namespace engine
