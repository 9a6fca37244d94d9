// `zephyrcraft demo ads`: the desktop's ad network under the game's ad manager. A small menu
// screen offers a rewarded video and an interstitial; the banner sits at the bottom; failures
// open the no-ad popup. With a display it runs until the window closes (or plays a script and
// writes screenshots); headless it plays the script and prints what the ad manager heard.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_element.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/screens/game_settings.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/local_services.hpp"

namespace zephyrcraft_app {

namespace {

using engine::Color;
using engine::Vector2;

struct AdsDemoOptions {
    bool stats = false;
    bool headless = false;
    bool script = false;
    std::string mode = "ok";
    std::string screenshot;
    std::string size;
};

// clang-format off
void Say(const std::string& line) { std::cout << "demo ads: " << line << '\n' << std::flush; }
// clang-format on

constexpr Color kInk{0.10f, 0.08f, 0.22f, 1.0f};

// Titles and numbers in the display face with a dark outline.
engine::Text& Label(engine::World& world, engine::GameObject& parent, const std::string& text, int size, Vector2 at,
                    Vector2 box, Color color = Color::White()) {
    // The outline grows with the type: 7% of the size, so a 120 title gets 8.4 and a 62 caption
    // 4.34. BuildScene switches it off again for the popup's small dark note.
    return engine::AddText(engine::CreateUiElement(world, "Label", parent, at, box).gameObject(), text,
                           {.size = size,
                            .color = color,
                            .font = engine::Font::Display(),
                            .alignment = engine::TextAnchor::MiddleCenter,
                            .bold = false,
                            .outline = static_cast<float>(size) * 0.07f,
                            .outlineColor = kInk});
}

// A rounded panel with a vertical gradient, a dark border and a soft shadow.
engine::Image& Panel(engine::GameObject& object, Color top, Color bottom, float radius) {
    return engine::AddPanel(object, {.top = top,
                                     .bottom = bottom,
                                     .radius = radius,
                                     .border = 6.0f,
                                     .edge = kInk * 0.6f + Color{0, 0, 0, 0.4f},
                                     .shadow = {{0.0f, -12.0f}, 18.0f, {0.0f, 0.0f, 0.0f, 0.3f}}});
}

engine::Image& Icon(engine::World& world, engine::GameObject& parent, const std::string& sprite, Vector2 at, float size) {
    auto& icon = engine::CreateUiElement(world, "Icon", parent, at, {size, size}).gameObject().AddComponent<engine::Image>();
    icon.sprite(sprite);
    icon.preserveAspect(true);
    icon.raycastTarget(false);
    return icon;
}

// The object's name is the button's identity: the views' click handlers and Script::ClickNamed
// compare it, while the caption is only drawn. Changing a name here means changing it there too.
void MakeButton(engine::World& world, engine::GameObject& parent, const std::string& name, const std::string& caption,
                const std::string& icon, Vector2 at, Color top, Color bottom) {
    auto& rect = engine::CreateUiElement(world, name, parent, at, {720, 170});
    Panel(rect.gameObject(), top, bottom, 56.0f);
    rect.gameObject().AddComponent<engine::Button>();
    // An icon takes the left end at -270, and the caption then moves 50 to the right to make room;
    // with an empty icon name nothing is drawn there and the caption stays at 0.
    if (!icon.empty()) Icon(world, rect.gameObject(), icon, {-270, 2}, 110);
    Label(world, rect.gameObject(), caption, 62, {icon.empty() ? 0.0f : 50.0f, 2}, {600, 170});
}

// A screen of the demo: hidden until its controller opens it.
engine::GameObject& ScreenObject(engine::World& world, engine::GameObject& root, const std::string& name) {
    // The name and the root matter to the callers: LoadScreen opens a screen by this name, and
    // Script finds its buttons by paths such as UI/MainMenu.
    engine::GameObject& screen = engine::CreateStretchedUiElement(world, name, root).gameObject();
    auto& group = screen.AddComponent<engine::CanvasGroup>();
    // Alpha 0 alone would leave an invisible screen catching clicks, so raycasts and interaction
    // are switched off with it.
    group.alpha(0.0f);
    group.blocksRaycasts(false);
    group.interactable(false);
    screen.AddComponent<engine::Canvas>();
    return screen;
}

// The main menu's view and the keeper of the coin count. A press asks the ad manager for an ad and
// hands it a callback, and the coins are added only when that callback runs.
class DemoMenu : public Lumenfox::CanvasView {
public:
    // Points at the label inside the coin panel; BuildScene sets it before the menu is activated,
    // and Pay does without it when it is null.
    engine::Text* coins = nullptr;
    // Must agree with the "100" BuildScene writes in the label, since the label is not refreshed
    // until the first Pay.
    int total = 100;

    void OnClickButtonElement(engine::Button& a_Item) override {
        CanvasView::OnClickButtonElement(a_Item);
        Zephyrcraft::AdManager* ads = Zephyrcraft::AdManager::Instance();
        if (!ads) return;
        if (a_Item.Name() == "WatchVideo") {
            Say("watch video");
            // With no video ready the popup opens and the press ends here, so no coins are paid.
            // Script::DismissPopup looks for this same popup by name.
            if (!ads->IsRewardedVideoAvailable()) {
                Controller()->LoadScreen("NoAdPopup", true);
                return;
            }
            // The callback keeps a bare pointer to this view, so the view must still exist when
            // the ad manager calls it.
            ads->ShowRewardedVideo([this] { Pay(500, "rewarded video paid 500 coins"); });
        } else if (a_Item.Name() == "NextRun") {
            Say("next run");
            ads->ShowIntertitialAd([this] { Pay(50, "run collected 50 coins"); });
        }
    }
    // Both rewards end here. In the scripted visit the run comes first, so when both callbacks run
    // once the total goes 100, 150, 650.
    void Pay(int amount, const std::string& what) {
        total += amount;
        if (coins) coins->text(std::to_string(total));
        Say(what + ", total " + std::to_string(total));
    }
};

class DemoNoAdPopup : public Lumenfox::CanvasView {
public:
    void OnClickButtonElement(engine::Button& a_Item) override {
        CanvasView::OnClickButtonElement(a_Item);
        if (a_Item.Name() == "Ok") Controller()->DestroyScreen(Name(), true, false);
    }
};

// What RunAdsDemo and Script need from the built world. Both pointers are borrowed from components
// on the world's objects, so a Scene must not be used after its world.
struct Scene {
    Lumenfox::GUI::CanvasController* controller = nullptr;
    DemoMenu* menu = nullptr;
};

// Builds the interface under one root named UI: the menu, the popup and then the controller that
// opens them by name. RunAdsDemo loads MainMenu later, once the ad manager is in place.
Scene BuildScene(engine::World& world) {
    AddMainCamera(world, {0.45f, 0.74f, 0.96f, 1.0f});
    engine::GameObject& root = world.CreateGameObject("UI", nullptr, std::make_unique<engine::RectTransform>());
    auto& canvas = root.AddComponent<engine::Canvas>();

    engine::GameObject& menuObject = ScreenObject(world, root, "MainMenu");
    // The menu is inactive while it is put together and becomes active only after DemoMenu has its
    // coins label, so nothing that runs on activation meets a half-built screen.
    menuObject.SetActive(false);
    auto& sky = engine::CreateStretchedUiElement(world, "Sky", menuObject).gameObject().AddComponent<engine::Image>();
    sky.color({0.30f, 0.66f, 0.98f, 1.0f});
    sky.gradient({0.78f, 0.92f, 1.0f, 1.0f});
    auto& hill = engine::CreateUiElement(world, "Ground", menuObject, {0, -700}, {1400, 700}).gameObject().AddComponent<engine::Image>();
    hill.color({0.45f, 0.84f, 0.36f, 1.0f});
    hill.gradient({0.30f, 0.66f, 0.26f, 1.0f});
    hill.cornerRadius(300.0f);
    Label(world, menuObject, "ZEPHYRCRAFT", 120, {0, 640}, {1040, 200});
    Label(world, menuObject, "house ads", 62, {0, 510}, {1000, 100}, {1.0f, 0.85f, 0.3f, 1.0f});
    auto& coinPanel = engine::CreateUiElement(world, "Coins", menuObject, {0, 320}, {460, 130});
    auto& pill = coinPanel.gameObject().AddComponent<engine::Image>();
    pill.color({0.08f, 0.14f, 0.36f, 0.7f});
    // Half the panel's height of 130, which makes the ends full half circles.
    pill.cornerRadius(65.0f);
    Icon(world, coinPanel.gameObject(), "coin", {-160, 0}, 100);
    auto& coins = Label(world, coinPanel.gameObject(), "100", 78, {40, 2}, {320, 130}, {1.0f, 0.84f, 0.22f, 1.0f});
    MakeButton(world, menuObject, "WatchVideo", "WATCH  +500", "play_badge", {0, 60}, {1.0f, 0.45f, 0.72f, 1.0f},
               {0.78f, 0.22f, 0.55f, 1.0f});
    MakeButton(world, menuObject, "NextRun", "COLLECT  +50", "coin", {0, -180}, {1.0f, 0.64f, 0.18f, 1.0f},
               {0.95f, 0.42f, 0.08f, 1.0f});
    auto& menu = menuObject.AddComponent<DemoMenu>();
    menu.coins = &coins;
    menuObject.SetActive(true);

    engine::GameObject& popup = ScreenObject(world, root, "NoAdPopup");
    popup.SetActive(false);
    engine::CreateStretchedUiElement(world, "Dim", popup).gameObject().AddComponent<engine::Image>().color({0, 0, 0, 0.55f});
    auto& card = engine::CreateUiElement(world, "Card", popup, {0, 0}, {860, 640});
    Panel(card.gameObject(), {1.0f, 0.98f, 0.93f, 1.0f}, {0.96f, 0.90f, 0.80f, 1.0f}, 60.0f);
    Label(world, card.gameObject(), "NO VIDEO", 96, {0, 200}, {800, 140}, {1.0f, 0.45f, 0.72f, 1.0f});
    auto& note = Label(world, card.gameObject(), "No video is ready right now. Try again soon!", 44, {0, 50},
                       {760, 140}, {0.15f, 0.18f, 0.3f, 1.0f});
    note.outline(0.0f, kInk);
    MakeButton(world, card.gameObject(), "Ok", "OK", "tick", {0, -180}, {0.45f, 0.84f, 0.36f, 1.0f},
               {0.28f, 0.64f, 0.24f, 1.0f});
    popup.AddComponent<DemoNoAdPopup>();
    popup.SetActive(true);

    Scene scene;
    scene.controller = &root.AddComponent<Lumenfox::GUI::CanvasController>();
    scene.controller->parentCanvas(&canvas);
    scene.menu = &menu;
    return scene;
}

// The scripted visit: banner over the menu, an interstitial at its close button, a rewarded video
// at its countdown; each shown long enough to be seen and photographed.
class Script {
public:
    // The world, the scene and the ad network are held by reference and must outlive the script. A
    // null renderer, or an empty prefix, turns screenshots off while the clicks and waits stay the
    // same.
    Script(engine::World& world, Scene& scene, Zephyrcraft::HouseAdNetwork& ads, engine::Renderer3D* renderer,
           std::string prefix)
        : world_(world), scene_(scene), ads_(ads), renderer_(renderer), prefix_(std::move(prefix)) {}

    // Returns false at the first step that cannot be carried out. Pictures taken up to then stay
    // in written(), so RunAdsDemo can still report them.
    bool Run() {
        Seconds(1.5f);
        Screenshot("banner");
        if (!ClickNamed("NextRun")) return false;
        Seconds(3.3f);
        Screenshot("interstitial");
        // In a mode where no interstitial came up there is no Close button to find, so the press
        // is skipped rather than counted as a failure.
        if (ads_.showing() == Zephyrcraft::HouseAdNetwork::Showing::Interstitial) {
            if (!ClickNamed("Close", "HouseAds/HouseInterstitial")) return false;
        }
        if (!DismissPopup()) return false;
        Seconds(1.0f);
        if (!ClickNamed("WatchVideo")) return false;
        Seconds(2.6f);
        Screenshot("rewarded");
        Seconds(4.0f);
        return DismissPopup();
    }
    const std::vector<std::string>& written() const { return written_; }

private:
    void Seconds(float s) {
        // A second is counted as 60 world steps: 1.5 gives 90 steps and 0.5 gives 30. A fraction
        // of a step is dropped.
        for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) world_.Step();
    }
    // Searches below the given path, the menu unless told otherwise, and taps the first button
    // whose object name matches. The popup and the interstitial lie outside the menu, so their
    // callers pass a path.
    bool ClickNamed(const std::string& name, const std::string& under = "UI/MainMenu") {
        engine::GameObject* parent = world_.Find(under);
        if (!parent) return false;
        for (auto* button : parent->GetComponentsInChildren<engine::Button>()) {
            if (button->Name() != name) continue;
            if (!engine::TapCentreOf(world_, *button)) break;
            // Moves the pointer away to the corner, so it does not rest on the button just
            // pressed.
            world_.input().QueueMouseMove({1, 1});
            return true;
        }
        std::cerr << "demo ads: no button " << name << " under " << under << '\n';
        return false;
    }
    // Without an ad (none or fail), the no-ad popup is what the player sees: press its button.
    bool DismissPopup() {
        if (!scene_.controller->GetActiveCanvasByName("NoAdPopup")) return true;
        Say("NoAdPopup opened");
        Seconds(0.5f);
        if (!ClickNamed("Ok", "UI/NoAdPopup")) return false;
        Seconds(0.5f);
        return true;
    }
    void Screenshot(const std::string& what) {
        if (!renderer_ || prefix_.empty()) return;
        std::string path = prefix_ + "-" + what + ".png";
        ClearScreenshot(path);
        renderer_->RequestScreenshot(path);
        // The request needs a frame to be drawn, so the world steps once before the path is noted.
        // RunAdsDemo later passes each noted path to ReportScreenshot, which decides whether the
        // picture counts.
        world_.Step();
        written_.push_back(path);
    }

    engine::World& world_;
    Scene& scene_;
    Zephyrcraft::HouseAdNetwork& ads_;
    engine::Renderer3D* renderer_;
    std::string prefix_;
    std::vector<std::string> written_;
};

int RunAdsDemo(const AdsDemoOptions& options) {
    auto mode = Zephyrcraft::ParseAdMode(options.mode);
    if (!mode) {
        std::cerr << "demo ads: --ads must be ok, slow, none or fail, not \"" << options.mode << "\"\n";
        return 2;
    }
    engine::Window::Settings settings;
    if (!ReadSizeOption("ads", options.size, settings)) return 1;
    // The game's settings (the ad key) are checked before the first frame, as the game does.
    Zephyrcraft::GameSettings gameSettings;
    try {
        gameSettings = Zephyrcraft::ReadGameSettings();
    } catch (const std::exception& e) {
        std::cerr << "demo ads: " << e.what() << '\n';
        return 1;
    }
    const bool display = ShouldOpenWindow(options.headless);
    // Without a display nobody can click, so the script always plays; in a window it plays for
    // --script or --screenshot.
    const bool scripted = !display || options.script || !options.screenshot.empty();
    engine::World world(DemoClock(scripted));
    engine::FrameStats* stats = options.stats ? &world.Extension<engine::FrameStats>() : nullptr;
    // No window sets the screen size when headless, so it is set here, before BuildScene lays
    // anything out.
    if (!display) engine::Screen::SetSize(settings.width, settings.height);
    engine::Renderer3D* renderer = nullptr;
    if (display) {
        if (!OpenDemoWindow(world, "ads", options.size, settings)) return 1;
        renderer = &world.Extension<engine::Renderer3D>();
    }

    Zephyrcraft::LocalServiceOptions serviceOptions;
    serviceOptions.adMode = *mode;
    Zephyrcraft::LocalServices services(world, serviceOptions);
    // Holds the subscriptions for the length of the run. It is declared after the services, so it
    // is destroyed before the events it listens to.
    std::vector<engine::Subscription> journal;
    auto& events = services.ads().events();
    auto say = [&journal](auto& event, const char* line) {
        // Only the pointer to the text is captured, which is enough because every caller passes a
        // string literal. The variadic handler ignores its arguments, so events with different
        // arguments all fit.
        journal.push_back(event.Subscribe([line](auto&&...) { Say(line); }));
    };
    say(events.interstitialOpened, "interstitial shown");
    say(events.interstitialClosed, "interstitial closed");
    say(events.interstitialShowFailed, "interstitial failed to show");
    say(events.rewardedOpened, "rewarded video shown");
    say(events.rewardedRewarded, "rewarded video earned its reward");
    say(events.rewardedClosed, "rewarded video closed");
    say(events.rewardedShowFailed, "rewarded video failed to show");
    say(events.bannerLoaded, "banner loaded");
    say(events.bannerLoadFailed, "banner failed to load");

    Scene scene = BuildScene(world);
    engine::GameObject& adObject = world.CreateGameObject("AdManager");
    // The object is inactive while the manager is added, so appKey is already set when the object
    // is activated.
    adObject.SetActive(false);
    auto& manager = adObject.AddComponent<Zephyrcraft::AdManager>();
    manager.appKey = gameSettings.adAppKey;
    adObject.SetActive(true);

    auto& ui = world.Extension<engine::UiSystem>();
    // The renderer receives pointers into the UI system, so they are taken back with nulls below
    // before this function returns.
    if (renderer) renderer->SetInterface(&ui.DrawList(), &ui.Atlas());
    scene.controller->LoadScreen("MainMenu", true);

    int result = 0;
    if (scripted) {
        // Headless runs get an empty prefix, so the script requests no pictures; if some were
        // asked for, ReportNoDisplay is called after it and decides whether the exit code becomes
        // 1.
        Script script(world, scene, services.ads(), renderer, display ? options.screenshot : std::string());
        if (!script.Run()) result = 1;
        for (const std::string& path : script.written())
            if (!ReportScreenshot("ads", path)) result = 1;
        if (!display && !options.screenshot.empty() && !ReportNoDisplay("ads")) result = 1;
    } else {
        world.Run();
    }
    if (stats) std::cout << stats->Report("demo ads") << '\n';
    Say("coins " + std::to_string(scene.menu->total));
    if (renderer) renderer->SetInterface(nullptr, nullptr);
    return result;
}

}  // namespace

void AddAdsDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* ads = demo->add_subcommand("ads", "House ads: an interstitial, a rewarded video and the banner over a menu");
    // CLI11 writes into these fields while parsing, after this function has returned; the
    // callback's copy of the shared pointer keeps them alive until then.
    auto options = std::make_shared<AdsDemoOptions>();
    ads->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    ads->add_flag("--script", options->script, "Play the scripted visit in the window, then quit");
    ads->add_option("--ads", options->mode, "How the ad network behaves: ok, slow, none or fail (default: ok)");
    ads->add_option("--screenshot", options->screenshot,
                    "With a display: play the script and write PREFIX-banner.png, PREFIX-interstitial.png and "
                    "PREFIX-rewarded.png");
    AddSizeOption(*ads, options->size);
    ads->add_flag("--stats", options->stats, "Print frame times, draw calls and the frame rate at exit");
    ads->callback([options] { ExitCode() = RunAdsDemo(*options); });
}

}  // namespace zephyrcraft_app
