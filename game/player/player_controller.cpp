/*
 * Drives the character through a run: hop onto the ramp, launch, jetpack flight, landing, scoring
 * and return to the start. DoAction holds the state transitions; physics steps, pointer input,
 * collisions and coroutines ask it for them. launch works out projectileVelocity beforehand, and
 * the Launch state's coroutine applies it. From then until the reset bTargetReady is false, and
 * FixedUpdate keeps the score and burns fuel into totaltime. grounded rolls the character to a
 * stop, setScore pays out and schedules the reset, and resetToInitialState restores the shared
 * fields.
 */
#include "game/player/player_controller.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_context.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/tween/tweens.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/dev_shortcuts.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/character_animator.hpp"
#include "game/player/launch.hpp"
#include "game/player/run_hud.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/gear_controller.hpp"
#include "game/progression/gear_mile_stone.hpp"
#include "game/progression/jetpack_controller.hpp"
#include "game/progression/jetpack_milestone.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/progression/sound_controller.hpp"
#include "game/progression/swag_box.hpp"
#include "game/screens/ui_main_menu.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"
#include "lumenfox/tweening/particle_effect_controller.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/cloud/cloud_handler.hpp"

namespace Zephyrcraft {

namespace {

using Lumenfox::GUI::Assembly::Gameplay::ECanvasScreen;
using Lumenfox::GUI::Assembly::Gameplay::ToString;

// The reveal box stands beside the character and a little ahead, on the follow camera's side and
// clear of the HUD's fuel gauge: behind the character it would stand between the camera and it.
constexpr float kBoxBeside = 3.0f;
constexpr float kBoxAhead = 4.0f;
// A score above this is past the end of the world.
constexpr float kWorldEnd = 22100.0f;

SoundController* Sound() { return SoundController::GetInstance(); }
bool SoundOn() {
    SoundController* sound = Sound();
    return sound && sound->_soundToggle();
}
// A missing controller, source or clip makes this a no-op, so callers can pass on whatever a Ref
// or At gives them.
void PlaySFX(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    if (SoundController* sound = Sound(); sound && source && clip) sound->PlaySFX(source, clip, loop);
}
void PlayVoice(int index) {
    if (SoundController* sound = Sound()) sound->PlayVoiceHover(index);
}

template <class T>
T At(const std::vector<T>& list, int index) {
    // An index outside the list gives a default T, such as a null clip, an empty Ref or a zero, so
    // callers need no range check of their own.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : T{};
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool value) {
    if (engine::GameObject* o = object.Get()) o->SetActive(value);
}

Lumenfox::GUI::CanvasController* Canvases() { return Lumenfox::GUI::CanvasController::Instance(); }

// The rotation whose forward axis runs along direction, world up kept up; straight up or down
// there is no horizon, so +z stands in for up.
engine::Quaternion LookRotation(const engine::Vector3& direction) {
    // The direction must not be zero, as normalizing it would give NaN; FixedUpdate checks for
    // that before it calls.
    const engine::Vector3 forward = glm::normalize(direction);
    // With forward parallel to up the cross product behind the rotation would vanish and leave no
    // valid basis.
    const engine::Vector3 up = std::abs(forward.y) > 0.9999f ? engine::Vector3(0, 0, 1) : engine::Vector3(0, 1, 0);
    return glm::quatLookAtLH(forward, up);
}

// The voice lines' choices: one of the world's random sources.
std::mt19937& Random() {
    static engine::WorldRandomSource<std::mt19937> random;
    return random.get();
}

}  // namespace

// The generator seeds from 32 bits, so two seeds that differ only in their upper half give the
// same voice lines.
void SeedPlayerVoices(std::uint64_t seed) { Random().seed(static_cast<std::mt19937::result_type>(seed)); }

// ---- creation and hooks ----------------------------------------------------------------------

void PlayerController::Awake() { playerCurrentState = PlayerState::Reset; }

void PlayerController::Start() {
    if (auto* canvases = Canvases()) {
        uiHud = canvases->GetAnyCanvasByName(ToString(ECanvasScreen::Hud));
        uiMainMenu = dynamic_cast<UiMainMenu*>(canvases->GetAnyCanvasByName(ToString(ECanvasScreen::MainMenu)));
    }
    // The pose at this moment is what every reset returns to. The rotation also serves as the
    // model's own offset, which FixedUpdate applies before turning the body along its flight.
    initialPosition = transform().position();
    initialRotation = transform().rotation();
    myRigidbody = GetComponent<engine::Rigidbody>();
    playerCurrentState = PlayerState::Reset;
    if (engine::GameObject* marker = bestScore.Get()) {
        marker->transform().position({transform().position().x, 5.5f,
                                      engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, score)});
    }
    audioSource = GetComponent<engine::AudioSource>();
}

void PlayerController::OnEnable() {
    // The handler captures this, so the subscription must not outlive the component; OnDisable
    // drops it, and enabling again makes a new one.
    fuelEndListener_ = RunHud::OnFuelEnd.Subscribe([this] { onEndFuel(); });
}

void PlayerController::OnDisable() { fuelEndListener_.Reset(); }

// Null when the HUD screen was not found in Start or is not a RunHud, which is why the callers
// test the result.
RunHud* PlayerController::Hud() const { return dynamic_cast<RunHud*>(uiHud.Get()); }

void PlayerController::FixedUpdate() {
    engine::Rigidbody* body = myRigidbody.Get();
    if (body) {
        const engine::Vector3 velocity = body->velocity();
        // A body without velocity has no direction to face, so it keeps its last rotation; this
        // also leaves the landing's rotation tween undisturbed once grounded has stopped the body.
        if (velocity != engine::Vector3(0.0f)) transform().rotation(LookRotation(velocity) * initialRotation);
        // Clears any spin that contacts gave the body, since its rotation is set from the velocity
        // alone.
        body->angularVelocity(engine::Vector3(0.0f));
    }
    RunHud* hud = Hud();
    // The launch clears bTargetReady and the reset sets it again. The score therefore goes on
    // following z after touchdown, and the roll that grounded adds counts towards the distance.
    if (!bTargetReady) {
        // Nearest whole metre, a half going to the even neighbour (the default rounding mode).
        score = std::nearbyint(transform().position().z);
        if (score > engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, 0.0f)) SetActive(bestScore, false);
        if (hud && score > kWorldEnd) hud->CompleteWorldText(true);
        if (hud) hud->Score(score);
    }
    // Asked for on each step of a flight. It moves Launch on to CanUseJetpack at the first step
    // after the launch; in CanUseJetpack or FuelEnd DoAction ignores it. A landed character is
    // pulled down to the ground instead.
    if (playerCurrentState != PlayerState::UsingJetPack && !bTargetReady) {
        if (playerCurrentState == PlayerState::Grounded) {
            groundSnap();
        } else {
            DoAction(PlayerState::CanUseJetpack);
        }
    }
    if (isVibrate && engine::PlayerPrefs::GetString(Constant::IS_VIBRATION_ON, Constant::TRUE) == Constant::TRUE)
        engine::Platform::Vibrate();
    if (playerCurrentState == PlayerState::Reset) return;
    const engine::Input& input = world().input();
    // Runs on each physics step while the pointer is down: the first request starts the jetpack
    // and the following ones burn fuel, so holding is what keeps it firing.
    if (input.PointerHeld()) DoAction(PlayerState::UsingJetPack);
    // Letting go returns to CanUseJetpack, from which another press fires again with the fuel that
    // is left. After FuelEnd the request is refused, so the flight stays without thrust.
    if (input.PointerUp()) {
        if (playerCurrentState == PlayerState::UsingJetPack) setUseBoost(false);
        DoAction(PlayerState::CanUseJetpack);
    }
}

void PlayerController::Update() {
    // A development shortcut, only where the game was started for development.
    if (DevShortcuts::On(world()) && world().input().GetKeyDown(engine::KeyCode::R)) DoAction(PlayerState::Reset);
}

void PlayerController::OnCollisionEnter(engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other || !other->CompareTag("Ground")) return;
    DoAction(PlayerState::Grounded);
    playTrigger("IsGrounded");
}

// ---- the state machine -----------------------------------------------------------------------

void PlayerController::DoAction(PlayerState a_State) {
    // A state passed in is a request that may be refused. CanUseJetpack counts only from Launch or
    // UsingJetPack, while Grounded and Reset are ignored when they are already current, so callers
    // can repeat these requests without tracking the state themselves.
    switch (a_State) {
        case PlayerState::Launch:
            // The body is stopped at once, but the launch velocity and the Launch state itself
            // follow at the end of the frame, in the coroutine.
            if (engine::Rigidbody* body = myRigidbody.Get()) body->velocity(engine::Vector3(0.0f));
            StartCoroutine(WaitForFrameandThenApplyVelocity());
            break;
        case PlayerState::CanUseJetpack: {
            if (playerCurrentState != PlayerState::Launch && playerCurrentState != PlayerState::UsingJetPack) break;
            // The jetpack's sound runs as long as it fires: a firing outlasts its clip.
            if (engine::AudioSource* jet = WaterJetPack.Get()) {
                // The active jetpack's clip is chosen here, ahead of the firing, because
                // UsingJetPack picks no clip and merely resumes this source.
                jet->clip(At(jetPackAudioClips, activeJetpack()));
                jet->loop(true);
            }
            pauseJetpackSound();
            playerCurrentState = PlayerState::CanUseJetpack;
            trailParticles(false);
            if (RunHud* hud = Hud()) hud->CanUseJetpack(true);
            isVibrate = false;
            break;
        }
        case PlayerState::UsingJetPack:
            // The start-up work runs once for each press. On later held steps the state is already
            // UsingJetPack and control goes straight to jetpackTimer.
            if (playerCurrentState == PlayerState::CanUseJetpack) {
                setUseBoost(true);
                if (SoundController* sound = Sound()) sound->PauseUnPauseSFX(WaterJetPack.Get(), false);
                playerCurrentState = PlayerState::UsingJetPack;
                if (engine::GameObject* trail = activeTrail()) trail->SetActive(true);
                trailParticles(true);
                isVibrate = true;
                Invoke("vibrateOff", 2.0f, [this] { vibrateOff(); });
            }
            // Called even when the firing was refused: jetpackTimer checks the state itself and
            // burns nothing outside UsingJetPack.
            jetpackTimer();
            break;
        case PlayerState::FuelEnd:
            PlayJournal::FuelEnded.Invoke(totaltime);
            pauseJetpackSound();
            playerCurrentState = PlayerState::FuelEnd;
            if (engine::GameObject* trail = activeTrail()) trail->SetActive(false);
            setUseBoost(false);
            isVibrate = false;
            break;
        case PlayerState::Grounded:
            // Further contacts with the ground during the roll must not start a second landing,
            // with its sounds, tweens and scoring.
            if (playerCurrentState == PlayerState::Grounded) break;
            playerCurrentState = PlayerState::Grounded;
            pauseJetpackSound();
            PlayGroundedSound();
            Invoke("PlayGroundedSound", 0.25f, [this] { PlayGroundedSound(); });
            if (engine::GameObject* trail = activeTrail()) trail->SetActive(false);
            // The clock was started by readyToSlide, so the length covers the time on the ramp as
            // well as the flight, but not the roll.
            totalTimePlayed = world().time().time() - gameStartTime;
            AnalyticsHandler::CustomEvents("SessionLength", AnalyticsValue(totalTimePlayed));
            grounded();
            break;
        case PlayerState::Reset:
            // A late or repeated request must not run the reset twice, which would send the
            // analytics event again and reload the screens.
            if (playerCurrentState == PlayerState::Reset) break;
            playerCurrentState = PlayerState::Reset;
            resetToInitialState();
            break;
    }
}

// The order of clips matters to its users: 0 plays as the slide starts, 1 loops from the launch,
// and 2 is this landing sound, which Grounded plays twice, a quarter of a second apart.
void PlayerController::PlayGroundedSound() { PlaySFX(audioSource.Get(), At(clips, 2), false); }

// ---- start, tap, hop and slide, launch ---------------------------------------------------------

void PlayerController::TapToStartButton() {
    PlayJournal::RunStarted.Invoke();
    StartCoroutine(readyToSlide());
    if (RunHud* hud = Hud()) hud->TapDetaction(true);
}

// Swaps the menu for the HUD and lets the intro camera play for a second and a half before the
// follow camera takes over. The slide itself is started separately, by StartSlide.
engine::Coroutine PlayerController::readyToSlide() {
    gameStartTime = world().time().time();
    if (auto* canvases = Canvases()) {
        canvases->LoadScreen(ToString(ECanvasScreen::Hud), true);
        canvases->DestroyScreen(ToString(ECanvasScreen::MainMenu), true, false);
    }
    SetActive(mainCamera, false);
    if (engine::GameObject* intro = animatedCamera.Get()) {
        if (auto* animator = intro->GetComponent<engine::Animator>()) animator->SetTrigger("MoveCamera");
    }
    co_await engine::WaitSeconds{1.5f};
    // StartSlide may already have made this hand-over; repeating it sets the same values and
    // changes nothing.
    SetActive(animatedCamera, false);
    SetActive(mainCamera, true);
}

void PlayerController::TapIvaluation(LaunchType a_launchType) {
    launchType = a_launchType;
    const LaunchKind* kind = KindOf(a_launchType);
    // An unrated tap ends here, before launch, so projectileVelocity and boostPower keep the
    // values they had.
    if (!kind) return;
    if (RunHud* hud = Hud()) hud->LaunchType(kind->hudText);
    if (kind->voice >= 0) PlayVoice(kind->voice);
    launch(a_launchType);
}

void PlayerController::launch(LaunchType a_launchType) {
    engine::Vector3 start = startObjectTF.Get() ? startObjectTF.Get()->position() : engine::Vector3(0.0f);
    engine::Vector3 target = TargetPosition();
    // Both heights are dropped so that d is the flat distance LaunchVelocity expects; the slope
    // comes in through the angle alone.
    start.y = 0.0f;
    target.y = 0.0f;
    if (const LaunchKind* kind = KindOf(a_launchType)) {
        // A better tap aims farther: with the target 40 units ahead, Awesome adds 10 and the
        // launch is solved for 50. The boost is stored for useJetPack to add later in the flight.
        target.z += kind->push;
        boostPower = kind->boost;
    }
    const float d = glm::distance(start, target);
    const float g = engine::Physics::gravity().y;
    GameManager* manager = GameManager::Instance();
    RampController* ramp = manager ? manager->rampController.Get() : nullptr;
    // Distance and angle have to satisfy LaunchReaches, or the square root in LaunchVelocity gets
    // a negative argument and the velocity becomes NaN.
    projectileVelocity = LaunchVelocity(d, ramp ? ramp->LaunchAngle() : Constant::MIN_LAUNCH_ANGLE, g);
    // Kept until the coroutine reports them with the Launched event. The positions are recorded as
    // they stand, without the flattening and the push applied above.
    launchFigures = {a_launchType, startObjectTF.Get() ? startObjectTF.Get()->position() : engine::Vector3(0.0f),
                     TargetPosition(), KindOf(a_launchType) ? KindOf(a_launchType)->push : 0.0f,
                     ramp ? ramp->LaunchAngle() : Constant::MIN_LAUNCH_ANGLE, g, projectileVelocity, boostPower,
                     manager && manager->boostController.Get() ? manager->boostController.Get()->JetpackFuelTime()
                                                               : Constant::INITIAL_JETPACK_VALUE};
}

engine::Coroutine PlayerController::StartSlide() {
    // The indicator runs this on its own object: the controller is checked after every wait.
    const engine::Ref<PlayerController> self(this);
    playTrigger("Jump");
    co_await engine::WaitSeconds{0.6f};
    if (!self) co_return;
    // The intro camera's move looks at the platform from behind its edge, which hides the slope:
    // a hop before its hand-over brings the follow camera in now.
    if (engine::GameObject* intro = animatedCamera.Get(); intro && intro->activeSelf()) {
        SetActive(animatedCamera, false);
        SetActive(mainCamera, true);
    }
    hop(startPos, 0.5f);
    co_await engine::WaitSeconds{0.4f};
    if (!self) co_return;
    // The hop lasts 0.5 seconds and this comes 0.4 seconds into it, so physics takes over just
    // before the arc ends. The following 0.3 seconds let the body gain some speed of its own.
    if (engine::Rigidbody* body = myRigidbody.Get()) body->isKinematic(false);
    co_await engine::WaitSeconds{0.3f};
    if (!self) co_return;
    PlaySFX(audioSource.Get(), At(clips, 0), false);
    PlayVoice(std::uniform_int_distribution<int>(1, 3)(Random()));
    // Scaling keeps the direction the body has taken on the slope: 0.4 units a second becomes 8. A
    // body at rest would stay at rest, which is why it must be non-kinematic for a moment first.
    if (engine::Rigidbody* body = myRigidbody.Get()) body->velocity(body->velocity() * 20.0f);
    if (RunHud* hud = Hud()) {
        hud->TapDetaction(false);
        hud->LaunchType("");
    }
    engine::GameObject* trail = activeTrail();
    AnalyticsHandler::CustomEvents("UsingJetpack: " + (trail ? trail->Name() : std::string()));
}

float PlayerController::hopLift(const engine::Vector3& from, const engine::Vector3& to) {
    // The surfaces under the way, sampled from high above: the arc's peak is raised until the
    // character's ball passes over each of them with room to spare.
    constexpr int kSamples = 24;
    constexpr float kRoom = 0.3f;
    // Without a sphere collider a ball of radius 0.5 is assumed.
    const float radius = GetComponent<engine::SphereCollider>() ? GetComponent<engine::SphereCollider>()->radius() : 0.5f;
    const float above = std::max(from.y, to.y) + 50.0f;
    float lift = 0.0f;
    // The ends are left out because t * (1 - t) is zero there and the division below would fail;
    // 24 samples thus give 23 rays.
    for (int i = 1; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSamples);
        const engine::Vector3 on = glm::mix(from, to, t);
        for (const engine::RaycastHit& hit :
             engine::Physics::RaycastAll({on.x, above, on.z}, engine::Vector3(0.0f, -1.0f, 0.0f), above - on.y + 10.0f)) {
            const engine::Collider* collider = hit.collider();
            // The character's own collider and triggers do not block the way. The first remaining
            // hit counts as the top surface at this sample, so the hits must come nearest first.
            if (!collider || collider->isTrigger() || &collider->gameObject() == &gameObject()) continue;
            // hop adds 4 * lift * t * (1 - t) to the straight line, so the height needed here is
            // divided by that factor. At t = 0.25 a missing height of 1.8 is divided by 0.75 and
            // asks for a lift of 2.4. Surfaces well below the line give negative values, which the
            // maximum discards.
            lift = std::max(lift, (hit.point.y + radius + kRoom - on.y) / (4.0f * t * (1.0f - t)));
            break;
        }
    }
    return lift;
}

void PlayerController::hop(const engine::Vector3& to, float seconds) {
    // A straight line from the platform to the slope would cut under the platform's edge: the
    // hop rises over an arc whose peak clears every surface below the way.
    const engine::Vector3 from = transform().position();
    const float lift = hopLift(from, to);
    const engine::Ref<engine::Transform> body(&transform());
    // Shared by both functions of the tween, which go on running after hop has returned and its
    // locals are gone.
    auto progress = std::make_shared<float>(0.0f);
    // The tween runs a plain fraction from 0 to 1 and the setter turns it into a position, because
    // the arc is not a straight move. Its target is the transform, so the Kill in
    // resetToInitialState stops a hop under way.
    engine::Tweens::To<float>(
        [progress] { return *progress; },
        [body, progress, from, to, lift](float t) {
            *progress = t;
            if (engine::Transform* at = body.Get())
                at->position(glm::mix(from, to, t) + engine::Vector3(0.0f, 4.0f * lift * t * (1.0f - t), 0.0f));
        },
        1.0f, seconds)
        .SetTarget(transform());
}

engine::Coroutine PlayerController::WaitForFrameandThenApplyVelocity() {
    // DoAction has just zeroed the velocity; waiting for the end of the frame lets the launch
    // velocity be set after the rest of the frame's work.
    co_await engine::EndOfFrame{};
    if (engine::Rigidbody* body = myRigidbody.Get()) body->velocity(projectileVelocity);
    PlayJournal::Launched.Invoke(launchFigures);
    // Opens the scoring and the jetpack steps in FixedUpdate, which both stay shut while this is
    // true.
    bTargetReady = false;
    playTrigger("IsSlideInAir");
    PlaySFX(audioSource.Get(), At(clips, 1), true);
    OnLaunchCharacter.Invoke();
    // Set after both launch events, at the very end. The next physics step finds Launch and moves
    // on to CanUseJetpack.
    playerCurrentState = PlayerState::Launch;
}

// ---- the jetpack ---------------------------------------------------------------------------

void PlayerController::jetpackTimer() {
    GameManager* manager = GameManager::Instance();
    BoostController* boost = manager ? manager->boostController.Get() : nullptr;
    // The fuel is a time in seconds and is read anew on each call, so an upgrade takes effect
    // without being copied here.
    const float fuel = boost ? boost->JetpackFuelTime() : Constant::INITIAL_JETPACK_VALUE;
    if (playerCurrentState == PlayerState::UsingJetPack && totaltime <= fuel) {
        fuelEnded = false;
        // The fixed step is the right measure because FixedUpdate drives this. totaltime adds up
        // all firings of a run: after 0.5 of 2 seconds the bar stands at 0.75.
        totaltime += world().time().fixedDeltaTime();
        if (RunHud* hud = Hud()) hud->FillFuelBar(1.0f - totaltime / fuel);
        useJetPack();
    } else if (totaltime >= fuel && !fuelEnded && playerCurrentState != PlayerState::Grounded) {
        // A landed character keeps its state: only a flight can run out of fuel.
        fuelEnded = true;
        DoAction(PlayerState::FuelEnd);
    }
}

void PlayerController::useJetPack() {
    if (engine::Rigidbody* body = myRigidbody.Get()) {
        engine::Vector3 velocity = body->velocity();
        // Added per physics step and not scaled by time, so ten steps at 0.9 add 9 units a second,
        // and a different step length would change the thrust. The upward speed is left alone, so
        // gravity still bends the flight.
        velocity.z += boostPower;
        body->velocity(velocity);
    }
}

// ---- landing, scoring, reset ------------------------------------------------------------------

void PlayerController::grounded() {
    PlayJournal::Landed.Invoke(transform().position().z);
    OnGroundedCharacter.Invoke();
    engine::Tweens::Rotate(transform(), engine::QuaternionToEuler(initialRotation), 0.5f);
    if (engine::Rigidbody* body = myRigidbody.Get()) {
        // The tweens move the character from here on, so physics must no longer pull at it.
        body->isKinematic(true);
        body->velocity(engine::Vector3(0.0f));
    }
    const engine::Vector3 at = transform().position();
    const engine::Ref<PlayerController> self(this);
    // The roll covers 50 units in 1.5 seconds, and setScore runs only when it is complete, so the
    // final position is the one scored. The Ref guards against a controller destroyed in the
    // meantime.
    engine::Tweens::Move(transform(), {at.x, -3.7f, at.z + 50.0f}, 1.5f).OnComplete([self] {
        if (PlayerController* player = self.Get()) player->setScore();
    });
}

void PlayerController::groundSnap() {
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(transform().position(), engine::Vector3(0.0f, -1.0f, 0.0f), 500.0f);
    if (hits.empty()) return;
    // Takes the last hit, so this counts on the ground being the lowest thing under the character;
    // when that hit has another tag nothing is snapped.
    const engine::RaycastHit& last = hits.back();
    engine::Collider* collider = last.collider();
    if (!collider || !collider->gameObject().CompareTag("Ground")) return;
    const engine::Ref<engine::Transform> body(&transform());
    // Only y is tweened. x and z are read afresh on each call, so the roll's forward movement goes
    // on while the height settles half a unit above the hit point.
    engine::Tweens::To<float>(
        [body] { return body ? body->position().y : 0.0f; },
        [body](float y) {
            if (engine::Transform* t = body.Get()) t->position({t->position().x, y, t->position().z});
        },
        last.point.y + 0.5f, 0.2f)
        .SetTarget(transform());
    SetActive(dustParticle, true);
}

void PlayerController::resetToInitialState() {
    // A run reset before its scoring (the development key) earned nothing: it goes back to the
    // menu, as a game over would offer a reward that is not there.
    const bool scored = std::exchange(scored_, false);
    // A reset sooner than the scored run's delayed one stands for it: that one must not reset the next run.
    CancelInvoke("reset");
    if (auto* canvases = Canvases()) {
        canvases->LoadScreen(ToString(scored ? ECanvasScreen::GameOver : ECanvasScreen::MainMenu), true);
        canvases->DestroyScreen(ToString(ECanvasScreen::Hud), true, false);
    }
    GameManager* manager = GameManager::Instance();
    if (CloudHandler* cloud = manager ? manager->cloudHandler.Get() : nullptr) cloud->Initialize();
    // Has to come before the score is cleared further down, or the event would report zero.
    AnalyticsHandler::CustomEvents("DistanceReached", AnalyticsValue(score));
    OnReset.Invoke();
    SetActive(bestScore, true);
    isGearOrJetCollected = false;
    isGearAndJetCollected = false;
    gameStartTime = 0.0f;
    totalTimePlayed = 0.0f;
    // Closes the scoring and jetpack steps in FixedUpdate until the next launch.
    bTargetReady = true;
    RunHud* hud = Hud();
    if (hud) hud->CanUseJetpack(false);
    score = 0.0f;
    if (hud) {
        hud->Score(0.0f);
        hud->FillFuelBar(1.0f);
    }
    totaltime = 0.0f;
    SetActive(animatedCamera, true);
    SetActive(mainCamera, false);
    playerCurrentState = PlayerState::Reset;
    if (CharacterAnimator* animator = characterAnimator.Get()) {
        // Triggers still pending from the run are cleared first, or one of them could take the
        // animator out of Idle again.
        animator->ResetAllTrigger();
        animator->TriggerToPlayAnimation("Idle");
    }
    // The last ground snaps may still be running: they would pull the character back down.
    engine::Tweens::Kill(transform());
    if (engine::Rigidbody* body = myRigidbody.Get()) {
        // Holds the character at the start until StartSlide hands it back to physics.
        body->isKinematic(true);
        // A run reset in flight still moves: the next slide would set off at twenty times that speed.
        body->velocity(engine::Vector3(0.0f));
    }
    transform().position(initialPosition);
    transform().rotation(initialRotation);
    engine::Tweens::Move(transform(), initialPosition, 1.0f);
    // The velocity for a launch that no rated tap has prepared; launch overwrites it otherwise.
    projectileVelocity = {0.0f, 8.0f, 8.0f};
    if (manager) SetActive(manager->gearBox, false);
    SetActive(dustParticle, false);
    setUseBoost(false);
    isVibrate = false;
}

void PlayerController::setScore() {
    // The unlock that a run earns and its best distance are saved together.
    engine::PlayerPrefs::Batch scored;
    engine::Debug::Log("after rollllll: " + GeneralNumber(transform().position().z));
    PlayVoice(7);
    // The saved index of the collected item also selects the milestone to beat: with gear 1
    // collected, the score has to exceed entry 1 of the gear list.
    const std::int32_t gearIndex = engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0);
    const std::int32_t jetpackIndex = engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0);
    engine::Debug::Log("Gear No: " + std::to_string(gearIndex) + " " + std::to_string(jetpackIndex));
    GameManager* manager = GameManager::Instance();
    GearMileStone* gearMilestone = manager ? manager->gearMileStone.Get() : nullptr;
    JetpackMilestone* jetpackMilestone = manager ? manager->jetpackMilestone.Get() : nullptr;
    // The last gear has no successor, so a player who owns it is never offered another. Reaching a
    // milestone exactly is not enough; the score must be above it.
    const bool gearReached = gearMilestone && gearIndex < Constant::TOTAL_NUMBER_OF_GEAR - 1 &&
                             score > At(gearMilestone->milestoneZPos, gearIndex);
    const bool jetpackReached = jetpackMilestone && jetpackIndex < Constant::TOTAL_NUMBER_OF_JETPACK - 1 &&
                                score > At(jetpackMilestone->milestoneZPos, jetpackIndex);
    // Tested first, because a run that earns both needs the two reveals one after the other from a
    // single box.
    if (gearReached && jetpackReached) {
        engine::Debug::Log("Collect Both...");
        StartCoroutine(boxOpenAnimationForBothCollection());
        isGearAndJetCollected = true;
    } else if (gearReached) {
        revealGear();
        isGearOrJetCollected = true;
    } else if (jetpackReached) {
        engine::Debug::Log("Jetpack Collect....");
        PlaySFX(WaterJetPack.Get(), revealJetPackAnimationAudio, false);
        // Placed before it is activated below, so the box does not show up where an earlier run
        // left it.
        placeBox();
        PinkColorParticle();
        // jetpackReached is true only with a manager and a jetpack milestone present, so neither
        // is checked again in this branch.
        SetActive(manager->gearBox, true);
        if (JetpackController* jetpacks = manager->jetpackController.Get()) jetpacks->OnJetpackCollect();
        jetpackMilestone->UpdateMilestone();
        AnalyticsHandler::CustomEvents("JetpackUnlocked");
        isGearOrJetCollected = true;
    }

    bool isBestScore = false;
    const engine::Vector3 at = transform().position();
    if (engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, 0.0f) < at.z) {
        engine::Debug::Log("nothing Collect....");
        if (engine::GameObject* marker = bestScore.Get()) marker->transform().position({at.x, 5.5f, at.z});
        if (UiMainMenu* menu = uiMainMenu.Get()) menu->BestScore(score);
        engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, score);
        isBestScore = true;
    } else {
        engine::Debug::Log("Game Over...");
    }
    // Tells resetToInitialState that the run was completed, so that it opens the game-over screen
    // and not the menu.
    scored_ = true;
    OnGameOver.Invoke(score, isBestScore);

    float delay = 2.5f;
    // Checked before the single case. The double reveal waits 6 and then 2 seconds, and the 10
    // seconds leave room for both before the reset hides the box.
    if (isGearAndJetCollected) {
        engine::Debug::Log("Both Collected");
        delay = 10.0f;
    } else if (isGearOrJetCollected) {
        engine::Debug::Log("Any One Collected");
        delay = 4.5f;
    } else {
        engine::Debug::Log("Else.........");
    }
    // The name matters: resetToInitialState cancels the pending call by it.
    Invoke("reset", delay, [this] { reset(); });
    engine::Debug::Log("end..........");
}

// Serves both a run that earns a gear alone and the first half of the double reveal.
void PlayerController::revealGear() {
    engine::Debug::Log("Gear Collect....");
    PlaySFX(WaterJetPack.Get(), gearApearAudioClip, false);
    placeBox();
    YellowColorParticle();
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    SetActive(manager->gearBox, true);
    if (GearController* gears = manager->gearController.Get()) gears->OnGearCollect();
    if (GearMileStone* milestone = manager->gearMileStone.Get()) milestone->UpdateMilestone();
    AnalyticsHandler::CustomEvents("GearUnlocked");
}

engine::Coroutine PlayerController::boxOpenAnimationForBothCollection() {
    revealGear();
    co_await engine::WaitSeconds{6.0f};
    PlaySFX(WaterJetPack.Get(), revealJetPackAnimationAudio, false);
    playTrigger("JetCollectedAfterGear");
    // Looked up after the wait, since a pointer taken before it could be out of date six seconds
    // later.
    GameManager* manager = GameManager::Instance();
    if (engine::GameObject* box = manager ? manager->gearBox.Get() : nullptr) {
        if (auto* animator = box->GetComponent<engine::Animator>()) animator->SetTrigger("JetCollect");
        // The box is already open with the gear, so its meshes are reset for the second prize.
        if (auto* swag = box->GetComponent<SwagBox>()) swag->ResetMeshes();
    }
    PinkColorParticle();
    if (manager) {
        if (JetpackController* jetpacks = manager->jetpackController.Get()) jetpacks->OnJetpackCollect();
        if (JetpackMilestone* milestone = manager->jetpackMilestone.Get()) milestone->UpdateMilestone();
    }
    AnalyticsHandler::CustomEvents("JetpackUnlocked");
    co_await engine::WaitSeconds{2.0f};
}

void PlayerController::placeBox() {
    GameManager* manager = GameManager::Instance();
    if (engine::GameObject* box = manager ? manager->gearBox.Get() : nullptr) {
        const engine::Vector3 at = transform().position();
        // A character at x = 0, z = 200 gets the box at x = 3, z = 204. The height is fixed and
        // does not follow the character.
        box->transform().position({at.x + kBoxBeside, -3.5f, at.z + kBoxAhead});
    }
}

// Gear reveals use this colour and jetpack reveals the pink one. Both write to the same particle
// system, so in a double reveal the second replaces the first.
void PlayerController::YellowColorParticle() {
    GameManager* manager = GameManager::Instance();
    if (engine::ParticleSystem* particles = manager ? manager->gearBoxParticleSystem.Get() : nullptr)
        particles->main().startColor = {1.0f, 0.8f, 0.2f, 0.05f};
}

void PlayerController::PinkColorParticle() {
    GameManager* manager = GameManager::Instance();
    if (engine::ParticleSystem* particles = manager ? manager->gearBoxParticleSystem.Get() : nullptr)
        particles->main().startColor = {0.7f, 0.1f, 0.4f, 0.05f};
}

// ---- helpers ---------------------------------------------------------------------------------

int PlayerController::activeJetpack() const {
    GameManager* manager = GameManager::Instance();
    JetpackController* jetpacks = manager ? manager->jetpackController.Get() : nullptr;
    // Falls back to the first jetpack, so sounds and trails still have an entry to look up.
    return jetpacks ? jetpacks->activeJetpack : 0;
}

// Null when the list has no entry for the active jetpack or the entry is empty; callers check for
// it.
engine::GameObject* PlayerController::activeTrail() const { return At(jetpackTrail, activeJetpack()).Get(); }

void PlayerController::trailParticles(bool on) {
    engine::GameObject* trail = activeTrail();
    if (auto* effects = trail ? trail->GetComponent<ParticleEffectController>() : nullptr)
        effects->ResetParticleEffects(on, activeJetpack());
}

void PlayerController::setUseBoost(bool value) {
    CharacterAnimator* animator = characterAnimator.Get();
    if (engine::Animator* a = animator ? animator->animator.Get() : nullptr) a->SetBool("IsUseBoost", value);
}

void PlayerController::playTrigger(const std::string& trigger) {
    if (CharacterAnimator* animator = characterAnimator.Get()) animator->TriggerToPlayAnimation(trigger);
}

void PlayerController::pauseJetpackSound() {
    // With the sound switched off the source is left as it is.
    if (engine::AudioSource* jet = WaterJetPack.Get(); jet && SoundOn()) jet->Pause();
}

}  // namespace Zephyrcraft
