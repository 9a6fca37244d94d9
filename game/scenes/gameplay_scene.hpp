#pragma once

#include "game/screens/game_settings.hpp"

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

// The game's settings (the ad key, the screens' addresses and the version tag) come from the
// caller, which read them once.
void BuildGameplayScene(engine::World& world, const GameSettings& settings);
// Registers the game scene under kGameplayScene, built with these settings at each load.
void RegisterGameplayScene(engine::SceneManager& scenes, GameSettings settings);

// Every designer file the game reads at start, read and checked before the first frame, so that a
// malformed one is refused rather than leaving a black window or a world without its menu: the
// settings (GameSettings.json, returned for the caller to hand on), the scene data (Gameplay.json)
// and every screen's layout with the widgets its view needs. Raises std::invalid_argument naming
// the file and the field (its JSON path, or the line of a syntax error).
GameSettings CheckGameplaySceneFiles();

}  // namespace Zephyrcraft
