/*
 * Builds a character from six primitive meshes and wires up the animator that moves them. One
 * table gives each part's name, shape, rest placement and colour; Build turns it into child
 * objects, and the pose functions add their offsets to the same rest positions. The names tie it
 * together, since the animator finds the children by the bone names in each pose. Pose functions
 * depend only on the seconds spent in their state.
 */
#include "engine/anim/character_rig.hpp"

#include <cmath>

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {

// `colour` points to a member of CharacterLook, so the constant table can pick a colour from
// whichever look is passed to Build.
struct Part {
    const char* name;
    MeshShape shape;
    Vector3 position;
    Vector3 scale;
    Color CharacterLook::*colour;
};

// Rest placement, in the character's own space (about 1.8 units tall, feet at y = 0).
const Part kRig[] = {
    {"Torso", MeshShape::Capsule, {0.0f, 1.1f, 0.0f}, {0.55f, 0.6f, 0.35f}, &CharacterLook::suit},
    {"Head", MeshShape::Sphere, {0.0f, 1.62f, 0.0f}, {0.38f, 0.38f, 0.38f}, &CharacterLook::skin},
    {"ArmLeft", MeshShape::Capsule, {-0.38f, 1.15f, 0.0f}, {0.16f, 0.45f, 0.16f}, &CharacterLook::suit},
    {"ArmRight", MeshShape::Capsule, {0.38f, 1.15f, 0.0f}, {0.16f, 0.45f, 0.16f}, &CharacterLook::suit},
    {"LegLeft", MeshShape::Capsule, {-0.15f, 0.45f, 0.0f}, {0.2f, 0.5f, 0.2f}, &CharacterLook::boots},
    {"LegRight", MeshShape::Capsule, {0.15f, 0.45f, 0.0f}, {0.2f, 0.5f, 0.2f}, &CharacterLook::boots},
};

// Wrapping the name in a string_view compares characters rather than pointers. An unknown part
// gets the origin.
Vector3 RestPosition(const char* part) {
    for (const Part& p : kRig) {
        if (std::string_view(p.name) == part) return p.position;
    }
    return Vector3(0.0f);
}

// Poses hold full local positions, not offsets, because the animator assigns them directly. A head
// offset of -0.1 in y therefore gives 1.62 - 0.1 = 1.52.
BonePose At(const char* part, Vector3 euler, Vector3 offset = Vector3(0.0f)) {
    return {part, RestPosition(part) + offset, euler};
}

Pose Rest() {
    Pose pose;
    for (const Part& p : kRig) pose.bones.push_back({p.name, p.position, Vector3(0.0f)});
    return pose;
}

// Breathing runs at twice the rate of the sway, about 2.6 s against 5.2 s a cycle. The legs are
// listed though they do not move: outside a blend, a part left out would keep its last placement.
Pose Idle(float t) {
    float breath = 0.02f * std::sin(t * 2.4f);
    float sway = 4.0f * std::sin(t * 1.2f);
    return {{At("Torso", {0, 0, sway * 0.3f}, {0, breath, 0}), At("Head", {0, sway, 0}, {0, breath, 0}),
             At("ArmLeft", {0, 0, -6.0f - sway}), At("ArmRight", {0, 0, 6.0f + sway}), At("LegLeft", {0, 0, 0}),
             At("LegRight", {0, 0, 0})}};
}

// A held pose, so the time is ignored.
Pose Jump(float) {
    return {{At("Torso", {15, 0, 0}, {0, -0.1f, 0}), At("Head", {-10, 0, 0}, {0, -0.1f, 0.03f}),
             At("ArmLeft", {-150, 0, -20}, {0, 0.2f, 0}), At("ArmRight", {-150, 0, 20}, {0, 0.2f, 0}),
             At("LegLeft", {-35, 0, 0}, {0, 0.05f, 0.1f}), At("LegRight", {-35, 0, 0}, {0, 0.05f, 0.1f})}};
}

// Flutter is added on one side and subtracted on the other to keep the arms mirrored: at +6 they
// stand at -74 and 74 degrees.
Pose SlideInAir(float t) {
    float flutter = 6.0f * std::sin(t * 9.0f);
    return {{At("Torso", {40, 0, 0}), At("Head", {-25, 0, 0}, {0, -0.05f, 0.2f}),
             At("ArmLeft", {0, 0, -80 + flutter}), At("ArmRight", {0, 0, 80 - flutter}),
             At("LegLeft", {20, 0, 0}, {0, 0, -0.15f}), At("LegRight", {25, 0, 0}, {0, 0, -0.15f})}};
}

// The shake repeats about every 0.16 s and tilts the torso between 58 and 62 degrees.
Pose UseJetpack(float t) {
    float shake = 2.0f * std::sin(t * 40.0f);
    return {{At("Torso", {60 + shake, 0, 0}), At("Head", {-40, 0, 0}, {0, -0.1f, 0.3f}),
             At("ArmLeft", {60, 0, -15}), At("ArmRight", {60, 0, 15}), At("LegLeft", {70, 0, 0}, {0, 0.05f, -0.3f}),
             At("LegRight", {70, 0, 0}, {0, 0.05f, -0.3f})}};
}

// Torso, head and arms drop by the same 0.45 so the upper body stays together, while the legs drop
// 0.25 and swing forward.
Pose Grounded(float) {
    return {{At("Torso", {-20, 0, 0}, {0, -0.45f, 0}), At("Head", {10, 0, 0}, {0, -0.45f, -0.1f}),
             At("ArmLeft", {-30, 0, -30}, {0, -0.45f, 0}), At("ArmRight", {-30, 0, 30}, {0, -0.45f, 0}),
             At("LegLeft", {-85, 0, 0}, {0, -0.25f, 0.35f}), At("LegRight", {-85, 0, 0}, {0, -0.25f, 0.35f})}};
}

// The absolute value keeps the hop at or above rest height and doubles its rate, so each hop
// matches one full arm wave, about 0.79 s.
Pose Celebrate(float t) {
    float wave = 25.0f * std::sin(t * 8.0f);
    float hop = 0.08f * std::fabs(std::sin(t * 4.0f));
    return {{At("Torso", {0, 0, 0}, {0, hop, 0}), At("Head", {-10, 0, 0}, {0, hop, 0}),
             At("ArmLeft", {0, 0, -160 + wave}, {0, hop + 0.3f, 0}), At("ArmRight", {0, 0, 160 - wave}, {0, hop + 0.3f, 0}),
             At("LegLeft", {0, 0, -8}, {0, hop, 0}), At("LegRight", {0, 0, 8}, {0, hop, 0})}};
}

}  // namespace

Animator& CharacterRig::Build(GameObject& root, const CharacterLook& look) {
    World& world = root.world();
    for (const Part& p : kRig) {
        GameObject& part = world.CreateGameObject(p.name, &root);
        part.transform().localPosition(p.position);
        // Scale is set only here; the animator writes positions and angles and leaves it alone.
        part.transform().localScale(p.scale);
        auto& renderer = part.AddComponent<MeshRenderer>();
        renderer.shape(p.shape);
        renderer.material().color(look.*(p.colour));
    }

    // The animator sits on the root because bone names are looked up from its own transform, and
    // the parts are the root's children.
    Animator& animator = root.AddComponent<Animator>();
    animator.restPose(Rest());
    for (const char* trigger : {"Idle", "Jump", "IsSlideInAir", "IsGrounded", "JetCollectedAfterGear"})
        animator.AddParameter(trigger, AnimatorParameterType::Trigger);
    animator.AddParameter("IsUseBoost", AnimatorParameterType::Bool);

    // Idle must stay first, as the first state added is where the animator starts.
    animator.AddState("Idle", Idle);
    animator.AddState("Jump", Jump);
    animator.AddState("SlideInAir", SlideInAir);
    animator.AddState("UseJetpack", UseJetpack);
    animator.AddState("Grounded", Grounded);
    animator.AddState("Celebrate", Celebrate);

    // An empty source means any state, and order is priority: if Jump and IsGrounded are both set,
    // with no transition due from the current state itself, Jump fires this frame and Grounded the
    // next.
    animator.AddTransition({"", "Idle", {{"Idle"}}, 0.2f});
    animator.AddTransition({"", "Jump", {{"Jump"}}, 0.1f});
    animator.AddTransition({"", "SlideInAir", {{"IsSlideInAir"}}, 0.2f});
    animator.AddTransition({"", "Grounded", {{"IsGrounded"}}, 0.12f});
    animator.AddTransition({"", "Celebrate", {{"JetCollectedAfterGear"}}, 0.25f});
    // Boost matters only between these two states. If IsSlideInAir and IsUseBoost are set together
    // during Jump, the rig enters SlideInAir first and UseJetpack one frame later.
    animator.AddTransition({"SlideInAir", "UseJetpack", {{"IsUseBoost", true}}, 0.15f});
    animator.AddTransition({"UseJetpack", "SlideInAir", {{"IsUseBoost", false}}, 0.25f});
    return animator;
}

}  // namespace engine
