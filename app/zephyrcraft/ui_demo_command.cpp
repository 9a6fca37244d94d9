// `zephyrcraft demo ui`: two screens under one canvas controller, each with buttons, a toggle, an
// input field and a dropdown, animated in and out. A button on the first screen opens the second;
// the back key returns. Headless it plays a scripted click sequence and prints what happened; with a
// display it runs until the window closes, or photographs the opened main menu (--screenshot), or
// plays the same script (--script) and can write a screenshot before and after the click that
// opens the second screen.
#include <functional>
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
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "engine/ui/ui_system.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"

namespace zephyrcraft_app {

namespace {

using Lumenfox::GUI::CanvasController;
using Lumenfox::Tweening::CTweenAnimation;

struct UiDemoOptions {
    bool headless = false;
    bool script = false;
    std::string screenshot;
};

// The printed journal of the demo: one line per thing that happened.
void Say(const std::string& line) { std::cout << "demo ui: " << line << '\n' << std::flush; }

// A demo screen: reports every control it hears; its "Open" button closes it and opens the next
// screen, and the back key, when it is the screen in front, goes back to the previous one.
class DemoScreen : public Lumenfox::CanvasView {
public:
    std::string openButton;
    std::string next;
    std::string previous;

    void OnClickButtonElement(engine::Button& a_Item) override {
        CanvasView::OnClickButtonElement(a_Item);
        Say(Name() + ": clicked " + a_Item.Name());
        if (a_Item.Name() == openButton && !next.empty()) SwitchTo(next);
    }
    void OnClickToggleElement(engine::Toggle& a_Item, bool a_IsChecked) override {
        CanvasView::OnClickToggleElement(a_Item, a_IsChecked);
        Say(Name() + ": toggle " + a_Item.Name() + (a_IsChecked ? " on" : " off"));
    }
    void OnDeSelectInputFieldElement(engine::InputField& a_Item, const std::string& a_Value) override {
        CanvasView::OnDeSelectInputFieldElement(a_Item, a_Value);
        Say(Name() + ": field " + a_Item.Name() + " = \"" + a_Value + "\"");
    }
    void OnSelectDropdownElement(engine::Dropdown& a_Item, const std::string& a_Value) override {
        CanvasView::OnSelectDropdownElement(a_Item, a_Value);
        Say(Name() + ": dropdown " + a_Item.Name() + " = " + a_Value);
    }
    void OnBackButton() override {
        CanvasView::OnBackButton();
        auto active = Controller() ? Controller()->ActiveCanvas() : std::vector<CanvasView*>{};
        if (active.empty() || active.back() != this || previous.empty()) return;
        Say(Name() + ": back");
        SwitchTo(previous);
    }
    void OnCompleteEntryAnimation() override {
        CanvasView::OnCompleteEntryAnimation();
        Say(Name() + " opened");
    }
    void OnCompleteExitAnimation() override {
        CanvasView::OnCompleteExitAnimation();
        Say(Name() + " closed");
    }

private:
    void SwitchTo(const std::string& screen) {
        CanvasController* controller = Controller();
        if (!controller) return;
        controller->DestroyScreen(Name(), true, false);
        controller->LoadScreen(screen, true);
    }
};

engine::RectTransform& Element(engine::World& world, const std::string& name, engine::GameObject& parent,
                               engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject& object = world.CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(object.transform());
    rect.sizeDelta(size);
    rect.anchoredPosition(position);
    return rect;
}

engine::RectTransform& Stretch(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::RectTransform& rect = Element(world, name, parent, {0.0f, 0.0f}, {0.0f, 0.0f});
    rect.anchorMin({0.0f, 0.0f});
    rect.anchorMax({1.0f, 1.0f});
    return rect;
}

engine::Text& Label(engine::World& world, engine::GameObject& parent, const std::string& text, int size,
                    engine::Color color) {
    engine::RectTransform& rect = Stretch(world, "Label", parent);
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text(text);
    label.fontSize(size);
    label.alignment(engine::TextAnchor::MiddleCenter);
    label.color(color);
    label.raycastTarget(false);
    return label;
}

engine::Button& MakeButton(engine::World& world, engine::GameObject& parent, const std::string& name,
                           const std::string& caption, engine::Vector2 position, engine::Color color) {
    engine::RectTransform& rect = Element(world, name, parent, position, {640.0f, 150.0f});
    rect.gameObject().AddComponent<engine::Image>().color(color);
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    Label(world, rect.gameObject(), caption, 56, engine::Color::White());
    return button;
}

// A tween animation component set up as scene data: on an object not yet active.
CTweenAnimation& Animation(engine::GameObject& object, CTweenAnimation::EAnimationMode mode) {
    auto& part = object.AddComponent<CTweenAnimation>();
    part.AnimationMode = mode;
    part.Id = mode == CTweenAnimation::EAnimationMode::OnEntry ? "OnEntry" : "OnExit";
    part.hasOnComplete = true;
    part.AutoKill = false;
    part.IsValid = true;
    return part;
}

struct ScreenLook {
    std::string name;
    std::string title;
    engine::Color background;
    engine::Color accent;
    std::string openButton;
    std::string openCaption;
    std::string otherButton;
    std::string toggleName;
    std::string fieldName;
    std::string dropdownName;
    std::vector<std::string> options;
};

DemoScreen& BuildScreen(engine::World& world, engine::GameObject& root, const ScreenLook& look) {
    engine::RectTransform& screenRect = Stretch(world, look.name, root);
    engine::GameObject& screen = screenRect.gameObject();
    // Built inactive so that the animation components read their settings when it wakes.
    screen.SetActive(false);
    auto& group = screen.AddComponent<engine::CanvasGroup>();
    group.alpha(0.0f);
    group.blocksRaycasts(false);
    group.interactable(false);
    screen.AddComponent<engine::Canvas>();
    screen.AddComponent<Lumenfox::GUI::CanvasAnimation>();

    Stretch(world, "Background", screen).gameObject().AddComponent<engine::Image>().color(look.background);
    engine::GameObject& card = Stretch(world, "Card", screen).gameObject();

    engine::RectTransform& title = Element(world, "Title", card, {0.0f, 700.0f}, {1000.0f, 160.0f});
    Label(world, title.gameObject(), look.title, 96, engine::Color::White());

    MakeButton(world, card, look.openButton, look.openCaption, {0.0f, 420.0f}, look.accent);
    MakeButton(world, card, look.otherButton, look.otherButton, {0.0f, 220.0f}, {0.25f, 0.25f, 0.3f, 1.0f});

    engine::RectTransform& toggleRect = Element(world, look.toggleName, card, {-220.0f, 20.0f}, {120.0f, 120.0f});
    toggleRect.gameObject().AddComponent<engine::Image>().color(engine::Color::White());
    auto& toggle = toggleRect.gameObject().AddComponent<engine::Toggle>();
    engine::RectTransform& mark = Element(world, "Checkmark", toggleRect.gameObject(), {0.0f, 0.0f}, {80.0f, 80.0f});
    auto& markImage = mark.gameObject().AddComponent<engine::Image>();
    markImage.color(look.accent);
    markImage.raycastTarget(false);
    toggle.graphic(&markImage);
    engine::RectTransform& toggleCaption = Element(world, "Caption", card, {120.0f, 20.0f}, {480.0f, 120.0f});
    Label(world, toggleCaption.gameObject(), look.toggleName, 56, engine::Color::White());

    engine::RectTransform& fieldRect = Element(world, look.fieldName, card, {0.0f, -180.0f}, {640.0f, 120.0f});
    fieldRect.gameObject().AddComponent<engine::Image>().color(engine::Color::White());
    auto& field = fieldRect.gameObject().AddComponent<engine::InputField>();
    field.textComponent(&Label(world, fieldRect.gameObject(), "", 52, {0.1f, 0.1f, 0.15f, 1.0f}));

    engine::RectTransform& dropdownRect = Element(world, look.dropdownName, card, {0.0f, -380.0f}, {640.0f, 120.0f});
    dropdownRect.gameObject().AddComponent<engine::Image>().color({0.92f, 0.92f, 0.95f, 1.0f});
    auto& dropdown = dropdownRect.gameObject().AddComponent<engine::Dropdown>();
    dropdown.captionText(&Label(world, dropdownRect.gameObject(), "", 52, {0.1f, 0.1f, 0.15f, 1.0f}));
    dropdown.AddOptions(look.options);

    // Entry: the card grows into place; exit: the whole screen fades out.
    CTweenAnimation& entry = Animation(card, CTweenAnimation::EAnimationMode::OnEntry);
    entry.AnimationType = CTweenAnimation::EAnimationType::Scale;
    entry.Target = &card.transform();
    entry.EndValueVectorThree = {0.6f, 0.6f, 1.0f};
    entry.IsFrom = true;
    entry.Duration = 0.35f;
    entry.EaseType = engine::Ease::OutBack;
    CTweenAnimation& exit = Animation(screen, CTweenAnimation::EAnimationMode::OnExit);
    exit.AnimationType = CTweenAnimation::EAnimationType::Fade;
    exit.Target = &group;
    exit.EndValueFloat = 0.0f;
    exit.Duration = 0.25f;

    auto& view = screen.AddComponent<DemoScreen>();
    view.openButton = look.openButton;
    screen.SetActive(true);
    return view;
}

struct Scene {
    CanvasController* controller = nullptr;
    DemoScreen* first = nullptr;
    DemoScreen* second = nullptr;
};

Scene BuildScene(engine::World& world) {
    AddMainCamera(world, {0.08f, 0.08f, 0.1f, 1.0f});

    engine::GameObject& root = world.CreateGameObject("UI", nullptr, std::make_unique<engine::RectTransform>());
    auto& canvas = root.AddComponent<engine::Canvas>();

    Scene scene;
    scene.first = &BuildScreen(world, root,
                               {"MainMenu", "Main menu", {0.12f, 0.30f, 0.70f, 1.0f}, {0.15f, 0.70f, 0.35f, 1.0f},
                                "OpenSettings", "Settings", "Shop", "Sound", "Name", "Difficulty",
                                {"Easy", "Normal", "Hard"}});
    scene.second = &BuildScreen(world, root,
                                {"Settings", "Settings", {0.85f, 0.45f, 0.12f, 1.0f}, {0.55f, 0.20f, 0.60f, 1.0f},
                                 "CloseSettings", "Back to menu", "Reset", "Vibration", "Nickname", "Language",
                                 {"English", "Deutsch", "Francais"}});
    scene.first->next = "Settings";
    scene.second->next = "MainMenu";
    scene.second->previous = "MainMenu";
    // The controller wakes last: it collects the screens built under its object.
    scene.controller = &root.AddComponent<CanvasController>();
    scene.controller->parentCanvas(&canvas);
    return scene;
}

// The centre of a control on screen (pixels from the bottom-left), as of the latest layout.
engine::Vector2 CentreOf(const engine::Component& control) {
    auto* rect = dynamic_cast<const engine::RectTransform*>(&control.transform());
    if (!rect) return {0.0f, 0.0f};
    engine::Rect r = rect->screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Plays the scripted clicks, a few frames apart, and takes the screenshots around the switch.
class Script {
public:
    Script(engine::World& world, Scene& scene, engine::Renderer3D* renderer, std::string prefix)
        : world_(world), scene_(scene), renderer_(renderer), prefix_(std::move(prefix)) {}

    // Runs the whole sequence; false when a step could not be made.
    bool Run() {
        Frames(40);  // the main menu's entry
        auto* menu = scene_.first;
        auto& object = menu->gameObject();
        auto* sound = Find<engine::Toggle>(object, "Sound");
        auto* name = Find<engine::InputField>(object, "Name");
        auto* difficulty = Find<engine::Dropdown>(object, "Difficulty");
        auto* open = Find<engine::Button>(object, "OpenSettings");
        if (!sound || !name || !difficulty || !open) return false;

        Click(CentreOf(*sound));
        Click(CentreOf(*difficulty));
        if (GameObject* list = difficulty->listObject()) {
            auto items = list->GetComponentsInChildren<engine::Button>();
            if (items.size() < 3) return false;
            Click(CentreOf(*items[2]));
        } else {
            return false;
        }
        Click(CentreOf(*name));
        world_.Extension<engine::UiSystem>().QueueText("Ann");
        Frames(1);
        Key(engine::KeyCode::Return);
        Frames(10);

        Screenshot(1);
        Click(CentreOf(*open));
        Frames(40);  // the menu's exit and the settings' entry
        Screenshot(2);

        Key(engine::KeyCode::Escape);
        Frames(40);
        Key(engine::KeyCode::Escape);  // the menu is in front and has nowhere to go back to
        Frames(5);
        return true;
    }

private:
    using GameObject = engine::GameObject;

    template <class T>
    static T* Find(const GameObject& root, const std::string& name) {
        for (T* c : root.GetComponentsInChildren<T>()) {
            if (c->Name() == name) return c;
        }
        return nullptr;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world_.Step();
    }
    void Click(engine::Vector2 at) {
        world_.input().QueueMouseMove(at);
        world_.input().QueueMouseButton(0, true);
        Frames(1);
        world_.input().QueueMouseButton(0, false);
        Frames(3);
    }
    void Key(engine::KeyCode key) {
        world_.input().QueueKey(key, true);
        Frames(1);
        world_.input().QueueKey(key, false);
        Frames(1);
    }
    void Screenshot(int index) {
        if (!renderer_ || prefix_.empty()) return;
        // The pointer leaves the controls first, so that no hover tint colours the picture.
        world_.input().QueueMouseMove({1.0f, 1.0f});
        Frames(1);
        std::string path = prefix_ + "-" + std::to_string(index) + ".png";
        ClearScreenshot(path);
        const bool requested = renderer_->RequestScreenshot(path);
        Frames(1);
        shots_.push_back({path, requested});
    }

public:
    struct Shot {
        std::string path;
        bool requested;
    };
    // Every screenshot asked for, in order.
    const std::vector<Shot>& shots() const { return shots_; }

    // The main menu once its entry has played, photographed: all an unscripted run is asked for.
    void ShootOpening() {
        Frames(40);
        Screenshot(1);
    }

private:
    engine::World& world_;
    Scene& scene_;
    engine::Renderer3D* renderer_;
    std::string prefix_;
    std::vector<Shot> shots_;
};

std::string ActiveNames(const CanvasController& controller) {
    std::string out;
    for (Lumenfox::CanvasView* view : controller.ActiveCanvas()) out += (out.empty() ? "" : ", ") + view->Name();
    return out.empty() ? "none" : out;
}

int RunUiDemo(const UiDemoOptions& options) {
    const bool display = ShouldOpenWindow(options.headless);
    const bool scripted = !display || options.script;
    const bool opening = !scripted && !options.screenshot.empty();
    // The script counts frames; a fixed frame time makes its animations end where it expects.
    engine::World world(DemoClock(scripted || opening));
    if (!display) engine::Screen::SetSize(540, 960);

    engine::Renderer3D* renderer = nullptr;
    if (display) {
        if (!OpenDemoWindow(world, "ui")) return 1;
        renderer = &world.Extension<engine::Renderer3D>();
    }

    Scene scene = BuildScene(world);
    auto& ui = world.Extension<engine::UiSystem>();
    if (renderer) renderer->SetInterface(&ui.DrawList(), &ui.Atlas());
    scene.controller->LoadScreen("MainMenu", true);

    int result = 0;
    if (scripted || opening) {
        Script script(world, scene, renderer, display ? options.screenshot : std::string());
        if (opening) {
            script.ShootOpening();
        } else if (!script.Run()) {
            std::cerr << "demo ui: the scripted sequence could not find its controls\n";
            result = 1;
        }
        for (const Script::Shot& shot : script.shots()) {
            if (!ReportScreenshot("ui", shot.path, shot.requested)) result = 1;
        }
        if (!display && !options.screenshot.empty() && !ReportNoDisplay("ui")) result = 1;
    } else {
        world.Run();
    }
    Say("active screens: " + ActiveNames(*scene.controller));
    if (renderer) renderer->SetInterface(nullptr, nullptr);
    return result;
}

}  // namespace

void AddUiDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* ui = demo->add_subcommand("ui", "Two interface screens under one canvas controller, opened by a click");
    auto options = std::make_shared<UiDemoOptions>();
    ui->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    ui->add_flag("--script", options->script, "Play the scripted clicks in the window, then quit");
    ui->add_option("--screenshot", options->screenshot,
                   "With a display: write PREFIX-1.png of the opened main menu and quit; with --script, "
                   "PREFIX-1.png before and PREFIX-2.png after the click. Exits 1 when one is not written");
    ui->callback([options] { ExitCode() = RunUiDemo(*options); });
}

}  // namespace zephyrcraft_app
