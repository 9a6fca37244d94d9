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
#include "engine/render/renderer3d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/local_services.hpp"

namespace zephyrcraft_app {

namespace {

using engine::Color;
using engine::Vector2;

struct AdsDemoOptions {
    bool headless = false;
    bool script = false;
    std::string mode = "ok";
    std::string screenshot;
};

void Say(const std::string& line) { std::cout << "demo ads: " << line << '\n' << std::flush; }

engine::RectTransform& Rect(engine::World& world, const std::string& name, engine::GameObject& parent, Vector2 at,
                            Vector2 size) {
    engine::GameObject& object = world.CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(object.transform());
    rect.sizeDelta(size);
    rect.anchoredPosition(at);
    return rect;
}

engine::RectTransform& Stretch(engine::World& world, const std::string& name, engine::GameObject& parent) {
    auto& rect = Rect(world, name, parent, {0, 0}, {0, 0});
    rect.anchorMin({0, 0});
    rect.anchorMax({1, 1});
    return rect;
}

engine::Text& Label(engine::World& world, engine::GameObject& parent, const std::string& text, int size, Vector2 at,
                    Vector2 box, Color color = Color::White()) {
    auto& label = Rect(world, "Label", parent, at, box).gameObject().AddComponent<engine::Text>();
    label.text(text);
    label.fontSize(size);
    label.bold(true);
    label.alignment(engine::TextAnchor::MiddleCenter);
    label.color(color);
    label.raycastTarget(false);
    return label;
}

void MakeButton(engine::World& world, engine::GameObject& parent, const std::string& name, const std::string& caption,
                Vector2 at, Color face) {
    Rect(world, name + "Shadow", parent, at + Vector2{0, -14}, {700, 170}).gameObject().AddComponent<engine::Image>().color(
        {0, 0, 0, 0.3f});
    auto& rect = Rect(world, name, parent, at, {700, 170});
    rect.gameObject().AddComponent<engine::Image>().color(face);
    rect.gameObject().AddComponent<engine::Button>();
    Label(world, rect.gameObject(), caption, 64, {0, 0}, {700, 170});
}

// A screen of the demo: hidden until its controller opens it.
engine::GameObject& ScreenObject(engine::World& world, engine::GameObject& root, const std::string& name) {
    engine::GameObject& screen = Stretch(world, name, root).gameObject();
    auto& group = screen.AddComponent<engine::CanvasGroup>();
    group.alpha(0.0f);
    group.blocksRaycasts(false);
    group.interactable(false);
    screen.AddComponent<engine::Canvas>();
    return screen;
}

class DemoMenu : public Lumenfox::CanvasView {
public:
    engine::Text* coins = nullptr;
    int total = 100;

    void OnClickButtonElement(engine::Button& a_Item) override {
        CanvasView::OnClickButtonElement(a_Item);
        Zephyrcraft::AdManager* ads = Zephyrcraft::AdManager::Instance();
        if (!ads) return;
        if (a_Item.Name() == "WatchVideo") {
            Say("watch video");
            if (!ads->IsRewardedVideoAvailable()) {
                Controller()->LoadScreen("NoAdPopup", true);
                return;
            }
            ads->ShowRewardedVideo([this] { Pay(500, "rewarded video paid 500 coins"); });
        } else if (a_Item.Name() == "NextRun") {
            Say("next run");
            ads->ShowIntertitialAd([this] { Pay(50, "run collected 50 coins"); });
        }
    }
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

struct Scene {
    Lumenfox::GUI::CanvasController* controller = nullptr;
    DemoMenu* menu = nullptr;
};

Scene BuildScene(engine::World& world) {
    AddMainCamera(world, {0.45f, 0.74f, 0.96f, 1.0f});
    engine::GameObject& root = world.CreateGameObject("UI", nullptr, std::make_unique<engine::RectTransform>());
    auto& canvas = root.AddComponent<engine::Canvas>();

    engine::GameObject& menuObject = ScreenObject(world, root, "MainMenu");
    menuObject.SetActive(false);
    Stretch(world, "Sky", menuObject).gameObject().AddComponent<engine::Image>().color({0.45f, 0.74f, 0.96f, 1.0f});
    Rect(world, "Ground", menuObject, {0, -760}, {1080, 400}).gameObject().AddComponent<engine::Image>().color(
        {0.36f, 0.75f, 0.32f, 1.0f});
    Label(world, menuObject, "ZEPHYRCRAFT", 130, {0, 640}, {1040, 200});
    Label(world, menuObject, "house ads", 60, {0, 500}, {1000, 100}, {1.0f, 0.85f, 0.3f, 1.0f});
    auto& coinPanel = Rect(world, "Coins", menuObject, {0, 300}, {520, 130});
    coinPanel.gameObject().AddComponent<engine::Image>().color({0.1f, 0.2f, 0.45f, 0.75f});
    auto& coins = Label(world, coinPanel.gameObject(), "100", 80, {40, 0}, {400, 130}, {1.0f, 0.82f, 0.2f, 1.0f});
    Rect(world, "Coin", coinPanel.gameObject(), {-180, 0}, {90, 90}).gameObject().AddComponent<engine::Image>().color(
        {1.0f, 0.78f, 0.15f, 1.0f});
    MakeButton(world, menuObject, "WatchVideo", "WATCH VIDEO  +500", {0, 40}, {0.85f, 0.25f, 0.55f, 1.0f});
    MakeButton(world, menuObject, "NextRun", "COLLECT  +50", {0, -200}, {1.0f, 0.55f, 0.12f, 1.0f});
    auto& menu = menuObject.AddComponent<DemoMenu>();
    menu.coins = &coins;
    menuObject.SetActive(true);

    engine::GameObject& popup = ScreenObject(world, root, "NoAdPopup");
    popup.SetActive(false);
    Stretch(world, "Dim", popup).gameObject().AddComponent<engine::Image>().color({0, 0, 0, 0.55f});
    auto& card = Rect(world, "Card", popup, {0, 0}, {860, 620});
    card.gameObject().AddComponent<engine::Image>().color({1, 1, 1, 1});
    Label(world, card.gameObject(), "NO VIDEO", 90, {0, 190}, {800, 140}, {0.85f, 0.25f, 0.55f, 1.0f});
    Label(world, card.gameObject(), "No video is ready right now. Try again soon!", 44, {0, 40}, {780, 140},
          {0.15f, 0.18f, 0.3f, 1.0f});
    MakeButton(world, card.gameObject(), "Ok", "OK", {0, -180}, {0.36f, 0.75f, 0.32f, 1.0f});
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
    Script(engine::World& world, Scene& scene, Zephyrcraft::HouseAdNetwork& ads, engine::Renderer3D* renderer,
           std::string prefix)
        : world_(world), scene_(scene), ads_(ads), renderer_(renderer), prefix_(std::move(prefix)) {}

    bool Run() {
        Seconds(1.5f);
        Screenshot("banner");
        if (!ClickNamed("NextRun")) return false;
        Seconds(3.3f);
        Screenshot("interstitial");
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
        for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) world_.Step();
    }
    bool ClickNamed(const std::string& name, const std::string& under = "UI/MainMenu") {
        engine::GameObject* parent = world_.Find(under);
        if (!parent) return false;
        for (auto* button : parent->GetComponentsInChildren<engine::Button>()) {
            if (button->Name() != name) continue;
            auto* rect = dynamic_cast<engine::RectTransform*>(&button->transform());
            engine::Rect r = rect->screenRect();
            world_.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
            world_.input().QueueMouseButton(0, true);
            world_.Step();
            world_.input().QueueMouseButton(0, false);
            world_.Step();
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
        renderer_->RequestScreenshot(path);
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
    const bool display = ShouldOpenWindow(options.headless);
    const bool scripted = !display || options.script || !options.screenshot.empty();
    engine::World world(DemoClock(scripted));
    if (!display) engine::Screen::SetSize(540, 960);
    engine::Renderer3D* renderer = nullptr;
    if (display) {
        if (!OpenDemoWindow(world, "ads")) return 1;
        renderer = &world.Extension<engine::Renderer3D>();
    }

    Zephyrcraft::LocalServiceOptions serviceOptions;
    serviceOptions.adMode = *mode;
    Zephyrcraft::LocalServices services(world, serviceOptions);
    std::vector<engine::Subscription> journal;
    auto& events = services.ads().events();
    auto say = [&journal](auto& event, const char* line) {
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
    adObject.SetActive(false);
    auto& manager = adObject.AddComponent<Zephyrcraft::AdManager>();
    try {
        manager.appKey = Zephyrcraft::ReadAdAppKey();
    } catch (const std::exception& e) {
        std::cerr << "demo ads: " << e.what() << '\n';
    }
    adObject.SetActive(true);

    auto& ui = world.Extension<engine::UiSystem>();
    if (renderer) renderer->SetInterface(&ui.DrawList(), &ui.Atlas());
    scene.controller->LoadScreen("MainMenu", true);

    int result = 0;
    if (scripted) {
        Script script(world, scene, services.ads(), renderer, display ? options.screenshot : std::string());
        if (!script.Run()) result = 1;
        for (const std::string& path : script.written())
            if (!ReportScreenshot("ads", path)) result = 1;
    } else {
        world.Run();
    }
    Say("coins " + std::to_string(scene.menu->total));
    if (renderer) renderer->SetInterface(nullptr, nullptr);
    return result;
}

}  // namespace

void AddAdsDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* ads = demo->add_subcommand("ads", "House ads: an interstitial, a rewarded video and the banner over a menu");
    auto options = std::make_shared<AdsDemoOptions>();
    ads->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    ads->add_flag("--script", options->script, "Play the scripted visit in the window, then quit");
    ads->add_option("--ads", options->mode, "How the ad network behaves: ok, slow, none or fail (default: ok)");
    ads->add_option("--screenshot", options->screenshot,
                    "With a display: play the script and write PREFIX-banner.png, PREFIX-interstitial.png and "
                    "PREFIX-rewarded.png");
    ads->callback([options] { ExitCode() = RunAdsDemo(*options); });
}

}  // namespace zephyrcraft_app
