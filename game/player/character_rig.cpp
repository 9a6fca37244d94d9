/*
 * Builds the player's model out of six coloured meshes and gives it an animator whose states are
 * computed by functions instead of loaded clips. The rest table holds the pivots that both the rig
 * and the poses start from, so moving a pivot there moves it in the model and in every pose. Each
 * pose function turns a time into a complete set of six bone placements. Build joins the two
 * halves: meshes and rig first, then the animator with its parameters, states and transitions.
 */
#include "game/player/character_rig.hpp"

#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/rig.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"

namespace Zephyrcraft {

namespace {

using engine::BonePose;
using engine::Matrix4;
using engine::MeshBuilder;
using engine::Pose;
using engine::Vector3;

// Rest placement of each part's pivot, in the character's own space.
struct Rest {
    // The key that ties a mesh, its pivot and its poses together; the same spelling is used in
    // Build and in the pose functions.
    const char* name;
    Vector3 position;
};
constexpr Rest kRest[] = {
    {"Torso", {0.0f, 0.91f, 0.0f}},   {"Head", {0.0f, 1.32f, 0.0f}},    {"ArmLeft", {-0.36f, 1.2f, 0.0f}},
    {"ArmRight", {0.36f, 1.2f, 0.0f}}, {"LegLeft", {-0.14f, 0.61f, 0.0f}}, {"LegRight", {0.14f, 0.61f, 0.0f}},
};

Vector3 RestPosition(std::string_view part) {
    for (const Rest& r : kRest) {
        if (part == r.name) return r.position;
    }
    // An unknown name raises no error: a misspelt part ends up at the character's origin.
    return Vector3(0.0f);
}

Matrix4 At(Vector3 position, Vector3 scale = Vector3(1.0f)) {
    // The scale acts first, about the mesh's own centre, and the move second. An eye of radius
    // 0.045 scaled by 1.3 in y becomes 0.0585 high from its centre, which stays at 0.24.
    return glm::scale(glm::translate(Matrix4(1.0f), position), scale);
}

Matrix4 Turned(Vector3 position, float degrees, Vector3 axis) {
    // The mesh turns about its own origin and is then moved, so the angle does not affect where it
    // lands.
    return glm::rotate(glm::translate(Matrix4(1.0f), position), glm::radians(degrees), axis);
}

std::shared_ptr<const engine::Mesh> Share(engine::Mesh mesh) { return std::make_shared<const engine::Mesh>(std::move(mesh)); }

// The torso (its pivot at the hips' top) with a belt and the jetpack on its back.
engine::Mesh Torso(const CharacterLook& look) {
    const engine::Mesh body = MeshBuilder::RoundedBox({0.52f, 0.58f, 0.36f}, 0.15f, 3);
    // Slightly wider and deeper than the body (0.55 against 0.52, 0.39 against 0.36), so the belt
    // stands out from the suit.
    const engine::Mesh belt = MeshBuilder::RoundedBox({0.55f, 0.08f, 0.39f}, 0.04f, 2);
    const engine::Mesh tank = MeshBuilder::Capsule(0.11f, 0.5f, 12, 3);
    const engine::Mesh nozzle = MeshBuilder::Cone(0.09f, 0.14f, 12);
    const engine::Mesh strap = MeshBuilder::RoundedBox({0.30f, 0.34f, 0.08f}, 0.03f, 1);
    // The outline extends towards +x. The left fin is given a half turn about y to point the other
    // way: from -0.22 it reaches -0.36, as the right one reaches 0.36.
    const engine::Mesh fin = MeshBuilder::Extrude({{0.0f, 0.0f}, {0.14f, -0.05f}, {0.14f, 0.16f}, {0.0f, 0.24f}}, 0.03f);
    std::vector<MeshBuilder::Part> parts = {
        {&body, At({0.0f, 0.10f, 0.0f}), look.suit},
        {&belt, At({0.0f, -0.14f, 0.0f}), look.helmet},
        {&strap, At({0.0f, 0.12f, -0.20f}), look.jetpack},
        {&tank, At({-0.12f, 0.14f, -0.30f}), look.jetpack},
        {&tank, At({0.12f, 0.14f, -0.30f}), look.jetpack},
        {&nozzle, Turned({-0.12f, -0.17f, -0.30f}, 180.0f, {1, 0, 0}), Palette::Outline},
        {&nozzle, Turned({0.12f, -0.17f, -0.30f}, 180.0f, {1, 0, 0}), Palette::Outline},
        {&fin, Turned({-0.22f, 0.0f, -0.30f}, 180.0f, {0, 1, 0}), look.helmet},
        {&fin, Turned({0.22f, 0.0f, -0.30f}, 0.0f, {0, 1, 0}), look.helmet},
    };
    // The parts hold pointers to the meshes above, which therefore have to be named locals that
    // live until the merge is done.
    return MeshBuilder::Merge(parts);
}

// The head (pivot at the neck) with a helmet, a visor band, eyes and cheeks.
engine::Mesh Head(const CharacterLook& look) {
    const engine::Mesh skull = MeshBuilder::Sphere(0.25f, 20, 14);
    // The profile runs from the axis out to the rim and back to the axis at the top. Its 0.27 rim
    // clears the 0.25 skull, and its top, at 0.25 + 0.26 = 0.51, sits inside the knob placed at
    // 0.52.
    const engine::Mesh helmet = MeshBuilder::Lathe({{0.0f, 0.0f}, {0.27f, 0.0f}, {0.27f, 0.05f}, {0.22f, 0.17f}, {0.12f, 0.24f}, {0.0f, 0.26f}}, 20, true);
    const engine::Mesh eye = MeshBuilder::Sphere(0.045f, 10, 6);
    const engine::Mesh cheek = MeshBuilder::Sphere(0.04f, 8, 5);
    const engine::Mesh knob = MeshBuilder::Sphere(0.06f, 10, 6);
    std::vector<MeshBuilder::Part> parts = {
        {&skull, At({0.0f, 0.22f, 0.0f}), look.skin},
        {&helmet, At({0.0f, 0.25f, -0.01f}), look.helmet},
        {&knob, At({0.0f, 0.52f, -0.01f}), Palette::Coin},
        {&eye, At({-0.09f, 0.24f, 0.22f}, {1.0f, 1.3f, 0.6f}), Palette::Outline},
        {&eye, At({0.09f, 0.24f, 0.22f}, {1.0f, 1.3f, 0.6f}), Palette::Outline},
        {&cheek, At({-0.15f, 0.16f, 0.18f}, {1.0f, 0.7f, 0.5f}), Palette::Pink},
        {&cheek, At({0.15f, 0.16f, 0.18f}, {1.0f, 0.7f, 0.5f}), Palette::Pink},
    };
    return MeshBuilder::Merge(parts);
}

// An arm hanging from its shoulder pivot, with a hand.
engine::Mesh Arm(const CharacterLook& look) {
    // Nothing here differs between left and right, so one mesh serves both arms.
    const engine::Mesh sleeve = MeshBuilder::Capsule(0.08f, 0.42f, 12, 3);
    const engine::Mesh hand = MeshBuilder::Sphere(0.085f, 12, 8);
    return MeshBuilder::Merge({{&sleeve, At({0.0f, -0.19f, 0.0f}), look.suit}, {&hand, At({0.0f, -0.42f, 0.0f}), look.skin}});
}

// A leg hanging from its hip pivot, with a boot pointing forward.
engine::Mesh Leg(const CharacterLook& look) {
    const engine::Mesh thigh = MeshBuilder::Capsule(0.095f, 0.45f, 12, 3);
    // The boot's centre is 0.54 below a hip at 0.61, which is 0.07 above the ground, half the
    // boot's height: the sole rests at y = 0. Changing the leg's length means changing the hip's
    // rest height too.
    const engine::Mesh boot = MeshBuilder::RoundedBox({0.18f, 0.14f, 0.28f}, 0.06f, 2);
    return MeshBuilder::Merge({{&thigh, At({0.0f, -0.21f, 0.0f}), look.suit}, {&boot, At({0.0f, -0.54f, 0.04f}), look.boots}});
}

// The offset is added to the part's rest position, so a pose states just how far a part strays
// from rest.
BonePose Posed(const char* part, Vector3 euler, Vector3 offset = Vector3(0.0f)) { return {part, RestPosition(part) + offset, euler}; }

void Idle(float t, Pose& out) {
    // The breath runs at twice the rate of the sway, so the whole pose repeats every 2 pi / 1.2,
    // about 5.24 units of t.
    float breath = 0.02f * std::sin(t * 2.4f);
    float sway = 4.0f * std::sin(t * 1.2f);
    out.bones.assign({Posed("Torso", {0, 0, sway * 0.3f}, {0, breath, 0}), Posed("Head", {0, sway, 0}, {0, breath, 0}),
             Posed("ArmLeft", {0, 0, -6.0f - sway}), Posed("ArmRight", {0, 0, 6.0f + sway}), Posed("LegLeft", {0, 0, 0}),
             Posed("LegRight", {0, 0, 0})});
}

// A still pose: the time is ignored.
void Jump(float, Pose& out) {
    out.bones.assign({Posed("Torso", {15, 0, 0}, {0, -0.1f, 0}), Posed("Head", {-10, 0, 0}, {0, -0.1f, 0.03f}),
             Posed("ArmLeft", {-150, 0, -20}, {0, 0.05f, 0}), Posed("ArmRight", {-150, 0, 20}, {0, 0.05f, 0}),
             Posed("LegLeft", {-35, 0, 0}, {0, 0.05f, 0.1f}), Posed("LegRight", {-35, 0, 0}, {0, 0.05f, 0.1f})});
}

void SlideInAir(float t, Pose& out) {
    float flutter = 6.0f * std::sin(t * 9.0f);
    // The flutter has opposite signs on the two sides, so the arms rise and fall together: at its
    // peak of 6 they stand at -74 and 74, at its lowest at -86 and 86.
    out.bones.assign({Posed("Torso", {40, 0, 0}), Posed("Head", {-25, 0, 0}, {0, -0.05f, 0.2f}),
             Posed("ArmLeft", {0, 0, -80 + flutter}), Posed("ArmRight", {0, 0, 80 - flutter}),
             Posed("LegLeft", {20, 0, 0}, {0, 0, -0.15f}), Posed("LegRight", {25, 0, 0}, {0, 0, -0.15f})});
}

void UseJetpack(float t, Pose& out) {
    float shake = 2.0f * std::sin(t * 40.0f);
    // Parts are placed in the character's space, so the torso's lean does not carry the others
    // along. The head is moved 0.3 forward and the legs 0.3 back by hand to stay joined to it; a
    // different lean needs different offsets.
    out.bones.assign({Posed("Torso", {60 + shake, 0, 0}), Posed("Head", {-40, 0, 0}, {0, -0.1f, 0.3f}),
             Posed("ArmLeft", {60, 0, -15}), Posed("ArmRight", {60, 0, 15}), Posed("LegLeft", {70, 0, 0}, {0, 0.05f, -0.3f}),
             Posed("LegRight", {70, 0, 0}, {0, 0.05f, -0.3f})});
}

void Grounded(float, Pose& out) {
    // Sitting: the torso drops 0.45 and leans back, while the legs turn almost level in front,
    // their hips lowered from 0.61 to 0.36.
    out.bones.assign({Posed("Torso", {-20, 0, 0}, {0, -0.45f, 0}), Posed("Head", {10, 0, 0}, {0, -0.45f, -0.1f}),
             Posed("ArmLeft", {-30, 0, -30}, {0, -0.45f, 0}), Posed("ArmRight", {-30, 0, 30}, {0, -0.45f, 0}),
             Posed("LegLeft", {-85, 0, 0}, {0, -0.25f, 0.35f}), Posed("LegRight", {-85, 0, 0}, {0, -0.25f, 0.35f})});
}

void Celebrate(float t, Pose& out) {
    float wave = 25.0f * std::sin(t * 8.0f);
    // The absolute value keeps the hop between 0 and 0.08, so the feet do not sink below their
    // rest height. It also halves the period, giving one hop for each wave of the arms. Every part
    // gets the same hop, or the body would come apart.
    float hop = 0.08f * std::fabs(std::sin(t * 4.0f));
    out.bones.assign({Posed("Torso", {0, 0, 0}, {0, hop, 0}), Posed("Head", {-10, 0, 0}, {0, hop, 0}),
             Posed("ArmLeft", {0, 0, -160 + wave}, {0, hop, 0}), Posed("ArmRight", {0, 0, 160 - wave}, {0, hop, 0}),
             Posed("LegLeft", {0, 0, -8}, {0, hop, 0}), Posed("LegRight", {0, 0, 8}, {0, hop, 0})});
}

}  // namespace

engine::Animator& CharacterRig::Build(engine::GameObject& root, const CharacterLook& look) {
    // Built once and shared by the left and right parts.
    auto arm = Share(Arm(look));
    auto leg = Share(Leg(look));
    const std::vector<engine::RigPart> parts = {
        {"Torso", Share(Torso(look)), RestPosition("Torso")},  {"Head", Share(Head(look)), RestPosition("Head")},
        {"ArmLeft", arm, RestPosition("ArmLeft")},             {"ArmRight", arm, RestPosition("ArmRight")},
        {"LegLeft", leg, RestPosition("LegLeft")},             {"LegRight", leg, RestPosition("LegRight")},
    };
    // One soft material for every part: the meshes carry the colours, a rim light lifts the outline.
    auto material = std::make_shared<engine::Material>();
    material->name("Character");
    material->rimStrength(0.35f);
    material->rimPower(2.5f);
    // The rig comes before the animator, which is given the rest pose that it returns.
    const Pose rest = engine::Rig::Build(root, parts, material);

    engine::Animator& animator = root.AddComponent<engine::Animator>();
    animator.restPose(rest);
    // CharacterAnimator sets triggers by these names. Its default triggerList holds the first
    // four, so a trigger added here has to be considered there as well.
    for (const char* trigger : {"Idle", "Jump", "IsSlideInAir", "IsGrounded", "JetCollectedAfterGear"})
        animator.AddParameter(trigger, engine::AnimatorParameterType::Trigger);
    // A boolean rather than a trigger, because the transitions below react to both of its values.
    animator.AddParameter("IsUseBoost", engine::AnimatorParameterType::Bool);

    animator.AddState("Idle", Idle);
    animator.AddState("Jump", Jump);
    animator.AddState("SlideInAir", SlideInAir);
    animator.AddState("UseJetpack", UseJetpack);
    animator.AddState("Grounded", Grounded);
    animator.AddState("Celebrate", Celebrate);

    // These five name no source state, so their triggers are not tied to the state the character
    // is in.
    animator.AddTransition({"", "Idle", {{"Idle"}}, 0.2f});
    animator.AddTransition({"", "Jump", {{"Jump"}}, 0.1f});
    animator.AddTransition({"", "SlideInAir", {{"IsSlideInAir"}}, 0.2f});
    animator.AddTransition({"", "Grounded", {{"IsGrounded"}}, 0.12f});
    animator.AddTransition({"", "Celebrate", {{"JetCollectedAfterGear"}}, 0.25f});
    // The jetpack pose is entered from SlideInAir alone. A boost switched on during Jump shows
    // once the slide state is reached, if the flag is still true then.
    animator.AddTransition({"SlideInAir", "UseJetpack", {{"IsUseBoost", true}}, 0.15f});
    animator.AddTransition({"UseJetpack", "SlideInAir", {{"IsUseBoost", false}}, 0.25f});
    return animator;
}

}  // namespace Zephyrcraft
