#pragma once

#include <string>

namespace engine {

// The kinds of animator parameter: a trigger stays set until a transition consumes it or it is
// reset; a boolean holds its value.
enum class AnimatorParameterType { Trigger, Bool };

// One named parameter of an animator.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool value = false;
};

}  // namespace engine
