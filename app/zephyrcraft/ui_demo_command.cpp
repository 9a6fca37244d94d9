// `zephyrcraft demo ui`: two screens under one canvas controller, drawn as the game draws its
// screens: a main menu (the title in the display face with an outline, the pilot's name, a coin
// counter sized to its number, sound and vibration toggles with icons, a difficulty choice, the
// launch timing gauge with its swinging arrow, a rounded play button with a turned badge, the
// upgrade cards in a layout group) and a framed settings popup, animated in and out. The cog on
// the menu opens the settings; the back key returns. Headless it plays a scripted click sequence and prints what happened;
// with a display it runs until the window closes, or photographs the opened main menu
// (--screenshot), or plays the same script (--script) and can write a screenshot before and after
// the click that opens the second screen.
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/horizontal_layout_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "engine/ui/ui_element.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/vertical_layout_group.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"

namespace zephyrcraft_app {

namespace {

using Lumenfox::GUI::CanvasController;
using Lumenfox::Tweening::CTweenAnimation;

struct UiDemoOptions {
    bool stats = false;
    bool headless = false;
    bool script = false;
    std::string screenshot;
    // The window's size in pixels, "WIDTHxHEIGHT"; empty for the default.
    std::string size;
};

// The printed journal of the demo: one line per thing that happened.
// clang-format off
void Say(const std::string& line) { std::cout << "demo ui: " << line << '\n' << std::flush; }
// clang-format on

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
        // Every tap is answered: the button rocks on its pivot.
        engine::Tweens::PunchRotation(a_Item.transform(), {0.0f, 0.0f, 10.0f}, 0.4f, 8);
        if (a_Item.Name() == openButton && !next.empty()) SwitchTo(next);
    }
    void OnClickToggleElement(engine::Toggle& a_Item, bool a_IsChecked) override {
        CanvasView::OnClickToggleElement(a_Item, a_IsChecked);
        Say(Name() + ": toggle " + a_Item.Name() + (a_IsChecked ? " on" : " off"));
        engine::Tweens::ShakeRotation(a_Item.transform(), {0.0f, 0.0f, 12.0f}, 0.3f, 12);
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

// The demo's look, in one place: the game's palette and the two faces.
namespace look {
using engine::Color;
constexpr Color kSkyTop{0.30f, 0.70f, 0.98f, 1.0f};
constexpr Color kSkyBottom{0.78f, 0.93f, 1.0f, 1.0f};
constexpr Color kDuskTop{0.20f, 0.38f, 0.78f, 1.0f};
constexpr Color kDuskBottom{0.50f, 0.70f, 0.95f, 1.0f};
constexpr Color kGrass{0.42f, 0.80f, 0.28f, 1.0f};
constexpr Color kGrassDark{0.27f, 0.62f, 0.20f, 1.0f};
constexpr Color kOrangeTop{1.0f, 0.72f, 0.26f, 1.0f};
constexpr Color kOrangeBottom{0.95f, 0.42f, 0.02f, 1.0f};
constexpr Color kGold{1.0f, 0.82f, 0.22f, 1.0f};
constexpr Color kPink{1.0f, 0.33f, 0.60f, 1.0f};
constexpr Color kPinkDark{0.86f, 0.16f, 0.45f, 1.0f};
constexpr Color kBlueTop{0.38f, 0.70f, 1.0f, 1.0f};
constexpr Color kBlueBottom{0.16f, 0.42f, 0.88f, 1.0f};
constexpr Color kGreenTop{0.55f, 0.90f, 0.35f, 1.0f};
constexpr Color kGreenBottom{0.22f, 0.66f, 0.18f, 1.0f};
constexpr Color kGrey{0.62f, 0.66f, 0.74f, 1.0f};
constexpr Color kCream{1.0f, 0.98f, 0.93f, 1.0f};
constexpr Color kCard{0.88f, 0.95f, 1.0f, 1.0f};
// Outlines and shadows: a dark plum rather than black, as the icons use.
constexpr Color kInk{0.176f, 0.106f, 0.271f, 1.0f};
constexpr Color kShadow{0.176f, 0.106f, 0.271f, 0.45f};
constexpr Color kText = Color::White();

const std::shared_ptr<const engine::Font>& Display() {
    static const std::shared_ptr<const engine::Font> face = engine::Font::Display();
    return face;
}
const std::shared_ptr<const engine::Font>& Body() {
    static const std::shared_ptr<const engine::Font> face = [] {
        auto lato = engine::Font::System("lato/Lato-Black.ttf");
        return lato ? lato : engine::Font::Default(true);
    }();
    return face;
}
}  // namespace look

// A text in the display face, white with a dark outline and a drop shadow: titles and numbers.
engine::Text& Title(engine::Text& text, float outline) {
    text.font(look::Display());
    text.color(look::kText);
    text.outline(outline, look::kInk);
    text.shadow({0.0f, -outline * 0.8f}, look::kShadow);
    return text;
}

engine::Text& Label(engine::World& world, engine::GameObject& parent, const std::string& text, int size,
                    engine::Color color) {
    return engine::AddText(engine::CreateStretchedUiElement(world, "Label", parent).gameObject(), text,
                           {.size = size, .color = color, .font = look::Body()});
}

engine::Image& Icon(engine::World& world, engine::GameObject& parent, const std::string& sprite, engine::Vector2 position,
                    float side) {
    auto& icon = engine::CreateUiElement(world, sprite, parent, position, {side, side}).gameObject().AddComponent<engine::Image>();
    icon.sprite(sprite);
    icon.preserveAspect(true);
    icon.raycastTarget(false);
    return icon;
}

// A rounded panel: gradient from top to bottom, a dark border and a soft shadow below.
engine::Image& Panel(engine::GameObject& object, engine::Color top, engine::Color bottom, float radius, float border = 7.0f,
                     float shadowDrop = 12.0f) {
    engine::PanelLook panel{.top = top, .bottom = bottom, .radius = radius, .border = border, .edge = look::kInk};
    if (shadowDrop > 0.0f) panel.shadow = {{0.0f, -shadowDrop}, shadowDrop * 0.8f, look::kShadow};
    return engine::AddPanel(object, panel);
}

// Answers a press: the control squashes a little while it is held and springs back on release.
class PressSquash : public engine::Component {
public:
    engine::Selectable* control = nullptr;

protected:
    void Update() override {
        if (!control) return;
        const bool held = control->isPointerDown() && control->isPointerInside();
        const float target = held ? 0.92f : 1.0f;
        const float now = transform().localScale().x;
        // Quick and frame-rate independent: most of the way there in a tenth of a second.
        const float step = 1.0f - std::exp(-world().time().unscaledDeltaTime() * 25.0f);
        const float next = std::abs(target - now) < 0.001f ? target : now + (target - now) * step;
        if (next != now) transform().localScale({next, next, 1.0f});
    }
};

void Squash(engine::Selectable& control) { control.gameObject().AddComponent<PressSquash>().control = &control; }

engine::Button& MakeButton(engine::World& world, engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                           engine::Vector2 size, engine::Color top, engine::Color bottom) {
    engine::RectTransform& rect = engine::CreateUiElement(world, name, parent, position, size);
    Panel(rect.gameObject(), top, bottom, std::min(size.x, size.y) * 0.3f);
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    Squash(button);
    return button;
}

// A square button with an icon on it.
engine::Button& IconButton(engine::World& world, engine::GameObject& parent, const std::string& name,
                           const std::string& icon, engine::Vector2 position, float side, engine::Color top,
                           engine::Color bottom) {
    engine::Button& button = MakeButton(world, parent, name, position, {side, side}, top, bottom);
    Icon(world, button.gameObject(), icon, {0.0f, 4.0f}, side * 0.72f);
    return button;
}

// Shows a toggle's state: its face green with the "on" icon while on, grey with the "off" icon
// while off; the tick badge in the corner is the toggle's own mark.
class ToggleLook : public engine::Component {
public:
    engine::Toggle* toggle = nullptr;
    engine::Image* face = nullptr;
    engine::Image* icon = nullptr;
    std::string onIcon, offIcon;

    void Show(bool on) {
        face->color(on ? look::kGreenTop : look::kGrey);
        face->gradient(on ? look::kGreenBottom : look::kGrey * 0.8f);
        icon->sprite(on ? onIcon : offIcon);
        icon->color(on ? engine::Color::White() : engine::Color{1.0f, 1.0f, 1.0f, 0.85f});
    }

protected:
    void Start() override {
        Show(toggle->isOn());
        changed_ = toggle->onValueChanged.Subscribe([this](bool on) { Show(on); });
    }

private:
    engine::Subscription changed_;
};

engine::Toggle& IconToggle(engine::World& world, engine::GameObject& parent, const std::string& name,
                           const std::string& onIcon, const std::string& offIcon, engine::Vector2 position, float side) {
    engine::RectTransform& rect = engine::CreateUiElement(world, name, parent, position, {side, side});
    engine::Image& face = Panel(rect.gameObject(), look::kGreenTop, look::kGreenBottom, side * 0.28f);
    auto& toggle = rect.gameObject().AddComponent<engine::Toggle>();
    Squash(toggle);
    engine::Image& icon = Icon(world, rect.gameObject(), onIcon, {0.0f, 4.0f}, side * 0.7f);
    engine::Image& tick = Icon(world, rect.gameObject(), "tick", {side * 0.38f, -side * 0.38f}, side * 0.42f);
    toggle.graphic(&tick);
    auto& showing = rect.gameObject().AddComponent<ToggleLook>();
    showing.toggle = &toggle;
    showing.face = &face;
    showing.icon = &icon;
    showing.onIcon = onIcon;
    showing.offIcon = offIcon;
    return toggle;
}

// A white pill with a text inside: the input fields and the dropdown's caption.
engine::Text& Pill(engine::World& world, engine::RectTransform& rect, int fontSize) {
    Panel(rect.gameObject(), look::kCream, {0.90f, 0.88f, 0.84f, 1.0f}, rect.sizeDelta().y * 0.5f, 6.0f, 6.0f);
    engine::Text& text = Label(world, rect.gameObject(), "", fontSize, look::kInk);
    return text;
}

engine::InputField& Field(engine::World& world, engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size, const std::string& hint) {
    engine::RectTransform& rect = engine::CreateUiElement(world, name, parent, position, size);
    engine::Text& text = Pill(world, rect, 50);
    auto& field = rect.gameObject().AddComponent<engine::InputField>();
    field.textComponent(&text);
    engine::Text& placeholder = Label(world, rect.gameObject(), hint, 50, {0.176f, 0.106f, 0.271f, 0.45f});
    field.placeholder(&placeholder);
    field.caretColor(look::kInk);
    return field;
}

engine::Dropdown& Choice(engine::World& world, engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                         engine::Vector2 size, const std::vector<std::string>& options) {
    engine::RectTransform& rect = engine::CreateUiElement(world, name, parent, position, size);
    engine::Text& caption = Pill(world, rect, 48);
    auto& dropdown = rect.gameObject().AddComponent<engine::Dropdown>();
    dropdown.captionText(&caption);
    // The back arrow turned to point down: this one opens a list.
    engine::Image& caret = Icon(world, rect.gameObject(), "back", {size.x * 0.5f - 56.0f, 0.0f}, 60.0f);
    caret.transform().localEulerAngles({0.0f, 0.0f, 90.0f});
    dropdown.itemHeight(96.0f);
    dropdown.itemFontSize(46);
    dropdown.listColor(look::kInk);
    dropdown.itemColor(look::kCream);
    dropdown.chosenItemColor(look::kGold);
    dropdown.itemTextColor(look::kInk);
    dropdown.AddOptions(options);
    return dropdown;
}

// The launch timing arrow: swings from 0 to 180 degrees and back, each half in 0.5 s, eased at
// the ends like the game's default tween.
class SwingingArrow : public engine::Component {
protected:
    void Update() override {
        const float phase = world().time().time() * 3.14159265f * 2.0f;
        transform().localEulerAngles({0.0f, 0.0f, 90.0f - 90.0f * std::cos(phase)});
    }
};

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

// A screen's object: inactive while it is built, with its group, canvas, animation, a sky and a
// content card that grows in on entry; the whole screen fades out on exit.
struct ScreenParts {
    engine::GameObject* screen = nullptr;
    engine::GameObject* card = nullptr;
};

ScreenParts BeginScreen(engine::World& world, engine::GameObject& root, const std::string& name, engine::Color skyTop,
                        engine::Color skyBottom) {
    engine::GameObject& screen = engine::CreateStretchedUiElement(world, name, root).gameObject();
    // Built inactive so that the animation components read their settings when it wakes.
    screen.SetActive(false);
    auto& group = screen.AddComponent<engine::CanvasGroup>();
    group.alpha(0.0f);
    group.blocksRaycasts(false);
    group.interactable(false);
    screen.AddComponent<engine::Canvas>();
    screen.AddComponent<Lumenfox::GUI::CanvasAnimation>();

    auto& sky = engine::CreateStretchedUiElement(world, "Background", screen).gameObject().AddComponent<engine::Image>();
    sky.color(skyTop);
    sky.gradient(skyBottom);
    // Hills along the bottom, and two clouds.
    auto hill = [&](const char* hillName, engine::Vector2 at, engine::Vector2 size, engine::Color top, engine::Color bottom) {
        engine::RectTransform& rect = engine::CreateUiElement(world, hillName, screen, at, size);
        rect.anchorMin({0.5f, 0.0f});
        rect.anchorMax({0.5f, 0.0f});
        Panel(rect.gameObject(), top, bottom, size.x * 0.5f, 0.0f, 0.0f).raycastTarget(false);
    };
    // Taller than shown, so that they reach below the screen's edge on any shape of screen.
    hill("HillBack", {-380.0f, 80.0f}, {1100.0f, 1000.0f}, look::kGrassDark, look::kGrassDark);
    hill("HillFront", {420.0f, 20.0f}, {1300.0f, 1000.0f}, look::kGrass, look::kGrassDark);
    for (auto [x, y, w] : {std::array<float, 3>{-330.0f, 560.0f, 300.0f}, std::array<float, 3>{360.0f, 220.0f, 240.0f}}) {
        engine::RectTransform& cloud = engine::CreateUiElement(world, "Cloud", screen, {x, y}, {w, w * 0.34f});
        auto& puff = cloud.gameObject().AddComponent<engine::Image>();
        puff.color({1.0f, 1.0f, 1.0f, 0.75f});
        puff.cornerRadius(w * 0.17f);
        puff.raycastTarget(false);
    }

    engine::GameObject& card = engine::CreateStretchedUiElement(world, "Card", screen).gameObject();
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
    return {&screen, &card};
}

DemoScreen& EndScreen(ScreenParts parts, const std::string& openButton) {
    auto& view = parts.screen->AddComponent<DemoScreen>();
    view.openButton = openButton;
    parts.screen->SetActive(true);
    return view;
}

// One upgrade track's card: its icon, name, level and price.
void UpgradeCard(engine::World& world, engine::GameObject& row, const std::string& name, const std::string& icon,
                 float iconTurn, int level, const std::string& price) {
    engine::RectTransform& rect = engine::CreateUiElement(world, name, row, {0.0f, 0.0f}, {100.0f, 100.0f});
    Panel(rect.gameObject(), look::kCard, {0.74f, 0.86f, 0.98f, 1.0f}, 36.0f, 6.0f, 0.0f);
    rect.gameObject().AddComponent<engine::Button>();
    auto& column = rect.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    column.padding({12.0f, 12.0f, 16.0f, 16.0f});
    column.spacing(2.0f);
    column.childAlignment(engine::TextAnchor::UpperCenter);

    engine::Image& picture = Icon(world, rect.gameObject(), icon, {0.0f, 0.0f}, 110.0f);
    picture.transform().localEulerAngles({0.0f, 0.0f, iconTurn});
    engine::RectTransform& title = engine::CreateUiElement(world, "Name", rect.gameObject(), {0.0f, 0.0f}, {260.0f, 56.0f});
    Label(world, title.gameObject(), name, 40, look::kInk).alignment(engine::TextAnchor::MiddleCenter);
    engine::RectTransform& levelRect = engine::CreateUiElement(world, "Level", rect.gameObject(), {0.0f, 0.0f}, {260.0f, 40.0f});
    Label(world, levelRect.gameObject(), "LV " + std::to_string(level), 32, {0.176f, 0.106f, 0.271f, 0.6f});

    engine::RectTransform& priceRect = engine::CreateUiElement(world, "Price", rect.gameObject(), {0.0f, 0.0f}, {230.0f, 70.0f});
    Panel(priceRect.gameObject(), look::kGreenTop, look::kGreenBottom, 35.0f, 5.0f, 5.0f);
    Icon(world, priceRect.gameObject(), "coin", {-76.0f, 0.0f}, 62.0f);
    engine::RectTransform& amount = engine::CreateUiElement(world, "Amount", priceRect.gameObject(), {24.0f, 0.0f}, {160.0f, 70.0f});
    Title(Label(world, amount.gameObject(), price, 44, look::kText), 5.0f);
}

DemoScreen& BuildMainMenu(engine::World& world, engine::GameObject& root) {
    ScreenParts parts = BeginScreen(world, root, "MainMenu", look::kSkyTop, look::kSkyBottom);
    engine::GameObject& card = *parts.card;

    // Top bar: the pilot's name, the coin counter (sized to its number) and the settings cog.
    engine::RectTransform& top = engine::CreateUiElement(world, "TopBar", card, {0.0f, -100.0f}, {1020.0f, 130.0f});
    top.anchorMin({0.5f, 1.0f});
    top.anchorMax({0.5f, 1.0f});
    engine::InputField& name = Field(world, top.gameObject(), "Name", {-320.0f, 0.0f}, {360.0f, 104.0f}, "Pilot");
    Icon(world, name.gameObject(), "gear", {-150.0f, 4.0f}, 96.0f);
    engine::RectTransform& coins = engine::CreateUiElement(world, "Coins", top.gameObject(), {110.0f, 0.0f}, {300.0f, 96.0f});
    Panel(coins.gameObject(), {0.176f, 0.106f, 0.271f, 0.55f}, {0.176f, 0.106f, 0.271f, 0.7f}, 48.0f, 0.0f, 0.0f);
    auto& coinRow = coins.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    coinRow.padding({8.0f, 36.0f, 0.0f, 0.0f});
    coinRow.spacing(14.0f);
    coinRow.childAlignment(engine::TextAnchor::MiddleLeft);
    coins.gameObject().AddComponent<engine::ContentSizeFitter>().horizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    Icon(world, coins.gameObject(), "coin", {0.0f, 0.0f}, 96.0f);
    engine::RectTransform& total = engine::CreateUiElement(world, "Total", coins.gameObject(), {0.0f, 0.0f}, {10.0f, 96.0f});
    auto& totalText = Title(total.gameObject().AddComponent<engine::Text>(), 6.0f);
    totalText.text("12,480");
    totalText.fontSize(60);
    totalText.horizontalOverflow(engine::HorizontalWrapMode::Overflow);
    totalText.raycastTarget(false);
    total.gameObject().AddComponent<engine::ContentSizeFitter>().horizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    IconButton(world, top.gameObject(), "OpenSettings", "settings", {440.0f, 0.0f}, 124.0f, look::kBlueTop,
               look::kBlueBottom);

    // The title, tilted a little, and a ribbon under it.
    engine::RectTransform& titleRect = engine::CreateUiElement(world, "Title", card, {0.0f, 640.0f}, {1040.0f, 200.0f});
    titleRect.localEulerAngles({0.0f, 0.0f, 4.0f});
    Title(Label(world, titleRect.gameObject(), "ZEPHYRCRAFT", 124, look::kText), 12.0f);
    engine::RectTransform& ribbon = engine::CreateUiElement(world, "Ribbon", card, {0.0f, 500.0f}, {640.0f, 84.0f});
    Panel(ribbon.gameObject(), look::kPink, look::kPinkDark, 42.0f, 6.0f, 8.0f).raycastTarget(false);
    Title(Label(world, ribbon.gameObject(), "SLIDE  LAUNCH  FLY", 44, look::kText), 5.0f);

    // Sound and vibration toggles with the difficulty beside them, in a row.
    engine::RectTransform& options = engine::CreateUiElement(world, "Options", card, {0.0f, 370.0f}, {900.0f, 120.0f});
    auto& optionRow = options.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    optionRow.spacing(28.0f);
    optionRow.childAlignment(engine::TextAnchor::MiddleCenter);
    IconToggle(world, options.gameObject(), "Sound", "sound_on", "sound_off", {0.0f, 0.0f}, 116.0f);
    IconToggle(world, options.gameObject(), "Vibration", "vibration", "vibration", {0.0f, 0.0f}, 116.0f);
    Choice(world, options.gameObject(), "Difficulty", {0.0f, 0.0f}, {380.0f, 104.0f}, {"Easy", "Normal", "Hard"});

    // The launch timing gauge and its swinging arrow, turning about the gauge's centre.
    const engine::Vector2 hub{0.0f, 20.0f};
    engine::RectTransform& gauge = engine::CreateUiElement(world, "Gauge", card, hub, {600.0f, 319.0f});
    gauge.pivot({0.5f, 8.0f / 136.0f});
    gauge.anchoredPosition(hub);
    auto& gaugeImage = gauge.gameObject().AddComponent<engine::Image>();
    gaugeImage.sprite("gauge");
    gaugeImage.raycastTarget(false);
    engine::RectTransform& arrow = engine::CreateUiElement(world, "Arrow", card, hub, {330.0f, 132.0f});
    arrow.pivot({20.0f / 160.0f, 0.5f});
    arrow.anchoredPosition(hub);
    auto& arrowImage = arrow.gameObject().AddComponent<engine::Image>();
    arrowImage.sprite("arrow");
    arrowImage.raycastTarget(false);
    arrow.gameObject().AddComponent<SwingingArrow>();
    engine::RectTransform& tap = engine::CreateUiElement(world, "TapHint", card, {30.0f, -70.0f}, {600.0f, 90.0f});
    Title(Label(world, tap.gameObject(), "TAP TO LAUNCH!", 60, look::kText), 6.0f);
    Icon(world, card, "hand", {-290.0f, -90.0f}, 110.0f).transform().localEulerAngles({0.0f, 0.0f, 20.0f});

    // The main button, with a video badge promising double coins.
    engine::Button& play = MakeButton(world, card, "Play", {0.0f, -320.0f}, {640.0f, 190.0f}, look::kOrangeTop,
                                      look::kOrangeBottom);
    Title(Label(world, play.gameObject(), "PLAY", 110, look::kText), 10.0f);
    engine::RectTransform& badge = engine::CreateUiElement(world, "Badge", play.gameObject(), {290.0f, 90.0f}, {200.0f, 84.0f});
    badge.localEulerAngles({0.0f, 0.0f, -15.0f});
    Panel(badge.gameObject(), look::kPink, look::kPinkDark, 26.0f, 6.0f, 6.0f).raycastTarget(false);
    Icon(world, badge.gameObject(), "play_badge", {-52.0f, 2.0f}, 64.0f);
    Title(Label(world, badge.gameObject(), "2X", 48, look::kText), 5.0f).alignment(engine::TextAnchor::MiddleRight);

    // The three upgrade tracks in a panel, side by side.
    engine::RectTransform& upgrades = engine::CreateUiElement(world, "Upgrades", card, {0.0f, -690.0f}, {1000.0f, 360.0f});
    engine::Image& panel = Panel(upgrades.gameObject(), {1.0f, 1.0f, 1.0f, 0.92f}, {0.93f, 0.96f, 1.0f, 0.92f}, 48.0f);
    panel.raycastTarget(false);
    auto& row = upgrades.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    row.padding({24.0f, 24.0f, 24.0f, 24.0f});
    row.spacing(22.0f);
    row.childControlWidth(true);
    row.childControlHeight(true);
    UpgradeCard(world, upgrades.gameObject(), "RAMP", "arrow", 30.0f, 7, "250");
    UpgradeCard(world, upgrades.gameObject(), "FUEL", "jetpack", 0.0f, 4, "1,200");
    UpgradeCard(world, upgrades.gameObject(), "BONUS", "coin", 0.0f, 12, "3,400");

    return EndScreen(parts, "OpenSettings");
}

DemoScreen& BuildSettings(engine::World& world, engine::GameObject& root) {
    ScreenParts parts = BeginScreen(world, root, "Settings", look::kDuskTop, look::kDuskBottom);
    engine::GameObject& card = *parts.card;

    // A framed popup: the frame is a nine-sliced picture, its title on a pink ribbon.
    engine::RectTransform& frame = engine::CreateUiElement(world, "Frame", card, {0.0f, -20.0f}, {920.0f, 1120.0f});
    auto& framed = frame.gameObject().AddComponent<engine::Image>();
    framed.sprite("frame");
    framed.type(engine::ImageType::Sliced);
    framed.sliceScale(1.0f);
    engine::RectTransform& ribbon = engine::CreateUiElement(world, "Ribbon", card, {0.0f, 560.0f}, {700.0f, 150.0f});
    Panel(ribbon.gameObject(), look::kPink, look::kPinkDark, 50.0f, 8.0f, 10.0f).raycastTarget(false);
    Title(Label(world, ribbon.gameObject(), "SETTINGS", 96, look::kText), 10.0f);
    IconButton(world, card, "CloseSettings", "close", {400.0f, 500.0f}, 120.0f, look::kCream, {0.9f, 0.88f, 0.84f, 1.0f});

    // The rows, one under another.
    engine::RectTransform& rows = engine::CreateUiElement(world, "Rows", frame.gameObject(), {0.0f, -40.0f}, {760.0f, 860.0f});
    auto& column = rows.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    column.spacing(36.0f);
    column.childAlignment(engine::TextAnchor::UpperCenter);
    auto rowWith = [&](const std::string& name, const std::string& caption) -> engine::GameObject& {
        engine::RectTransform& line = engine::CreateUiElement(world, name + "Row", rows.gameObject(), {0.0f, 0.0f}, {760.0f, 130.0f});
        engine::RectTransform& text = engine::CreateUiElement(world, "Caption", line.gameObject(), {50.0f, 0.0f}, {520.0f, 130.0f});
        Label(world, text.gameObject(), caption, 56, look::kInk).alignment(engine::TextAnchor::MiddleLeft);
        return line.gameObject();
    };
    IconToggle(world, rowWith("Music", "Music"), "Music", "sound_on", "sound_off", {-310.0f, 0.0f}, 120.0f);
    IconToggle(world, rowWith("Vibration", "Vibration"), "Vibration", "vibration", "vibration", {-310.0f, 0.0f}, 120.0f);
    Field(world, rows.gameObject(), "Nickname", {0.0f, 0.0f}, {760.0f, 116.0f}, "Your nickname");
    Choice(world, rows.gameObject(), "Language", {0.0f, 0.0f}, {760.0f, 116.0f}, {"English", "Deutsch", "Francais"});
    engine::Button& privacy = MakeButton(world, rows.gameObject(), "Reset", {0.0f, 0.0f}, {520.0f, 130.0f}, look::kBlueTop,
                                         look::kBlueBottom);
    Title(Label(world, privacy.gameObject(), "PRIVACY", 64, look::kText), 7.0f);
    engine::RectTransform& trophyRow = engine::CreateUiElement(world, "Trophies", rows.gameObject(), {0.0f, 0.0f}, {760.0f, 110.0f});
    auto& icons = trophyRow.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    icons.spacing(24.0f);
    icons.childAlignment(engine::TextAnchor::MiddleCenter);
    for (const char* sprite : {"trophy", "star", "gear", "jetpack", "lock"})
        Icon(world, trophyRow.gameObject(), sprite, {0.0f, 0.0f}, 100.0f);

    return EndScreen(parts, "CloseSettings");
}

struct Scene {
    CanvasController* controller = nullptr;
    DemoScreen* first = nullptr;
    DemoScreen* second = nullptr;
};

Scene BuildScene(engine::World& world) {
    AddMainCamera(world, look::kSkyTop);
    world.Extension<engine::UiSystem>().atlas().AddSpriteAssets("icons");
    world.Extension<engine::UiSystem>().atlas().SetSpriteBorder("frame", {60.0f, 60.0f, 60.0f, 60.0f});

    engine::GameObject& root = world.CreateGameObject("UI", nullptr, std::make_unique<engine::RectTransform>());
    auto& canvas = root.AddComponent<engine::Canvas>();

    Scene scene;
    scene.first = &BuildMainMenu(world, root);
    scene.second = &BuildSettings(world, root);
    scene.first->next = "Settings";
    scene.second->next = "MainMenu";
    scene.second->previous = "MainMenu";
    // The controller wakes last: it collects the screens built under its object.
    scene.controller = &root.AddComponent<CanvasController>();
    scene.controller->parentCanvas(&canvas);
    return scene;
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

        if (!Click(*sound)) return false;
        if (!Click(*difficulty)) return false;
        if (GameObject* list = difficulty->listObject()) {
            auto items = list->GetComponentsInChildren<engine::Button>();
            if (items.size() < 3) return false;
            if (!Click(*items[2])) return false;
        } else {
            return false;
        }
        if (!Click(*name)) return false;
        world_.Extension<engine::UiSystem>().QueueText("Ann");
        Frames(1);
        Key(engine::KeyCode::Return);
        Frames(10);

        Screenshot(1);
        if (!Click(*open)) return false;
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
    // A tap at the control's centre, then the frames its answer takes.
    bool Click(const engine::Component& control) {
        if (!engine::TapCentreOf(world_, control)) return false;
        Frames(2);
        return true;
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
    engine::Window::Settings settings;
    if (!ReadSizeOption("ui", options.size, settings)) return 1;
    const bool display = ShouldOpenWindow(options.headless);
    const bool scripted = !display || options.script;
    const bool opening = !scripted && !options.screenshot.empty();
    // The script counts frames; a fixed frame time makes its animations end where it expects.
    engine::World world(DemoClock(scripted || opening));
    engine::FrameStats* stats = options.stats ? &world.Extension<engine::FrameStats>() : nullptr;
    if (!display) engine::Screen::SetSize(540, 960);

    engine::Renderer3D* renderer = nullptr;
    if (display) {
        if (!OpenDemoWindow(world, "ui", options.size, settings)) return 1;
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
    if (stats) std::cout << stats->Report("demo ui") << '\n';
    Say("active screens: " + ActiveNames(*scene.controller));
    if (renderer) renderer->SetInterface(nullptr, nullptr);
    return result;
}

}  // namespace

void AddUiDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* ui = demo->add_subcommand("ui", "A game-like main menu and settings popup under one canvas controller, opened by a click");
    auto options = std::make_shared<UiDemoOptions>();
    ui->add_flag("--headless", options->headless, "Run without a window even when a display is set");
    ui->add_flag("--script", options->script, "Play the scripted clicks in the window, then quit");
    ui->add_option("--screenshot", options->screenshot,
                   "With a display: write PREFIX-1.png of the opened main menu and quit; with --script, "
                   "PREFIX-1.png before and PREFIX-2.png after the click. Exits 1 when one is not written");
    AddSizeOption(*ui, options->size);
    ui->add_flag("--stats", options->stats, "Print frame times, draw calls and the frame rate at exit");
    ui->callback([options] { ExitCode() = RunUiDemo(*options); });
}

}  // namespace zephyrcraft_app
