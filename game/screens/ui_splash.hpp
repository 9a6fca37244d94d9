#pragma once

#include "engine/core/component.hpp"

namespace Zephyrcraft {

// The first scene's only behaviour: after a second of splash, the game scene "Gameplay" replaces it.
class UiSplash : public engine::Component {
public:
    // How long the splash shows, in seconds.
    static constexpr float kSplashSeconds = 1.0f;
    // The scene that follows the splash.
    static constexpr const char* kGameScene = "Gameplay";

protected:
    void Start() override;

private:
    void unloadSplash();
};

}  // namespace Zephyrcraft
