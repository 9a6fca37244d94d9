#pragma once

#include <string>

namespace engine {
class SceneManager;
class World;
}  // namespace engine

namespace Zephyrcraft {

// The app's first scene: the game's name over a full-screen backdrop and the version label; after
// a second it hands over to the game scene (UiSplash).
inline constexpr const char* kSplashScene = "Splash";

// Builds the splash scene into a world; the label shows the version with a_VersionTag.
void BuildSplashScene(engine::World& world, const std::string& a_VersionTag);
// Registers the splash scene under kSplashScene.
void RegisterSplashScene(engine::SceneManager& scenes, std::string a_VersionTag);

}  // namespace Zephyrcraft
