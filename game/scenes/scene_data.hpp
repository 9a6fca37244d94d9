#pragma once

#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/world/outfit_textures.hpp"

namespace Zephyrcraft {

// A camera's place: position, Euler angles in degrees, vertical field of view.
struct CameraPlacement {
    engine::Vector3 position{0.0f};
    engine::Vector3 eulerAngles{0.0f};
    float fieldOfView = 60.0f;
};

// One background segment of the environment loop: its length along the track and how many of
// each prop it scatters beside the track.
struct SegmentData {
    std::string name;
    float length = 0.0f;
    int trees = 0;
    int firs = 0;
    int rocks = 0;
    int daisies = 0;
    int clouds = 0;
    // Clouds high up, where long flights pass (from 90 to 480 above the ground).
    int highClouds = 0;
};

// A floating island: its segment and its place along the track in the first lap.
struct IslandData {
    int segment = 0;
    engine::Vector3 position{0.0f};
    float scale = 1.0f;
};

// What the designer sets in assets/Gameplay.json (the resource "Gameplay"), without compiling.
struct GameplaySceneData {
    // Entry k: the distance a run must pass to unlock item k + 1 (18 gears, 9 jetpacks).
    std::vector<float> gearMilestones;
    std::vector<float> jetpackMilestones;

    std::vector<SegmentData> segments;
    std::vector<float> instantiateDistance;
    float gameRorationValue = 0.0f;
    std::vector<IslandData> islands;

    // The ramp: its middle and its size (width, height, length); the character's place on its
    // platform, the hop point, the launch start marker and the launch target's z.
    engine::Vector3 rampPosition{0.0f};
    engine::Vector3 rampSize{1.0f};
    engine::Vector3 characterPosition{0.0f};
    engine::Vector3 startPos{0.0f};
    engine::Vector3 startMarker{0.0f};
    float targetZ = 0.0f;

    // The ground: its top, width, where it begins and its least length; markers every markerSpacing.
    float groundTop = 0.0f;
    float groundWidth = 0.0f;
    float groundStartZ = 0.0f;
    float groundLength = 0.0f;
    float markerSpacing = 50.0f;

    // The menu's view and the end of the intro move (where the follow camera takes over).
    CameraPlacement menuCamera;
    CameraPlacement runCamera;

    // Gears in order over the three garment models, and the jetpacks.
    std::vector<GarmentScheme> tShirts, hoodies, sweaters;
    std::vector<JetpackScheme> jetpacks;
};

// Reads the scene data from JSON text. A text that is not a JSON object, or a field that is
// missing, of the wrong kind or out of its range, is refused with std::invalid_argument naming the
// source and the field ("Gameplay.json: gearMilestones[3]: ...").
GameplaySceneData ReadGameplaySceneData(const std::string& json, const std::string& source);
// The same from the shipped resource; its absence is refused the same way.
GameplaySceneData ReadGameplaySceneData();

// The tuned numbers that decide how far the upgrades reach.
struct ReachTuning {
    float angleStep = 0.0f;  // degrees of launch angle per ramp upgrade
    float fuelStep = 0.0f;   // seconds of fuel per boost upgrade
    // The world's gravity, which the launch reads too.
    float gravityY = engine::PhysicsWorld::kDefaultGravityY;
};

// The farthest z any run can end at: every ramp/boost split of the upgrades at their limit, the
// best launch (the launch's own velocity under the tuning's gravity), the jetpack held from the launch until the fuel is spent, and the slide-out.
float LongestRun(const GameplaySceneData& data, const ReachTuning& tuning);

}  // namespace Zephyrcraft
