#pragma once

// The interface elements the game's scene is made of, built headless the way the scene builds them:
// the library's kit (tests/lumenfox/gui/gui_kit.hpp: the root canvas, screens, buttons, labels, the
// canvas controller), the ad manager (tests/services/support/ad_manager_kit.hpp) and the sound
// controller beside them. The test scenes (the run's, the game between runs, the screens') all
// build from these. No test framework here: the benchmark builds the run's scene too.

#include <functional>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/progression/sound_controller.hpp"
#include "tests/lumenfox/gui/gui_kit.hpp"
#include "tests/services/support/ad_manager_kit.hpp"

namespace uikit {

// The sound controller on its four sources; clips gives it its clips before it wakes.
inline Zephyrcraft::SoundController& Sound(
    engine::World& world, const std::function<void(Zephyrcraft::SoundController&, engine::AudioSystem&)>& clips) {
    auto& audio = world.Extension<engine::AudioSystem>();
    engine::GameObject& object = world.CreateGameObject("SoundController");
    object.SetActive(false);
    for (int i = 0; i < 4; ++i) object.AddComponent<engine::AudioSource>();
    auto& sound = object.AddComponent<Zephyrcraft::SoundController>();
    clips(sound, audio);
    object.SetActive(true);
    return sound;
}

}  // namespace uikit
