// `zephyrcraft demo screens`: the game's canvas as the Gameplay scene builds it from
// assets/screens, over a sky-coloured camera and without the world: each screen opened in turn
// (the main menu; the settings; the offline earning with a reward; the consent, rate-us, exit and
// no-video popups over the menu; the HUD with sample figures, its launch arrow swinging, and again
// with its "Tap" prompt as PREFIX-Hud-Tap.png; the game over of a run of 123.7 m while it counts up
// and once it has, then its collect with the coin burst over the menu), each photographed as
// PREFIX-<Screen>.png once its entry has played. Headless it opens the same screens and prints
// which were open.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/input.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/coin_controller.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/scenes/game_canvas.hpp"
#include "game/screens/ui_hud.hpp"
#include "game/screens/ui_game_over.hpp"
#include "game/screens/ui_offline_earning.hpp"
#include "game/world/palette.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/local_services.hpp"

namespace zephyrcraft_app {

namespace {

using Zephyrcraft::Constant;

struct ScreensDemoOptions {
    bool headless = false;
    std::string screenshot;
    std::string size;
};

void Say(const std::string& line) { std::cout << "demo screens: " << line << '\n' << std::flush; }

// A player some way in: coins to spend, a best distance, one track affordable, one too dear (it is
// offered for a video) and one complete, and the consent already answered (so that the game
// manager opens no popup).
void SeedSave() {
    engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
    engine::PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    engine::PlayerPrefs::SetInt(Constant::TOTAL_COIN, 1250);
    engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, 1875.0f);
    engine::PlayerPrefs::SetInt(Constant::RAMP_UPDATE, 7);
    engine::PlayerPrefs::SetInt(Constant::BOOST_UPDATE, 60);
    engine::PlayerPrefs::SetInt(Constant::BONUS_UPDATE, 250);
}

class Tour {
public:
    Tour(engine::World& world, Zephyrcraft::GameCanvas& canvas, engine::Renderer3D* renderer, std::string prefix)
        : world_(world), canvas_(canvas), renderer_(renderer), prefix_(std::move(prefix)) {}

    // Opens each screen in turn; false when a screenshot asked for was not written.
    bool Run() {
        // The starts (the tracks read their levels), and the house network's banner and video load.
        Frames(60);
        // One track the player cannot afford is offered for a video, as the video card allows.
        Constant::UPGRADE_BY_VIDEO = true;
        for (Zephyrcraft::UpgradeTrack* track : {static_cast<Zephyrcraft::UpgradeTrack*>(canvas_.ramp),
                                                 static_cast<Zephyrcraft::UpgradeTrack*>(canvas_.boost),
                                                 static_cast<Zephyrcraft::UpgradeTrack*>(canvas_.bonus)})
            track->CheckAndSetAll();
        // As after a run that unlocked a jetpack.
        canvas_.jetpackNewRibbon->SetActive(true);
        canvas_.jetpackCounter->text("2/9");
        canvas_.gearCounter->text("4/18");

        Show({"MainMenu"}, "MainMenu");
        Close("MainMenu");
        Show({"Settings"}, "Settings");
        Close("Settings");
        canvas_.offlineEarning->SetReward(600);
        Show({"MainMenu", "OfflineEarning"}, "OfflineEarning");
        Close("OfflineEarning");
        for (const char* popup : {"PersonalizeAd", "RateUs", "ExitPopup", "NoAdPopup"}) {
            Show({popup}, popup);
            Close(popup);
        }
        Close("MainMenu");
        SampleRun();
        Show({"Hud"}, "Hud");
        // The "Tap" prompt as it holds at twice its size, over the arrow in mid-swing.
        canvas_.hud->StartCountDown(true);
        Frames(22);
        Photograph("Hud-Tap");
        Close("Hud");
        GameOver();
        return ok_;
    }

private:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world_.Step();
    }
    void Open(const std::string& screen) { canvas_.controller->LoadScreen(screen, true); }
    void Close(const std::string& screen) {
        canvas_.controller->DestroyScreen(screen, true, false);
        Frames(20);
    }
    // Opens the screens (those already open stay), lets their entries play, photographs them.
    void Show(const std::vector<std::string>& screens, const std::string& shot) {
        for (const std::string& screen : screens) Open(screen);
        Frames(45);
        Shoot(shot);
    }
    // Says which screens are open and photographs them as PREFIX-<shot>.png.
    void Shoot(const std::string& shot) {
        std::string open;
        for (Lumenfox::CanvasView* view : canvas_.controller->ActiveCanvas()) open += (open.empty() ? "" : ", ") + view->Name();
        Say(shot + ": open " + open);
        Photograph(shot);
    }
    void Photograph(const std::string& shot) {
        if (!renderer_ || prefix_.empty()) return;
        const std::string path = prefix_ + "-" + shot + ".png";
        ClearScreenshot(path);
        const bool requested = renderer_->RequestScreenshot(path);
        Frames(1);
        if (!ReportScreenshot("screens", path, requested)) ok_ = false;
    }
    // The widget of that name below a screen (active or not), or null.
    static engine::GameObject* Widget(engine::GameObject& root, const std::string& name) {
        for (engine::GameObject* child : root.children()) {
            if (child->Name() == name) return child;
            if (engine::GameObject* found = Widget(*child, name)) return found;
        }
        return nullptr;
    }
    static void Write(engine::GameObject& screen, const std::string& name, const std::string& value) {
        if (engine::GameObject* widget = Widget(screen, name))
            if (auto* text = widget->GetComponent<engine::Text>()) text->text(value);
    }
    // The HUD and game over figures of a run, as their views will write them.
    void SampleRun() {
        Zephyrcraft::UiHud& hud = *canvas_.hud;
        hud.Score(1250.0f);
        hud.LaunchType("Awesome");
        hud.FillFuelBar(0.6f);
        hud.CanUseJetpack(true);
    }
    // A run of 123.7 m that set a new best, with the multiplier card 3: the game over counting up,
    // counted up, and its collect (the burst flies to the menu's counter as it counts up).
    void GameOver() {
        engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, 123.7f);
        Constant::MULTIPLIER_VALUE = 3;
        Zephyrcraft::PlayerController::OnGameOver.Invoke(123.7f, true);
        Show({"GameOver"}, "GameOver-counting");
        Frames(120);
        Shoot("GameOver");
        const Zephyrcraft::UiGameOver& over = *canvas_.gameOverScreen;
        Say("GameOver: distance " + std::to_string(over.distance) + ", bonus " + std::to_string(over.bonus) + ", reward " +
            std::to_string(over.defaultCoinReward) + ", 3X " + std::to_string(over.multipleCoinReward));
        if (engine::GameObject* collect = Widget(*canvas_.gameOver, "CollectButton")) {
            const engine::Rect r = static_cast<engine::RectTransform&>(collect->transform()).screenRect();
            world_.input().QueueMouseMove({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
            world_.input().QueueMouseButton(0, true);
            Frames(1);
            world_.input().QueueMouseButton(0, false);
        }
        Frames(66);  // the press, the pop and the hang: the coins are on their way
        Shoot("GameOver-collect");
    }

    engine::World& world_;
    Zephyrcraft::GameCanvas& canvas_;
    engine::Renderer3D* renderer_;
    std::string prefix_;
    bool ok_ = true;
};

int RunScreensDemo(const ScreensDemoOptions& options) {
    engine::Window::Settings settings;
    if (!options.size.empty() && !ParseWindowSize(options.size, settings)) {
        std::cerr << "demo screens: --size wants WIDTHxHEIGHT in pixels, such as 1080x1920, not '" << options.size << "'\n";
        return 1;
    }
    const bool display = ShouldOpenWindow(options.headless);
    SeedSave();
    engine::Platform::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    int result = 0;
    {
        engine::World world(DemoClock(true));
        if (!display) engine::Screen::SetSize(540, 960);
        engine::Renderer3D* renderer = nullptr;
        if (display) {
            if (!options.size.empty() ? !world.Extension<engine::Window>().Open(settings) : !OpenDemoWindow(world, "screens")) {
                if (!options.size.empty()) std::cerr << "demo screens: no OpenGL 3.3 window of " << options.size << " opens\n";
                engine::Platform::SetReachabilityOverride(std::nullopt);
                engine::PlayerPrefs::Use(nullptr);
                return 1;
            }
            renderer = &world.Extension<engine::Renderer3D>();
        }
        // The desktop's house ads: the banner in the bottom strip and a rewarded video to offer.
        Zephyrcraft::LocalServices services(world, {});
        engine::GameObject& adObject = world.CreateGameObject("AdManager");
        adObject.SetActive(false);
        adObject.AddComponent<Zephyrcraft::AdManager>().appKey = Zephyrcraft::ReadAdAppKey();
        adObject.SetActive(true);
        AddMainCamera(world, Zephyrcraft::Palette::SkyTop);
        // The tuned prices; its start opens the main menu, as in the game.
        auto& manager = world.CreateGameObject("GameManager").AddComponent<Zephyrcraft::GameManager>();
        // The coin total the game over's collect pays into.
        manager.coinController = &world.CreateGameObject("Coins").AddComponent<Zephyrcraft::CoinController>();
        Zephyrcraft::GameCanvas canvas = Zephyrcraft::BuildGameCanvas(world, Zephyrcraft::ReadGameSettings());
        auto& ui = world.Extension<engine::UiSystem>();
        if (renderer) renderer->SetInterface(&ui.DrawList(), &ui.Atlas());

        Tour tour(world, canvas, renderer, display ? options.screenshot : std::string());
        if (!tour.Run()) result = 1;
        if (!display && !options.screenshot.empty() && !ReportNoDisplay("screens")) result = 1;
        if (renderer) renderer->SetInterface(nullptr, nullptr);
    }
    engine::Platform::SetReachabilityOverride(std::nullopt);
    engine::PlayerPrefs::Use(nullptr);
    return result;
}

}  // namespace

void AddScreensDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* screens = demo->add_subcommand("screens", "The game's screens, built from assets/screens, opened one after another");
    auto options = std::make_shared<ScreensDemoOptions>();
    screens->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    screens->add_option("--screenshot", options->screenshot,
                        "With a display: write PREFIX-<Screen>.png of each opened screen. Exits 1 when one is not written");
    screens->add_option("--size", options->size, "The window's size in pixels, WIDTHxHEIGHT (540x960 unless given)");
    screens->callback([options] { ExitCode() = RunScreensDemo(*options); });
}

}  // namespace zephyrcraft_app
