#pragma once

namespace engine {
class SceneManager;
class World;
}  // namespace engine

namespace Zephyrcraft {

// The game scene, built from assets/Gameplay.json: the ramp with its "Finish" trigger, the launch
// markers, the ground tagged "Ground" (long enough for the longest run the upgrades allow) with a
// marker every 50 m, the environment loop of segments and islands, the gear and jetpack milestone
// markers, the best-score marker, the reveal box, the character dressed by the gear and jetpack
// controllers, the intro and follow cameras, the sound controller, the services, the canvas of
// screens, and the game manager holding every component. Malformed scene data is refused with
// std::invalid_argument naming the file and the field.
inline constexpr const char* kGameplayScene = "Gameplay";

void BuildGameplayScene(engine::World& world);
// Registers the game scene under kGameplayScene.
void RegisterGameplayScene(engine::SceneManager& scenes);

}  // namespace Zephyrcraft
