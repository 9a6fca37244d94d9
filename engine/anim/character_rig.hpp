#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/color.hpp"

namespace engine {

class GameObject;

// Colours of a primitive character.
struct CharacterLook {
    Color suit{0.95f, 0.45f, 0.15f, 1.0f};
    Color skin{0.98f, 0.80f, 0.65f, 1.0f};
    Color boots{0.20f, 0.22f, 0.30f, 1.0f};
};

// A character built from primitives (torso, head, arms, legs as direct children of root) with an
// animator whose states give it procedural poses: "Idle" (breathing), "Jump", "SlideInAir",
// "UseJetpack", "Grounded" and "Celebrate". Its parameters are the triggers "Idle", "Jump",
// "IsSlideInAir", "IsGrounded", "JetCollectedAfterGear" and the boolean "IsUseBoost".
class CharacterRig {
public:
    // Builds the parts under root and adds the animator to root; returns the animator.
    static Animator& Build(GameObject& root, const CharacterLook& look = {});
    // The names of the parts, as the poses address them.
    static constexpr const char* kParts[] = {"Torso", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight"};
};

}  // namespace engine
