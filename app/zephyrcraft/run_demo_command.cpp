// `zephyrcraft demo run`: one run in the game scene, played by itself: the menu's start button, an
// "Ok" launch (the tap the launch timing indicator would make), the slide, the flight with the
// jetpack held while its fuel lasts, the landing, the slide-out and the reveal of the gear the
// seeded save is one run away from. With a display it photographs PREFIX-intro, -slide, -flight,
// -landing and -reveal.png at those moments; headless it plays the same run and prints its figures.
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_element.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "game/player/player_controller.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "services/local_services.hpp"

namespace zephyrcraft_app {

namespace {

using Zephyrcraft::Constant;
using Zephyrcraft::PlayerController;
using Zephyrcraft::PlayerState;

struct RunDemoOptions {
    bool headless = false;
    std::string screenshot;
    std::string size;
    float angle = Constant::MIN_LAUNCH_ANGLE;
    float target = -1.0f;  // below 0: the scene's own
};

// clang-format off
void Say(const std::string& line) { std::cout << "demo run: " << line << '\n' << std::flush; }
// clang-format on

std::string Figure(float value) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << value;
    return out.str();
}

// A fresh player one good run from the first gear, the consent answered (no popup over the run),
// at the launch angle and target asked for.
void SeedSave(const RunDemoOptions& options) {
    engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
    engine::PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    engine::PlayerPrefs::SetFloat(Constant::LAUNCH_ANGLE, options.angle);
    if (options.target >= 0.0f) engine::PlayerPrefs::SetFloat(Constant::TARGET_Z_VALUE, options.target);
}

class Director {
public:
    Director(engine::World& world, engine::Renderer3D* renderer, std::string prefix)
        : world_(world), renderer_(renderer), prefix_(std::move(prefix)) {}

    // Plays the run; false when a picture asked for was not written or the run did not finish.
    bool Run() {
        Zephyrcraft::GameManager* manager = Zephyrcraft::GameManager::Instance();
        PlayerController* player = manager ? manager->playerController.Get() : nullptr;
        if (!player) {
            std::cerr << "demo run: the game scene has no player\n";
            return false;
        }
        bool launched = false, landed = false, scored = false, reset = false;
        auto launch = PlayerController::OnLaunchCharacter.Subscribe([&] {
            launched = true;
            const engine::Vector3 at = player->transform().position();
            Say("launched at y " + Figure(at.y) + ", z " + Figure(at.z) + " with speed (" + Figure(player->projectileVelocity.y) +
                " up, " + Figure(player->projectileVelocity.z) + " forward)");
        });
        auto land = PlayerController::OnGroundedCharacter.Subscribe([&] {
            landed = true;
            Say("landed at z " + Figure(player->transform().position().z));
        });
        auto over = PlayerController::OnGameOver.Subscribe([&](float score, bool best) {
            scored = true;
            Say("scored " + Figure(score) + " m" + (best ? ", a new best" : "") +
                (player->isGearOrJetCollected || player->isGearAndJetCollected ? ", a reveal" : ", nothing revealed"));
        });
        auto back = PlayerController::OnReset.Subscribe([&] { reset = true; });

        // The menu over the ramp, once its entry has played.
        Frames(60);
        Shot("intro");
        if (!PressStart()) return false;
        Frames(30);
        player->TapIvaluation(Zephyrcraft::LaunchType::Ok);
        player->StartCoroutine(player->StartSlide());
        // Halfway down the slope.
        const float slopeShotZ = player->startPos.z + 0.45f * (0.0f - player->startPos.z);
        if (!Until([&] { return launched || player->transform().position().z > slopeShotZ; }, 10.0f)) return Fail("the slide");
        Shot("slide");
        if (!Until([&] { return launched; }, 10.0f)) return Fail("the launch");
        // The jetpack held from the launch while its fuel lasts; the picture while it fires.
        Hold(true);
        Frames(9);
        Shot("flight");
        if (!Until([&] { return landed || player->playerCurrentState == PlayerState::FuelEnd; }, 60.0f)) return Fail("the fuel's end");
        Hold(false);
        if (!Until([&] { return landed; }, 60.0f)) return Fail("the landing");
        // The slide-out in its dust.
        Frames(30);
        Shot("landing");
        if (!Until([&] { return scored; }, 10.0f)) return Fail("the score");
        // The box risen with its sparkles.
        Frames(50);
        Shot("reveal");
        if (!Until([&] { return reset; }, 15.0f)) return Fail("the reset");
        Frames(30);
        Say("reset: the character is back on the ramp, the game over screen is open");
        return ok_;
    }

private:
    bool Fail(const std::string& moment) {
        std::cerr << "demo run: the run did not reach " << moment << '\n';
        return false;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world_.Step();
    }
    // Steps until done, at most the seconds given; false when the time ran out.
    template <class Done> bool Until(Done done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            world_.Step();
        }
        return done();
    }
    void Hold(bool down) {
        // Above the middle of the screen, clear of every button and of the banner.
        world_.input().QueueMouseMove({0.5f * static_cast<float>(engine::Screen::width()), 0.6f * static_cast<float>(engine::Screen::height())});
        world_.input().QueueMouseButton(0, down);
    }
    static engine::GameObject* Find(engine::GameObject& root, const std::string& name) {
        for (engine::GameObject* child : root.children()) {
            if (child->Name() == name) return child;
            if (engine::GameObject* found = Find(*child, name)) return found;
        }
        return nullptr;
    }
    // Clicks the main menu's start button where it is drawn.
    bool PressStart() {
        engine::GameObject* canvas = world_.Find("Canvas");
        engine::GameObject* start = canvas ? Find(*canvas, "TapToSlideButton") : nullptr;
        if (!start) {
            std::cerr << "demo run: the main menu has no start button\n";
            return false;
        }
        if (!engine::TapCentreOf(world_, start->transform())) {
            std::cerr << "demo run: the start button is not an interface element\n";
            return false;
        }
        Say("start pressed");
        return true;
    }
    void Shot(const std::string& moment) {
        if (!renderer_ || prefix_.empty()) {
            Say(moment);
            return;
        }
        const std::string path = prefix_ + "-" + moment + ".png";
        ClearScreenshot(path);
        const bool requested = renderer_->RequestScreenshot(path);
        world_.Step();
        if (!ReportScreenshot("run", path, requested)) ok_ = false;
    }

    engine::World& world_;
    engine::Renderer3D* renderer_;
    std::string prefix_;
    bool ok_ = true;
};

int RunRunDemo(const RunDemoOptions& options) {
    engine::Window::Settings settings;
    if (!ReadSizeOption("run", options.size, settings)) return 1;
    if (options.angle < Constant::MIN_LAUNCH_ANGLE || options.angle > Constant::MAX_LAUNCH_ANGLE) {
        std::cerr << "demo run: --angle must lie from " << Constant::MIN_LAUNCH_ANGLE << " to " << Constant::MAX_LAUNCH_ANGLE
                  << " degrees\n";
        return 1;
    }
    // The designer files the game scene is built from are checked before the first frame, as the game does.
    Zephyrcraft::GameSettings gameSettings;
    try {
        gameSettings = Zephyrcraft::CheckGameplaySceneFiles();
        Zephyrcraft::TuningLoader::CheckResource();
    } catch (const std::exception& e) {
        std::cerr << "demo run: " << e.what() << '\n';
        return 1;
    }
    const bool display = ShouldOpenWindow(options.headless);
    SeedSave(options);
    int result = 0;
    {
        engine::World world(DemoClock(true));
        if (!display) engine::Screen::SetSize(540, 960);
        engine::Renderer3D* renderer = nullptr;
        if (display) {
            if (!OpenDemoWindow(world, "run", options.size, settings)) {
                engine::PlayerPrefs::Use(nullptr);
                return 1;
            }
            renderer = &world.Extension<engine::Renderer3D>();
        }
        Zephyrcraft::LocalServices services(world, {});
        Zephyrcraft::RegisterGameplayScene(world.scenes(), std::move(gameSettings));
        if (!world.scenes().LoadSceneNow(Zephyrcraft::kGameplayScene)) {
            std::cerr << "demo run: the game scene does not load\n";
            result = 1;
        } else {
            Director director(world, renderer, display ? options.screenshot : std::string());
            if (!director.Run()) result = 1;
        }
        if (!display && !options.screenshot.empty() && !ReportNoDisplay("run")) result = 1;
        if (renderer) renderer->SetInterface(nullptr, nullptr);
    }
    engine::PlayerPrefs::Use(nullptr);
    return result;
}

}  // namespace

void AddRunDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* run = demo->add_subcommand("run", "One run in the game scene, played by itself from the start button to the reveal");
    auto options = std::make_shared<RunDemoOptions>();
    run->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    run->add_option("--screenshot", options->screenshot,
                    "With a display: write PREFIX-intro, -slide, -flight, -landing and -reveal.png. Exits 1 when one is not written");
    AddSizeOption(*run, options->size);
    run->add_option("--angle", options->angle, "The launch angle in degrees, 10 to 60 (default 10)");
    run->add_option("--target", options->target, "The launch target's z (default: the scene's, 100)")->check(CLI::NonNegativeNumber);
    run->callback([options] { ExitCode() = RunRunDemo(*options); });
}

}  // namespace zephyrcraft_app
