/*
 * Waits kSplashSeconds after the component starts, then loads the scene named by kGameScene.
 */
#include "game/screens/ui_splash.hpp"

#include "engine/core/world.hpp"

namespace Zephyrcraft {

void UiSplash::Start() { Invoke("unloadSplash", kSplashSeconds, [this] { unloadSplash(); }); }

void UiSplash::unloadSplash() { world().scenes().LoadScene(kGameScene); }

}  // namespace Zephyrcraft
