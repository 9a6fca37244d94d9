#pragma once

// The run's scene, headless: a straight ramp in the plane x = 0 with a "Finish" volume at its end,
// a long "Ground" whose top lies at y = -4.2 (so the slide-out's y = -3.7 and the ground snap's
// hit + 0.5 agree), the character with its ball collider, ramp-end sensor, animator and sounds, the
// follow camera, the HUD, main menu and game over screens under a canvas controller (of the
// interface kit's elements, tests/game/support/ui_kit.hpp), and the game manager with the tracks,
// the collections, their milestones and the reveal box. No test framework here: the benchmark
// builds the same scene.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/camera_follow.hpp"
#include "game/player/character_animator.hpp"
#include "game/player/character_rig.hpp"
#include "game/player/player_child_object.hpp"
#include "game/player/player_controller.hpp"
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
#include "lumenfox/tweening/particle_effect_controller.hpp"
#include "tests/game/support/ui_kit.hpp"

namespace runtest {

// A HUD that keeps what the run told it.
class RecordingHud : public Lumenfox::CanvasView, public Zephyrcraft::RunHud {
public:
    bool canUseJetpack = false;
    int completeWorldTextShown = 0;
    float score = -1.0f;
    std::vector<float> fuel;  // every FillFuelBar, in order
    bool tapDetaction = false;
    std::string launchType;

    void CanUseJetpack(bool value) override { canUseJetpack = value; }
    void CompleteWorldText(bool value) override { completeWorldTextShown += value ? 1 : 0; }
    void Score(float value) override { score = value; }
    void FillFuelBar(float value) override { fuel.push_back(value); }
    void TapDetaction(bool value) override { tapDetaction = value; }
    void LaunchType(const std::string& value) override { launchType = value; }
};

// The scene's measures.
struct RunLayout {
    static constexpr float kRampDegrees = 35.0f;
    static constexpr float kGroundTop = -4.2f;
    // The hop point, on the ramp's surface (the character's origin stands 0.5 above its feet).
    static inline const engine::Vector3 kStartPos{0.0f, 72.0f, -68.0f};
    // The ramp's surface ends here, where the start marker stands.
    static constexpr float kRampEndZ = 0.0f;
    static constexpr float kRampBackZ = -76.0f;
    // Where the character waits, above the top of the ramp.
    static inline const engine::Vector3 kRest{0.0f, 78.0f, -73.0f};
    // The surface height of the ramp at a z.
    static float SurfaceY(float z) {
        return kStartPos.y - 0.5f - (z - kStartPos.z) * std::tan(kRampDegrees * 0.017453292f);
    }
};

// Everything a test or the benchmark touches, built and woken by Build.
struct RunScene {
    engine::World* world = nullptr;
    Zephyrcraft::PlayerController* player = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Animator* animator = nullptr;
    engine::GameObject* ground = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* bestScore = nullptr;
    engine::GameObject* dust = nullptr;
    engine::GameObject* gearBox = nullptr;
    engine::Animator* boxAnimator = nullptr;
    engine::ParticleSystem* boxParticles = nullptr;
    engine::GameObject* followCamera = nullptr;
    engine::GameObject* introCamera = nullptr;
    Zephyrcraft::CameraFollow* follow = nullptr;
    RecordingHud* hud = nullptr;
    Zephyrcraft::UiMainMenu* menu = nullptr;
    Lumenfox::CanvasView* gameOver = nullptr;
    Lumenfox::GUI::CanvasController* canvases = nullptr;
    Zephyrcraft::GameManager* manager = nullptr;
    Zephyrcraft::RampController* ramp = nullptr;
    Zephyrcraft::BoostController* boost = nullptr;
    Zephyrcraft::GearMileStone* gearMilestone = nullptr;
    Zephyrcraft::JetpackMilestone* jetpackMilestone = nullptr;
    Zephyrcraft::SoundController* sound = nullptr;

    // The milestones the collections use (gear k + 1 past gearAt[k], jetpack likewise).
    std::vector<float> gearAt = std::vector<float>(18, 1.0e9f);
    std::vector<float> jetpackAt = std::vector<float>(9, 1.0e9f);

    // Builds the scene in world over an in-memory save and steps the first frame. targetZ places
    // the launch target (its saved value, when set, wins, as the upgrade tracks place it).
    void Build(engine::World& w, float targetZ = 100.0f) {
        world = &w;
        using engine::Vector3;
        engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "True");
        w.Extension<engine::PhysicsWorld>().gravity({0.0f, -9.81f, 0.0f});
        w.Extension<engine::UiSystem>();

        // A 60 km ground, 50 thick so that nothing landing fast can pass it.
        ground = &Box("Ground", {0.0f, RunLayout::kGroundTop - 25.0f, 29900.0f}, {60.0f, 50.0f, 60200.0f}, {});
        ground->tag("Ground");
        const float slope = RunLayout::kRampDegrees * 0.017453292f;
        const engine::Quaternion tilt = glm::angleAxis(slope, Vector3(1.0f, 0.0f, 0.0f));
        const Vector3 normal = tilt * Vector3(0.0f, 1.0f, 0.0f);
        const Vector3 back{0.0f, RunLayout::SurfaceY(RunLayout::kRampBackZ), RunLayout::kRampBackZ};
        const Vector3 end{0.0f, RunLayout::SurfaceY(RunLayout::kRampEndZ), RunLayout::kRampEndZ};
        const float length = glm::distance(back, end);
        Box("Ramp", (back + end) * 0.5f - normal * 0.5f, {4.0f, 1.0f, length}, tilt);
        // The last 4 units of the slope and half a unit past its end, 6 units tall.
        const Vector3 along = tilt * Vector3(0.0f, 0.0f, 1.0f);
        engine::GameObject& finish = Box("Finish", end - along * 1.75f + normal * 2.5f, {4.2f, 6.0f, 4.5f}, tilt);
        finish.tag("Finish");
        finish.GetComponent<engine::BoxCollider>()->isTrigger(true);
        engine::GameObject& startMarker = w.CreateGameObject("Start");
        startMarker.transform().position(end);
        target = &w.CreateGameObject("Target");
        target->transform().position({0.0f, 0.0f, targetZ});
        bestScore = &w.CreateGameObject("BestScore");

        BuildScreens();
        BuildCharacter(startMarker);
        BuildManager();
        w.Step();
    }

    engine::GameObject& Box(const std::string& name, engine::Vector3 at, engine::Vector3 size, engine::Quaternion turn) {
        engine::GameObject& object = world->CreateGameObject(name);
        object.transform().position(at);
        object.transform().rotation(turn);
        object.AddComponent<engine::BoxCollider>().size(size);
        return object;
    }

    void BuildScreens() {
        engine::GameObject& root = uikit::Root(*world);
        menu = &uikit::Screen<Zephyrcraft::UiMainMenu>(*world, "MainMenu", root);
        menu->bestDistanceText = &uikit::Label<engine::Text>(*world, "BestDistance", menu->gameObject());
        hud = &uikit::Screen<RecordingHud>(*world, "Hud", root);
        gameOver = &uikit::Screen<Lumenfox::CanvasView>(*world, "GameOver", root);
        canvases = &uikit::Controller(root);
    }

    void BuildCharacter(engine::GameObject& startMarker) {
        using engine::Vector3;
        auto& audio = world->Extension<engine::AudioSystem>();
        engine::GameObject& character = world->CreateGameObject("Player");
        character.SetActive(false);
        character.transform().position(RunLayout::kRest);
        // A ball of 0.5 round the origin: the origin rides 0.5 above the ground, as the ground snap
        // and the slide-out put it, and turning the character along its flight never moves what
        // touches the ground (a capsule standing on its feet would swing its origin sideways when
        // a hard landing turns it).
        character.AddComponent<engine::SphereCollider>().radius(0.5f);
        body = &character.AddComponent<engine::Rigidbody>();
        body->isKinematic(true);
        character.AddComponent<engine::AudioSource>();
        engine::GameObject& model = world->CreateGameObject("Model", &character);
        model.transform().localPosition({0.0f, -0.5f, 0.0f});
        animator = &Zephyrcraft::CharacterRig::Build(model);
        auto& characterAnimator = model.AddComponent<Zephyrcraft::CharacterAnimator>();
        engine::GameObject& sensor = world->CreateGameObject("Sensor", &character);
        sensor.transform().localPosition({0.0f, 0.0f, 0.0f});
        auto& sensorBox = sensor.AddComponent<engine::BoxCollider>();
        sensorBox.size({0.6f, 0.6f, 0.6f});
        sensorBox.isTrigger(true);
        sensor.AddComponent<Zephyrcraft::PlayerChildObject>();
        dust = &world->CreateGameObject("Dust", &character);
        dust->SetActive(false);
        engine::GameObject& jet = world->CreateGameObject("WaterJetPack", &character);
        auto& jetSource = jet.AddComponent<engine::AudioSource>();

        player = &character.AddComponent<Zephyrcraft::PlayerController>();
        player->startPos = RunLayout::kStartPos;
        player->startObjectTF = &startMarker.transform();
        player->targetObjectTF = &target->transform();
        player->characterAnimator = &characterAnimator;
        player->bestScore = bestScore;
        player->dustParticle = dust;
        player->WaterJetPack = &jetSource;
        player->clips = {audio.LoadClip("slide_start"), audio.LoadClip("flight_loop"), audio.LoadClip("ground_impact")};
        player->gearApearAudioClip = audio.LoadClip("tap");
        player->revealJetPackAnimationAudio = audio.LoadClip("upgrade");
        for (int i = 0; i < 9; ++i) {
            engine::GameObject& trail = world->CreateGameObject("Jetpack" + std::to_string(i), &character);
            trail.AddComponent<ParticleEffectController>();
            trail.SetActive(false);
            player->jetpackTrail.push_back(&trail);
            player->jetPackAudioClips.push_back(audio.LoadClip("flight_loop"));
        }

        // The follow camera waits hidden until the intro move ends.
        followCamera = &world->CreateGameObject("MainCamera");
        followCamera->SetActive(false);
        followCamera->transform().position(RunLayout::kRest + Vector3(0.0f, 4.0f, -12.0f));
        follow = &followCamera->AddComponent<Zephyrcraft::CameraFollow>();
        follow->target = &character.transform();
        follow->player = &character;
        introCamera = &world->CreateGameObject("AnimatedCamera");
        introCamera->AddComponent<engine::Animator>().AddParameter("MoveCamera", engine::AnimatorParameterType::Trigger);
        player->mainCamera = followCamera;
        player->animatedCamera = introCamera;
        character.SetActive(true);
        // The camera wakes (and takes its creation offset) while hidden.
        followCamera->SetActive(true);
        followCamera->SetActive(false);

        sound = &uikit::Sound(*world, [](Zephyrcraft::SoundController& voices, engine::AudioSystem& clips) {
            for (int i = 0; i <= 10; ++i) {
                const std::string name = std::string("voice_") + (i < 10 ? "0" : "") + std::to_string(i);
                voices.voiceOverList.push_back(clips.LoadClip(name));
            }
        });
    }

    void BuildManager() {
        engine::GameObject& tracks = world->CreateGameObject("Tracks");
        ramp = &tracks.AddComponent<Zephyrcraft::RampController>();
        boost = &tracks.AddComponent<Zephyrcraft::BoostController>();
        auto& gears = world->CreateGameObject("Gears").AddComponent<Zephyrcraft::GearController>();
        gears.tShirtTextureList.resize(6);
        gears.hoodieTextureList.resize(6);
        gears.sweaterTextureList.resize(6);
        auto& jetpacks = world->CreateGameObject("Jetpacks").AddComponent<Zephyrcraft::JetpackController>();
        jetpacks.tJetpackTextureList.resize(9);
        engine::GameObject& gearMarker = world->CreateGameObject("GearMilestone");
        gearMarker.SetActive(false);
        gearMilestone = &gearMarker.AddComponent<Zephyrcraft::GearMileStone>();
        gearMilestone->milestoneZPos = gearAt;
        engine::GameObject& jetpackMarker = world->CreateGameObject("JetpackMilestone");
        jetpackMarker.SetActive(false);
        jetpackMilestone = &jetpackMarker.AddComponent<Zephyrcraft::JetpackMilestone>();
        jetpackMilestone->milestoneZPos = jetpackAt;

        gearBox = &world->CreateGameObject("GearBox");
        gearBox->SetActive(false);
        gearBox->AddComponent<Zephyrcraft::SwagBox>();
        boxAnimator = &gearBox->AddComponent<engine::Animator>();
        boxAnimator->AddParameter("JetCollect", engine::AnimatorParameterType::Trigger);
        boxParticles = &gearBox->AddComponent<engine::ParticleSystem>();

        engine::GameObject& managerObject = world->CreateGameObject("GameManager");
        managerObject.SetActive(false);
        manager = &managerObject.AddComponent<Zephyrcraft::GameManager>();
        manager->playerController = player;
        manager->rampController = ramp;
        manager->boostController = boost;
        manager->gearController = &gears;
        manager->jetpackController = &jetpacks;
        manager->gearMileStone = gearMilestone;
        manager->jetpackMilestone = jetpackMilestone;
        manager->gearBox = gearBox;
        manager->gearBoxParticleSystem = boxParticles;
        managerObject.SetActive(true);
        gearMarker.SetActive(true);
        jetpackMarker.SetActive(true);
    }
};

}  // namespace runtest
