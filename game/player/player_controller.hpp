#pragma once

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/coroutine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world_context.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/player/player_state.hpp"

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody;
}  // namespace engine
namespace Lumenfox {
class CanvasView;
}

namespace Zephyrcraft {

class CharacterAnimator;
class RunHud;
class UiMainMenu;

// The component on the player character that owns the run: waiting on the ramp, the hop and
// slide, the launch off the ramp's end, the jetpack, the landing, the slide-out, scoring with the
// collection reveal, and the reset. Its run events are process-wide so that the camera, the
// environment and the game over screen follow every run.
//
// The character's rigid body is kinematic while it waits and after landing; the slide makes it
// dynamic, so gravity carries it down the ramp, and the launch sets its velocity.
//
// The run is a state machine over PlayerState: the start button; the tap's LaunchType turned
// into the launch velocity (LaunchVelocity over the world's gravity); the hop, an arc whose peak
// clears every surface sampled under its way (a hop before the intro camera's hand-over brings
// the follow camera in at once), and the slide; the launch at the end of the frame in which the
// ramp-end sensor left "Finish"; the jetpack's fuel and boost, read in the physics step; the
// landing on "Ground" with its slide-out and ground snap; scoring with the gear and jetpack
// reveals and the best score; and the delayed reset, which opens the game over. A run reset
// before its scoring (the development key R) goes back to the menu and pays nothing.
class PlayerController : public engine::Component {
public:
    // Raised when the launch velocity is applied.
    static inline engine::WorldEvent<> OnLaunchCharacter;
    // Raised at landing, first step of the slide-out.
    static inline engine::WorldEvent<> OnGroundedCharacter;
    // Raised at the end of scoring: the run's distance and whether it set a new best.
    static inline engine::WorldEvent<float, bool> OnGameOver;
    // Raised during the reset after a run.
    static inline engine::WorldEvent<> OnReset;

    // The character's rigid body, taken before the first frame.
    engine::Ref<engine::Rigidbody> myRigidbody;
    // Where every reset puts the character back, and its rotation at rest (taken before the first
    // frame); the flight rotation is composed with the latter.
    engine::Vector3 initialPosition{0.0f};
    engine::Quaternion initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The launch velocity the launch applies.
    engine::Vector3 projectileVelocity{0.0f, 8.0f, 8.0f};
    // The point on the ramp the character hops to before sliding.
    engine::Vector3 startPos{-20.0f, 72.0f, -68.0f};
    // True while the character is on the ramp, from reset until launch.
    bool bTargetReady = true;
    LaunchType launchType = LaunchType::None;
    PlayerState playerCurrentState = PlayerState::Launch;
    // The run's distance in whole metres.
    float score = 0.0f;
    // The HUD ("Hud") and the main menu ("MainMenu"), found before the first frame.
    engine::Ref<Lumenfox::CanvasView> uiHud;
    engine::Ref<UiMainMenu> uiMainMenu;
    // Seconds of jetpack fuel used in this run.
    float totaltime = 0.0f;
    // Engine time at which the run started, and the seconds from there to landing.
    float gameStartTime = 0.0f;
    float totalTimePlayed = 0.0f;
    // This run revealed one collectible, or a gear and a jetpack.
    bool isGearOrJetCollected = false;
    bool isGearAndJetCollected = false;
    // While true, every physics step vibrates the device (when vibration is on).
    bool isVibrate = false;
    // The figures of the latest launch, as the tap computed them.
    LaunchFigures launchFigures;
    // Forward speed added per physics step of jetpack firing.
    float boostPower = 1.0f;
    // The fuel-spent action has been taken in this firing.
    bool fuelEnded = false;

    // Scene data.
    // The launch target marker: its position decides the launch speed; the upgrades move it.
    engine::Ref<engine::Transform> targetObjectTF;
    // The launch start marker.
    engine::Ref<engine::Transform> startObjectTF;
    engine::Ref<CharacterAnimator> characterAnimator;
    // The camera that plays the intro move, and the one that follows the flight.
    engine::Ref<engine::GameObject> animatedCamera;
    engine::Ref<engine::GameObject> mainCamera;
    // The marker standing at the best distance.
    engine::Ref<engine::GameObject> bestScore;
    // Dust shown while sliding on the ground.
    engine::Ref<engine::GameObject> dustParticle;
    // One trail per jetpack, indexed by the active jetpack.
    std::vector<engine::Ref<engine::GameObject>> jetpackTrail;
    // [0] slide start, [1] flight loop, [2] ground impact.
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    std::shared_ptr<engine::AudioClip> revealJetPackAnimationAudio;
    std::shared_ptr<engine::AudioClip> gearApearAudioClip;
    // The jetpack's sound channel, also used for the reveal sounds.
    engine::Ref<engine::AudioSource> WaterJetPack;
    // The jetpack sound per jetpack, indexed by the active jetpack.
    std::vector<std::shared_ptr<engine::AudioClip>> jetPackAudioClips;
    // The character's own sound channel, taken before the first frame.
    engine::Ref<engine::AudioSource> audioSource;

    // Takes the run to a state; values outside the enumeration do nothing.
    void DoAction(PlayerState a_State);
    // The ground impact sound on the character's channel.
    void PlayGroundedSound();

    // The main menu's start button: opens the HUD, closes the menu, plays the camera move and
    // shows the launch timing indicator.
    void TapToStartButton();
    // The launch timing indicator's result: records it, shows it and computes the launch.
    void TapIvaluation(LaunchType a_launchType);
    // The hop to startPos and the slide down the ramp; run by the indicator right after the tap.
    engine::Coroutine StartSlide();

    // The launch target's position.
    engine::Vector3 TargetPosition() const {
        engine::Transform* target = targetObjectTF.Get();
        return target ? target->position() : engine::Vector3(0.0f);
    }
    void TargetPosition(const engine::Vector3& value) {
        if (engine::Transform* target = targetObjectTF.Get()) target->position(value);
    }

    // The HUD as the run sees it; null when there is none or the view named "Hud" is not one.
    RunHud* Hud() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(engine::Collision& collision) override;

private:
    void launch(LaunchType a_launchType);
    engine::Coroutine readyToSlide();
    engine::Coroutine WaitForFrameandThenApplyVelocity();
    void jetpackTimer();
    void useJetPack();
    void onEndFuel() { DoAction(PlayerState::FuelEnd); }

    void grounded();
    void groundSnap();
    // The hop to `to` over an arc clear of the surfaces below, and the height of its peak above
    // the straight line.
    void hop(const engine::Vector3& to, float seconds);
    float hopLift(const engine::Vector3& from, const engine::Vector3& to);
    void resetToInitialState();
    void reset() { DoAction(PlayerState::Reset); }
    void vibrateOff() { isVibrate = false; }

    void setScore();
    engine::Coroutine boxOpenAnimationForBothCollection();
    void revealGear();
    void placeBox();
    void YellowColorParticle();
    void PinkColorParticle();

    // The active jetpack's index, its trail (null when the scene has none) and the animator bool.
    int activeJetpack() const;
    engine::GameObject* activeTrail() const;
    void trailParticles(bool on);
    void setUseBoost(bool value);
    void playTrigger(const std::string& trigger);
    void pauseJetpackSound();

    engine::Subscription fuelEndListener_;
    // The run raised its game over: the reset opens the game over screen, else the menu.
    bool scored_ = false;
};

// Seeds the choice of the character's voice lines, so that a run plays again the same.
void SeedPlayerVoices(std::uint64_t seed);

}  // namespace Zephyrcraft
