#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/color.hpp"
#include "game/world/palette.hpp"

namespace engine {
class GameObject;
}

namespace Zephyrcraft {

// Colours of the character.
struct CharacterLook {
    engine::Color suit = Palette::Suit;
    engine::Color skin = Palette::Skin;
    engine::Color boots = Palette::Boots;
    engine::Color helmet = Palette::Helmet;
    engine::Color jetpack = Palette::Jetpack;
};

// The game's character: a rig of parts built from the mesh builders (a rounded torso with its
// jetpack, a head with a helmet and a face, arms, legs with boots; about 1.8 units tall, feet at
// y = 0, facing +z) with an animator whose states give it procedural poses: "Idle" (breathing),
// "Jump", "SlideInAir", "UseJetpack", "Grounded" and "Celebrate". Its parameters are the
// triggers "Idle", "Jump", "IsSlideInAir", "IsGrounded", "JetCollectedAfterGear" and the
// boolean "IsUseBoost".
class CharacterRig {
public:
    // Builds the parts under root and adds the animator to root; returns the animator.
    static engine::Animator& Build(engine::GameObject& root, const CharacterLook& look = {});
    // The names of the parts, as the poses address them.
    static constexpr const char* kParts[] = {"Torso", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight"};
};

}  // namespace Zephyrcraft
