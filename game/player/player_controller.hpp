#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/coroutine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "game/player/player_state.hpp"

namespace engine {
class GameObject;
}

namespace Zephyrcraft {

// The component on the player character that owns the run: waiting on the ramp, the slide and
// launch, the jetpack, the landing, scoring and the reset. Its run events are process-wide so that
// the camera, the environment and the game over screen follow every run.
//
// This holds the data the game between runs reads (the launch target, the start marker, the
// state); the run's steps build on it.
class PlayerController : public engine::Component {
public:
    // Raised when the launch velocity is applied.
    static inline engine::Event<> OnLaunchCharacter;
    // Raised at landing.
    static inline engine::Event<> OnGroundedCharacter;
    // Raised at the end of scoring: the run's distance and whether it set a new best.
    static inline engine::Event<float, bool> OnGameOver;
    // Raised during the reset after a run.
    static inline engine::Event<> OnReset;

    // Where every reset puts the character back.
    engine::Vector3 initialPosition{0.0f};
    // The launch velocity the launch applies.
    engine::Vector3 projectileVelocity{0.0f, 8.0f, 8.0f};
    // The point on the ramp the character hops to before sliding.
    engine::Vector3 startPos{-20.0f, 72.0f, -68.0f};
    PlayerState playerCurrentState = PlayerState::Launch;
    LaunchType launchType = LaunchType::None;
    // The run's distance in whole metres.
    float score = 0.0f;

    // The launch target marker: its position decides the launch speed; the upgrades move it.
    engine::Ref<engine::Transform> targetObjectTF;
    // The launch start marker.
    engine::Ref<engine::Transform> startObjectTF;
    // The marker standing at the best distance.
    engine::Ref<engine::GameObject> bestScore;
    // The camera that plays the intro move, and the one that follows the flight.
    engine::Ref<engine::GameObject> animatedCamera;
    engine::Ref<engine::GameObject> mainCamera;
    // Engine time at which the run started.
    float gameStartTime = 0.0f;

    // The main menu's start button: opens the HUD, closes the menu and plays the camera move.
    void TapToStartButton();

    // The launch target's position.
    engine::Vector3 TargetPosition() const {
        engine::Transform* target = targetObjectTF.Get();
        return target ? target->position() : engine::Vector3(0.0f);
    }
    void TargetPosition(const engine::Vector3& value) {
        if (engine::Transform* target = targetObjectTF.Get()) target->position(value);
    }

protected:
    void Awake() override;

private:
    engine::Coroutine readyToSlide();
};

}  // namespace Zephyrcraft
