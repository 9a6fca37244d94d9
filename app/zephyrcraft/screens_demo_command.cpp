// `zephyrcraft demo screens`: the game's screens over the real world, as a player meets them:
// the splash scene, then the Gameplay scene (its world, cameras, services and canvas from assets/)
// on a fresh save (the main menu, then the consent popup the start-up opens a second later), and
// again on a save some way in (upgrades bought, gears and jetpacks unlocked): the main menu, the
// settings, the offline earning with a reward, the rate-us, exit and no-video popups over the menu,
// the HUD with sample figures (its launch arrow swinging, and again with its "Tap" prompt), and the
// game over of a run of 123.7 m while it counts up, counted up, and after its collect (the coin
// burst over the menu). Each is photographed as PREFIX-<Shot>.png once its entry has played.
// Headless it opens the same screens and prints which were open.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_element.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/gear_controller.hpp"
#include "game/progression/jetpack_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/splash_scene.hpp"
#include "game/screens/game_settings.hpp"
#include "game/screens/ui_game_over.hpp"
#include "game/screens/ui_hud.hpp"
#include "game/screens/ui_offline_earning.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/local_services.hpp"

namespace zephyrcraft_app {

namespace {

using Zephyrcraft::Constant;

struct ScreensDemoOptions {
    bool headless = false;
    std::string screenshot;
    std::string size;
};

// clang-format off
void Say(const std::string& line) { std::cout << "demo screens: " << line << '\n' << std::flush; }
// clang-format on

void UseFreshSave() {
    engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
}

// A player some way in: coins to spend, a best distance, one track affordable, one too dear (it is
// offered for a video) and one complete, four gears and three jetpacks unlocked with the last of
// each worn, the rate-us popup already seen and the consent already answered (so that the start-up
// opens no popup).
void UseSeasonedSave() {
    UseFreshSave();
    engine::PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    engine::PlayerPrefs::SetInt(Constant::TOTAL_COIN, 1250);
    engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, 1875.0f);
    engine::PlayerPrefs::SetInt(Constant::RAMP_UPDATE, 7);
    engine::PlayerPrefs::SetInt(Constant::BOOST_UPDATE, 60);
    engine::PlayerPrefs::SetInt(Constant::BONUS_UPDATE, 250);
    engine::PlayerPrefs::SetInt(Constant::COLLECTED_GEAR, 3);
    engine::PlayerPrefs::SetInt(Constant::CURRENT_GEAR, 4);
    engine::PlayerPrefs::SetInt(Constant::COLLECTED_JETPACK, 2);
    engine::PlayerPrefs::SetInt(Constant::CURRENT_JETPACK, 3);
    engine::PlayerPrefs::SetInt(Constant::GAME_OPEN_COUNT, 1);
}

class Tour {
public:
    Tour(engine::World& world, engine::Renderer3D* renderer, std::string prefix)
        : world_(world), renderer_(renderer), prefix_(std::move(prefix)) {}

    // Opens each screen in turn; false when a screenshot asked for was not written or a scene
    // did not load.
    bool Run() {
        // The splash, half way through its second.
        if (!world_.scenes().LoadSceneNow(Zephyrcraft::kSplashScene)) return false;
        Frames(30);
        Shot("Splash", "scene " + world_.scenes().ActiveSceneName());

        // A first start: the menu, and a second later the consent popup over it.
        UseFreshSave();
        if (!LoadGameplay()) return false;
        Frames(45);
        Show({}, "MainMenu-fresh");
        Frames(30);
        Show({}, "PersonalizeAd");
        Close("PersonalizeAd");

        UseSeasonedSave();
        if (!LoadGameplay()) return false;
        Frames(60);
        // The track the player cannot afford is offered for a video once the deck deals the card
        // that allows it (each refresh draws one).
        Zephyrcraft::GameManager* manager = Zephyrcraft::GameManager::Instance();
        if (auto* boost = manager->boostController.Get())
            for (int draw = 0; draw < 20 && !boost->UpdateByVideo(); ++draw) boost->CheckAndSetAll();
        // As after a run that unlocked a jetpack.
        if (auto* jetpacks = manager->jetpackController.Get())
            if (engine::GameObject* ribbon = jetpacks->newRibbon.Get()) ribbon->SetActive(true);

        Show({}, "MainMenu");
        Close("MainMenu");
        Show({"Settings"}, "Settings");
        Close("Settings");
        if (auto* offline = dynamic_cast<Zephyrcraft::UiOfflineEarning*>(controller()->GetAnyCanvasByName("OfflineEarning")))
            offline->SetReward(600);
        Show({"MainMenu", "OfflineEarning"}, "OfflineEarning");
        Close("OfflineEarning");
        for (const char* popup : {"RateUs", "ExitPopup", "NoAdPopup"}) {
            Show({popup}, popup);
            Close(popup);
        }
        Close("MainMenu");
        Zephyrcraft::UiHud* hud = SampleRun();
        Show({"Hud"}, "Hud");
        if (hud) {
            // The "Tap" prompt as it holds at twice its size, over the arrow in mid-swing.
            hud->StartCountDown(true);
            Frames(22);
            Shot("Hud-Tap", "the Tap prompt");
        }
        Close("Hud");
        GameOver();
        return ok_;
    }

private:
    static Lumenfox::GUI::CanvasController* controller() { return Lumenfox::GUI::CanvasController::Instance(); }
    bool LoadGameplay() {
        if (world_.scenes().LoadSceneNow(Zephyrcraft::kGameplayScene) && controller()) return true;
        std::cerr << "demo screens: the Gameplay scene did not load\n";
        return false;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world_.Step();
    }
    void Open(const std::string& screen) { controller()->LoadScreen(screen, true); }
    void Close(const std::string& screen) {
        controller()->DestroyScreen(screen, true, false);
        Frames(20);
    }
    // Opens the screens (those already open stay), lets their entries play, photographs them.
    void Show(const std::vector<std::string>& screens, const std::string& shot) {
        for (const std::string& screen : screens) Open(screen);
        if (!screens.empty()) Frames(45);
        std::string open;
        for (Lumenfox::CanvasView* view : controller()->ActiveCanvas()) open += (open.empty() ? "" : ", ") + view->Name();
        Shot(shot, "open " + open);
    }
    void Shot(const std::string& shot, const std::string& what) {
        Say(shot + ": " + what);
        if (!renderer_ || prefix_.empty()) return;
        const std::string path = prefix_ + "-" + shot + ".png";
        ClearScreenshot(path);
        const bool requested = renderer_->RequestScreenshot(path);
        Frames(1);
        if (!ReportScreenshot("screens", path, requested)) ok_ = false;
    }
    // The widget of that name below an object (active or not), or null.
    static engine::GameObject* Widget(engine::GameObject& root, const std::string& name) {
        for (engine::GameObject* child : root.children()) {
            if (child->Name() == name) return child;
            if (engine::GameObject* found = Widget(*child, name)) return found;
        }
        return nullptr;
    }
    // The HUD's figures of a run, as the run writes them.
    Zephyrcraft::UiHud* SampleRun() {
        auto* hud = dynamic_cast<Zephyrcraft::UiHud*>(controller()->GetAnyCanvasByName("Hud"));
        if (!hud) return nullptr;
        hud->Score(1250.0f);
        hud->LaunchType("Awesome");
        hud->FillFuelBar(0.6f);
        hud->CanUseJetpack(true);
        return hud;
    }
    // A run of 123.7 m that set a new best: the game over counting up, counted up, and its collect
    // (the burst flies to the menu's counter as it counts up).
    void GameOver() {
        auto* over = dynamic_cast<Zephyrcraft::UiGameOver*>(controller()->GetAnyCanvasByName("GameOver"));
        if (!over) return;
        engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, 123.7f);
        Zephyrcraft::PlayerController::OnGameOver.Invoke(123.7f, true);
        Show({"GameOver"}, "GameOver-counting");
        Frames(120);
        Show({}, "GameOver");
        Say("GameOver: distance " + std::to_string(over->distance) + ", bonus " + std::to_string(over->bonus) + ", reward " +
            std::to_string(over->defaultCoinReward) + ", " + std::to_string(Constant::MULTIPLIER_VALUE) + "X " +
            std::to_string(over->multipleCoinReward));
        if (engine::GameObject* collect = Widget(over->gameObject(), "CollectButton")) {
            engine::TapCentreOf(world_, collect->transform(), [this] { Frames(1); });
            Frames(65);
        } else {
            Frames(66);
        }  // the press, the pop and the hang: the coins are on their way
        Show({}, "GameOver-collect");
    }

    engine::World& world_;
    engine::Renderer3D* renderer_;
    std::string prefix_;
    bool ok_ = true;
};

int RunScreensDemo(const ScreensDemoOptions& options) {
    engine::Window::Settings window;
    if (!ReadSizeOption("screens", options.size, window)) return 1;
    // The designer files the game scene is built from are checked before the first frame, as the game does.
    Zephyrcraft::GameSettings settings;
    try {
        settings = Zephyrcraft::CheckGameplaySceneFiles();
        Zephyrcraft::TuningLoader::CheckResource();
    } catch (const std::exception& e) {
        std::cerr << "demo screens: " << e.what() << '\n';
        return 1;
    }
    const bool display = ShouldOpenWindow(options.headless);
    UseFreshSave();
    engine::Platform::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    int result = 0;
    {
        engine::World world(DemoClock(true));
        if (!display) engine::Screen::SetSize(540, 960);
        engine::Renderer3D* renderer = nullptr;
        if (display) {
            if (!OpenDemoWindow(world, "screens", options.size, window)) {
                engine::Platform::SetReachabilityOverride(std::nullopt);
                engine::PlayerPrefs::Use(nullptr);
                return 1;
            }
            renderer = &world.Extension<engine::Renderer3D>();
        }
        // The desktop's house ads: the banner in the bottom strip and a rewarded video to offer.
        Zephyrcraft::LocalServices services(world, {});
        Zephyrcraft::RegisterSplashScene(world.scenes(), settings.versionTag);
        Zephyrcraft::RegisterGameplayScene(world.scenes(), settings);

        Tour tour(world, renderer, display ? options.screenshot : std::string());
        if (!tour.Run()) result = 1;
        if (!display && !options.screenshot.empty() && !ReportNoDisplay("screens")) result = 1;
    }
    engine::Platform::SetReachabilityOverride(std::nullopt);
    engine::PlayerPrefs::Use(nullptr);
    return result;
}

}  // namespace

void AddScreensDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* screens = demo->add_subcommand("screens", "The splash and the game's screens over the Gameplay scene, opened one after another");
    auto options = std::make_shared<ScreensDemoOptions>();
    screens->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    screens->add_option("--screenshot", options->screenshot,
                        "With a display: write PREFIX-<Shot>.png of the splash and each opened screen. Exits 1 when one is not written");
    AddSizeOption(*screens, options->size);
    screens->callback([options] { ExitCode() = RunScreensDemo(*options); });
}

}  // namespace zephyrcraft_app
