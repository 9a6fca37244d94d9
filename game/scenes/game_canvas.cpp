/*
 * Builds the game's whole UI from one layout per screen. The layouts are loaded and checked first,
 * against a table of required widgets and the known pictures; then each screen becomes an inactive
 * object with its widgets, entry and exit tweens, and a map from widget name to object. Views,
 * upgrade tracks and controllers are added next and given their widgets by name from that map.
 * Only then are the screens activated and the canvas controller added, because both steps rely on
 * finished views. Errors in a layout surface as exceptions that name its source.
 */
#include "game/scenes/game_canvas.hpp"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/offline_bonus_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/scenes/screen_layout.hpp"
#include "game/player/arrow.hpp"
#include "game/screens/coin_burst.hpp"
#include "game/screens/count_down_text_animation.hpp"
#include "game/screens/ui_exit_popup.hpp"
#include "game/screens/ui_game_over.hpp"
#include "game/screens/ui_hud.hpp"
#include "game/screens/ui_main_menu.hpp"
#include "game/screens/ui_no_ad.hpp"
#include "game/screens/ui_offline_earning.hpp"
#include "game/screens/ui_personalize_ad.hpp"
#include "game/screens/ui_rate_us.hpp"
#include "game/screens/ui_settings.hpp"
#include "game/screens/version_displayer.hpp"
#include "game/world/ui_palette.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"
#include "lumenfox/gui/e_exit_popup.hpp"
#include "lumenfox/gui/e_game_over.hpp"
#include "lumenfox/gui/e_main_menu.hpp"
#include "lumenfox/gui/e_no_ad_popup.hpp"
#include "lumenfox/gui/e_offline_earning.hpp"
#include "lumenfox/gui/e_personalize_ad.hpp"
#include "lumenfox/gui/e_rate_us.hpp"
#include "lumenfox/gui/e_settings.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"

namespace Zephyrcraft {

namespace {

using namespace Lumenfox::GUI::Assembly::Gameplay;
using Lumenfox::Tweening::CTweenAnimation;

// Loaded on the first call and then shared: the static keeps one font alive for the rest of the
// program, however many texts use it.
const std::shared_ptr<const engine::Font>& DisplayFace() {
    static const std::shared_ptr<const engine::Font> face = engine::Font::Display();
    return face;
}
const std::shared_ptr<const engine::Font>& BodyFace() {
    static const std::shared_ptr<const engine::Font> face = [] {
        // Font::System gives null when it has no such font, and the default face then stands in,
        // so body texts do not depend on Lato being installed.
        auto lato = engine::Font::System("lato/Lato-Black.ttf");
        return lato ? lato : engine::Font::Default(true);
    }();
    return face;
}

// A tween component set up as scene data, on an object not yet active.
CTweenAnimation& Tween(engine::GameObject& object, CTweenAnimation::EAnimationMode mode, std::string id) {
    auto& tween = object.AddComponent<CTweenAnimation>();
    tween.AnimationMode = mode;
    tween.Id = std::move(id);
    // Entry and exit tweens have an end to report. The pulse, the one tween made here with mode
    // None, loops without end and has no completion.
    tween.hasOnComplete = mode != CTweenAnimation::EAnimationMode::None;
    tween.AutoKill = false;
    tween.IsValid = true;
    return tween;
}

// One screen while it is built: its object, its layout and its widgets by name.
struct Screen {
    // The world makes the objects; this pointer and those in the map only refer to them, so a
    // Screen can be dropped once the canvas is wired.
    engine::GameObject* object = nullptr;
    ScreenLayout layout;
    // The transparent comparison lets find take a string_view without building a string for each
    // lookup.
    std::map<std::string, engine::GameObject*, std::less<>> widgets;

    // Never returns, which is why Object and Need can dereference right after their checks. The
    // second argument names who wanted the widget, as in "UiHud::scoreText", and appears only in
    // the message.
    [[noreturn]] void Missing(std::string_view widget, std::string_view what) const {
        throw std::invalid_argument(layout.source + ": widgets: no widget \"" + std::string(widget) + "\" of its kind (" +
                                    std::string(what) + ")");
    }
    // Accepts a widget of whatever kind, active or not; use Need where a certain component is
    // required.
    engine::GameObject& Object(std::string_view widget, std::string_view what) const {
        auto found = widgets.find(widget);
        if (found == widgets.end()) Missing(widget, what);
        return *found->second;
    }
    // Finds the widget and then its component, failing with the same message for either.
    // Need<engine::Text> on a widget drawn as an image throws here instead of handing a null to a
    // view.
    template <class T>
    T& Need(std::string_view widget, std::string_view what) const {
        T* component = Object(widget, what).GetComponent<T>();
        if (!component) Missing(widget, what);
        return *component;
    }
};

// Turns a widget's description into components. Buttons and toggles are images with one more
// component, so they share the image branch; a kind that is neither one of these nor a text draws
// nothing itself but can still pulse and hold children.
void Draw(engine::GameObject& object, const WidgetLayout& widget) {
    using Kind = WidgetLayout::Kind;
    if (widget.kind == Kind::Image || widget.kind == Kind::Button || widget.kind == Kind::Toggle) {
        auto& image = object.AddComponent<engine::Image>();
        image.color(widget.color);
        if (widget.gradient) image.gradient(*widget.gradient);
        image.cornerRadius(widget.radius);
        if (widget.border > 0.0f) image.border(widget.border, widget.borderColor);
        // The shadow falls straight down, and its second value follows the drop: a shadow of 10
        // gives an offset of -10 and a value of 8.
        if (widget.shadow > 0.0f) image.shadow({{0.0f, -widget.shadow}, widget.shadow * 0.8f, UiPalette::DropShadow});
        if (!widget.sprite.empty()) image.sprite(widget.sprite);
        image.preserveAspect(widget.preserveAspect);
        // The optional holds the fill method itself, so its presence also switches the image to
        // the filled type; without it the type is left at its default.
        if (widget.fill) {
            image.type(engine::ImageType::Filled);
            image.fillMethod(*widget.fill);
        }
        image.raycastTarget(widget.raycast);
        // Added after the image is set up, so the control already has its graphic on the same
        // object.
        if (widget.kind == Kind::Button) object.AddComponent<engine::Button>();
        if (widget.kind == Kind::Toggle) object.AddComponent<engine::Toggle>();
    } else if (widget.kind == Kind::Text) {
        auto& text = object.AddComponent<engine::Text>();
        text.text(widget.text);
        text.fontSize(widget.fontSize);
        text.alignment(widget.align);
        text.color(widget.color);
        // Anything not marked Display falls to the body face.
        text.font(widget.face == WidgetLayout::Face::Display ? DisplayFace() : BodyFace());
        // The text's shadow exists only with an outline and scales with it: an outline of 5 drops
        // the shadow by 4.
        if (widget.outline > 0.0f) {
            text.outline(widget.outline, UiPalette::Ink);
            text.shadow({0.0f, -widget.outline * 0.8f}, UiPalette::DropShadow);
        }
        text.raycastTarget(widget.raycast);
    }
    // The string is both the switch and the tween's id: empty means no pulse.
    if (!widget.pulse.empty()) {
        // Breathes while the screen is open (the "Entry" tweens start when it has come in) or when
        // its view plays the tween by id.
        CTweenAnimation& pulse = Tween(object, CTweenAnimation::EAnimationMode::None, widget.pulse);
        pulse.AnimationType = CTweenAnimation::EAnimationType::Scale;
        pulse.Target = &object.transform();
        // Grows by 6 percent and, with the yoyo loop, shrinks back: 0.6 seconds each way, so a
        // full breath takes 1.2 seconds. The -1 below repeats it without end.
        pulse.EndValueVectorThree = {1.06f, 1.06f, 1.0f};
        pulse.Duration = 0.6f;
        pulse.EaseType = engine::Ease::InOutSine;
        pulse.Loop = engine::LoopType::Yoyo;
        pulse.Loops = -1;
    }
}

// Anchors on the parent's opposite corners with a zero size delta make the rectangle match its
// parent at whatever size it has, so a screen follows the canvas when the window changes. The cast
// holds because the object is created with a RectTransform.
engine::GameObject& Stretched(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::GameObject& object = world.CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(object.transform());
    rect.anchorMin({0.0f, 0.0f});
    rect.anchorMax({1.0f, 1.0f});
    rect.sizeDelta({0.0f, 0.0f});
    rect.anchoredPosition({0.0f, 0.0f});
    return object;
}

// A screen's object and its widgets, inactive until the whole canvas is built: hidden, with its
// own drawing layer, and its entry (the target pops in) and exit (the screen fades out) tweens.
Screen BuildScreen(engine::World& world, engine::GameObject& root, ECanvasScreen member, ScreenLayout layout) {
    Screen screen;
    screen.layout = std::move(layout);
    engine::GameObject& object = Stretched(world, std::string(ToString(member)), root);
    // Switched off before a component is added, so nothing on the screen is enabled while its
    // fields are still empty; BuildGameCanvas activates it at the end.
    object.SetActive(false);
    screen.object = &object;
    // Invisible and deaf to taps through the group, not only through the inactive object. This
    // keeps the screen hidden after BuildGameCanvas activates it, until something opens it.
    auto& group = object.AddComponent<engine::CanvasGroup>();
    group.alpha(0.0f);
    group.blocksRaycasts(false);
    group.interactable(false);
    object.AddComponent<engine::Canvas>();
    object.AddComponent<Lumenfox::GUI::CanvasAnimation>();

    for (const WidgetLayout& widget : screen.layout.widgets) {
        // A parent must stand before its children in the layout, since the map holds only widgets
        // already made; a later or unknown parent makes at() throw. An empty parent puts the
        // widget directly on the screen.
        engine::GameObject& parent = widget.parent.empty() ? object : *screen.widgets.at(widget.parent);
        engine::GameObject& made = world.CreateGameObject(widget.name, &parent, std::make_unique<engine::RectTransform>());
        auto& rect = static_cast<engine::RectTransform&>(made.transform());
        rect.anchorMin(widget.anchorMin);
        rect.anchorMax(widget.anchorMax);
        rect.pivot(widget.pivot);
        rect.sizeDelta(widget.size);
        rect.anchoredPosition(widget.position);
        if (widget.rotation != 0.0f) rect.localEulerAngles({0.0f, 0.0f, widget.rotation});
        Draw(made, widget);
        // Comes after Draw, so a widget that starts hidden has all its components and can simply
        // be activated later.
        if (!widget.active) made.SetActive(false);
        // Hidden widgets are entered too. emplace keeps the first object under a name, so names
        // should be unique within a screen.
        screen.widgets.emplace(widget.name, &made);
    }

    // Without an entry target the screen's own object pops in, full-size background included;
    // naming a panel keeps the rest still.
    engine::GameObject& popping = screen.layout.entryTarget.empty() ? object : *screen.widgets.at(screen.layout.entryTarget);
    CTweenAnimation& entry = Tween(popping, CTweenAnimation::EAnimationMode::OnEntry, "OnEntry");
    entry.AnimationType = CTweenAnimation::EAnimationType::Scale;
    entry.Target = &popping.transform();
    entry.EndValueVectorThree = {0.6f, 0.6f, 1.0f};
    // Makes the end value the starting point: the target begins at 0.6 of its size and grows to
    // its own scale, and the OutBack ease carries it slightly past before it settles.
    entry.IsFrom = true;
    entry.Duration = 0.35f;
    entry.EaseType = engine::Ease::OutBack;
    CTweenAnimation& exit = Tween(object, CTweenAnimation::EAnimationMode::OnExit, "OnExit");
    exit.AnimationType = CTweenAnimation::EAnimationType::Fade;
    // Fades the group's alpha, so the widgets on the screen fade together and keep their own
    // colours.
    exit.Target = &group;
    exit.EndValueFloat = 0.0f;
    exit.Duration = 0.2f;
    return screen;
}

// An upgrade track on its button, with the widgets its refresh fills: "<prefix>Counter" and so on.
template <class Track>
Track& UpgradeButton(const Screen& menu, EMainMenu button, const std::string& prefix) {
    // The track goes on the button's own object because its refresh looks for the Button there.
    // With the prefix "Ramp" the widgets are RampCounter, RampPrice, RampVideo, RampCoin,
    // RampComplete and RampOverlay. The star particle and tap animation are not set here; Upgrade
    // skips them while they are unset.
    auto& object = menu.Need<engine::Button>(ToString(button), "an upgrade button").gameObject();
    auto& track = object.AddComponent<Track>();
    track.updateCounterText = &menu.Need<engine::Text>(prefix + "Counter", "the track's level");
    track.updateCoinValueText = &menu.Need<engine::Text>(prefix + "Price", "the track's price");
    track.updateByVideo = &menu.Object(prefix + "Video", "the track's video badge");
    track.updateByCoin = &menu.Object(prefix + "Coin", "the track's coin badge");
    track.updateCompleteIcon = &menu.Object(prefix + "Complete", "the track's complete tick");
    track.buttonOverlayImage = &menu.Object(prefix + "Overlay", "the track's greying overlay");
    return track;
}

// What the views and tracks are given, by screen: a widget of that name drawing that kind. They are
// checked before anything is built, so a file that lacks one builds nothing.
enum class Needs { Object, Text, Image, Button };
// One row of the table: on this screen, a widget of this name must exist and suit this use.
struct Requirement {
    ECanvasScreen screen;
    std::string widget;
    Needs needs;
};

// Has to keep pace with the Need and Object calls below. A lookup without a row here would still
// throw, but only after part of the canvas had been made.
std::vector<Requirement> Requirements() {
    std::vector<Requirement> all;
    // Button widgets carry the names of their enum members, so a member added to one of these
    // lists at once requires a button of that name in the screen's layout.
    auto buttons = [&](ECanvasScreen screen, const auto& members) {
        for (auto member : members) all.push_back({screen, std::string(ToString(member)), Needs::Button});
    };
    buttons(ECanvasScreen::MainMenu, kEMainMenuMembers);
    buttons(ECanvasScreen::Settings, kESettingsMembers);
    buttons(ECanvasScreen::OfflineEarning, kEOfflineEarningMembers);
    buttons(ECanvasScreen::GameOver, kEGameOverMembers);
    buttons(ECanvasScreen::PersonalizeAd, kEPersonalizeAdMembers);
    buttons(ECanvasScreen::RateUs, kERateUsMembers);
    buttons(ECanvasScreen::ExitPopup, kEExitPopupMembers);
    buttons(ECanvasScreen::NoAdPopup, kENoAdPopupMembers);
    using S = ECanvasScreen;
    for (const char* text : {"BestDistance", "TotalCoin", "GearCounter", "JetpackCounter"})
        all.push_back({S::MainMenu, text, Needs::Text});
    for (const char* image : {"GearPicture", "JetpackPicture"}) all.push_back({S::MainMenu, image, Needs::Image});
    for (const char* object : {"GearNewRibbon", "JetpackNewRibbon"}) all.push_back({S::MainMenu, object, Needs::Object});
    // Spells out the names UpgradeButton asks for: two texts and four objects for each of three
    // tracks, 18 rows from RampCounter to BonusOverlay.
    for (const char* track : {"Ramp", "Boost", "Bonus"}) {
        for (const char* text : {"Counter", "Price"}) all.push_back({S::MainMenu, std::string(track) + text, Needs::Text});
        for (const char* object : {"Video", "Coin", "Complete", "Overlay"})
            all.push_back({S::MainMenu, std::string(track) + object, Needs::Object});
    }
    for (const char* text : {"RewardText", "MultiplierText", "MultipleCoinText", "DefaultCoinText"})
        all.push_back({S::OfflineEarning, text, Needs::Text});
    all.push_back({S::OfflineEarning, "CoinEffect", Needs::Object});
    for (const char* image : {"SoundState", "VibrationState"}) all.push_back({S::Settings, image, Needs::Image});
    for (const char* text : {"DistanceText", "RewardText", "BonusText", "MultiplierText", "MultipleCoinText", "DefaultCoinText"})
        all.push_back({S::GameOver, text, Needs::Text});
    all.push_back({S::GameOver, "MultipleRewardButtonImage", Needs::Image});
    for (const char* object : {"NewBest", "CoinEffect"}) all.push_back({S::GameOver, object, Needs::Object});
    all.push_back({S::Settings, "Version", Needs::Text});
    for (const char* text : {"ScoreText", "LaunchTypeText", "CountDownText"}) all.push_back({S::Hud, text, Needs::Text});
    // TopImage must be an image here, although the HUD is later given only its rectangle.
    for (const char* image : {"JetpackFillbar", "TopImage", "Arrow"}) all.push_back({S::Hud, image, Needs::Image});
    for (const char* object : {"CompleteWorldText", "Jetpack", "TapDetection"}) all.push_back({S::Hud, object, Needs::Object});
    return all;
}

// Stops at the first row that fails, so a layout with several mistakes reports them one run at a
// time.
void CheckRequirements(const std::map<ECanvasScreen, ScreenLayout>& layouts) {
    using Kind = WidgetLayout::Kind;
    for (const Requirement& need : Requirements()) {
        // Relies on the map having an entry for each screen named in the table; LoadCheckedLayouts
        // fills it before calling this.
        const ScreenLayout& layout = layouts.at(need.screen);
        const WidgetLayout* widget = layout.Find(need.widget);
        // Needs::Object also ends up as "a Button", but that text is never shown for it: such a
        // row asks only that the widget exists, and the message for an absent widget names no
        // kind.
        const char* kind = need.needs == Needs::Text ? "a Text" : need.needs == Needs::Image ? "an Image" : "a Button";
        bool fits = widget != nullptr;
        if (fits && need.needs == Needs::Text) fits = widget->kind == Kind::Text;
        if (fits && need.needs == Needs::Button) fits = widget->kind == Kind::Button;
        // Wider than the other kinds because Draw gives buttons and toggles an Image as well, so a
        // later Need<engine::Image> succeeds on all three.
        if (fits && need.needs == Needs::Image)
            fits = widget->kind == Kind::Image || widget->kind == Kind::Button || widget->kind == Kind::Toggle;
        // Must precede the kind message, which reads the widget's position and would have no
        // widget to measure.
        if (!widget) throw std::invalid_argument(layout.source + ": widgets: no widget \"" + need.widget + "\"");
        if (!fits) {
            // The distance from the start of the array is the index, as long as Find returns a
            // pointer into layout.widgets. The third widget gives 2, so the message reads
            // "widgets[2].component".
            const std::size_t index = static_cast<std::size_t>(widget - layout.widgets.data());
            throw std::invalid_argument(layout.source + ": widgets[" + std::to_string(index) + "].component: not " + kind +
                                        " (widget \"" + need.widget + "\")");
        }
    }
}

// The screen is still inactive when this is called, which leaves time to fill the view's fields
// before it is enabled.
template <class View>
View& AddView(const Screen& screen) {
    return screen.object->AddComponent<View>();
}

// The game over's view with its widgets, clips and the double button's pictures. Its coin burst is
// lifted out of the screen onto a layer of its own over every screen: it plays while the screen
// fades out and the menu comes in, its coins flying to the menu's coin counter.
UiGameOver& BuildGameOverView(engine::World& world, const Screen& screen, engine::GameObject& root) {
    UiGameOver& view = AddView<UiGameOver>(screen);
    view.distanceText = &screen.Need<engine::Text>("DistanceText", "UiGameOver::distanceText");
    view.newBest = &screen.Object("NewBest", "UiGameOver::newBest");
    view.rewardText = &screen.Need<engine::Text>("RewardText", "UiGameOver::rewardText");
    view.bonusText = &screen.Need<engine::Text>("BonusText", "UiGameOver::bonusText");
    view.multiplierText = &screen.Need<engine::Text>("MultiplierText", "UiGameOver::multiplierText");
    view.multipleCoinText = &screen.Need<engine::Text>("MultipleCoinText", "UiGameOver::multipleCoinText");
    view.defaultCoinText = &screen.Need<engine::Text>("DefaultCoinText", "UiGameOver::defaultCoinText");
    view.multipleRewardButtonImage =
        &screen.Need<engine::Image>("MultipleRewardButtonImage", "UiGameOver::multipleRewardButtonImage");
    view.buttonSprites = {"video_x2", "video_x3", "video_x5"};
    auto& audio = world.Extension<engine::AudioSystem>();
    view.apearAudio = audio.LoadClip("game_over");
    view.coinCounterClip = audio.LoadClip("coin_counter");

    // Looked up through the screen like the other widgets: the name map still leads to it after
    // its parent changes.
    engine::GameObject& burst = screen.Object("CoinEffect", "UiGameOver::coinEffect");
    burst.SetParent(&root, false);
    auto& layer = burst.AddComponent<engine::Canvas>();
    // Gives the burst a sorting order of its own instead of the one it would take from the root
    // canvas.
    layer.overrideSorting(true);
    layer.sortingOrder(kCoinBurstSortingOrder);
    auto& coins = burst.AddComponent<CoinBurst>();
    // The menu's coin counter: its coin 90 units in from the left, 100 down from the top.
    coins.targetAnchor = {0.0f, 1.0f};
    coins.targetOffset = {90.0f, -100.0f};
    view.coinEffect = &burst;
    return view;
}

}  // namespace

namespace {

// A picture a widget names: one of the assets' icons, or a gear's or jetpack's picture, which the
// game scene makes from its prints before it builds the canvas.
bool IsKnownPicture(const std::string& sprite) {
    // Valid numbers run from 0 to one below the total: with a total of 3, "gear_2" passes and
    // "gear_3" goes on to the icon search. Only the name is compared, so the picture need not have
    // been made yet.
    for (int g = 0; g < Constant::TOTAL_NUMBER_OF_GEAR; ++g)
        if (sprite == "gear_" + std::to_string(g)) return true;
    for (int j = 0; j < Constant::TOTAL_NUMBER_OF_JETPACK; ++j)
        if (sprite == "jetpack_" + std::to_string(j)) return true;
    static constexpr std::string_view kPng[] = {".png"};
    // Other names must match a PNG among the icons.
    return !engine::Resources::FindFiles(sprite, kPng, "icons").empty();
}

// Loads all the screens first, then checks the widgets, then the pictures. Whatever fails throws,
// so a returned map has passed everything and the builder can look widgets up without handling
// errors.
std::map<ECanvasScreen, ScreenLayout> LoadCheckedLayouts() {
    std::map<ECanvasScreen, ScreenLayout> layouts;
    // The member's name is also the layout's name. Each listed screen gets an entry, which the
    // at() calls on this map depend on.
    for (ECanvasScreen member : kECanvasScreenMembers) layouts.emplace(member, LoadScreenLayout(std::string(ToString(member))));
    CheckRequirements(layouts);
    // A picture named wrong would draw as a blank panel: refused with the rest.
    for (const auto& [member, layout] : layouts) {
        for (std::size_t i = 0; i < layout.widgets.size(); ++i) {
            const WidgetLayout& widget = layout.widgets[i];
            // No sprite is a valid choice: the widget is then a plain coloured panel.
            if (widget.sprite.empty() || IsKnownPicture(widget.sprite)) continue;
            throw std::invalid_argument(layout.source + ": widgets[" + std::to_string(i) + "].sprite: names no picture among the icons: \"" +
                                        widget.sprite + "\" (widget \"" + widget.name + "\")");
        }
    }
    return layouts;
}

}  // namespace

// Runs the builder's own checks and drops the result, so layouts can be tested without a world. It
// throws exactly what BuildGameCanvas would throw for the same files.
void CheckGameCanvasLayouts() { LoadCheckedLayouts(); }

GameCanvas BuildGameCanvas(engine::World& world, const GameSettings& settings) {
    engine::UiAtlas& atlas = world.Extension<engine::UiSystem>().atlas();
    // The coin stands for the whole icon set: a negative index means the icons are not in the
    // atlas yet. Building a second canvas in the same world finds it and does not add them again.
    if (atlas.FindSprite("coin") < 0) atlas.AddSpriteAssets("icons");

    GameCanvas canvas;
    // Everything is read and checked before anything is made, so a bad file leaves no half-built canvas.
    std::map<ECanvasScreen, ScreenLayout> layouts = LoadCheckedLayouts();

    engine::GameObject& root = world.CreateGameObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    auto& surface = root.AddComponent<engine::Canvas>();
    // The portrait layout fits whole inside any window, a landscape one too; see ARCHITECTURE.md.
    surface.screenMatchMode(engine::Canvas::ScreenMatchMode::Expand);
    canvas.root = &root;
    // References such as menu and hud below point into this map; its nodes do not move, so they
    // stay valid while it lives.
    std::map<ECanvasScreen, Screen> screens;
    // Each layout is moved into its Screen, so from here on read it there and not from layouts.
    for (ECanvasScreen member : kECanvasScreenMembers)
        screens.emplace(member, BuildScreen(world, root, member, std::move(layouts.at(member))));

    const Screen& menu = screens.at(ECanvasScreen::MainMenu);
    canvas.mainMenu = &AddView<UiMainMenu>(menu);
    canvas.mainMenu->bestDistanceText = &menu.Need<engine::Text>("BestDistance", "UiMainMenu::bestDistanceText");
    canvas.mainMenu->totalCoinText = &menu.Need<engine::Text>("TotalCoin", "UiMainMenu::totalCoinText");
    canvas.ramp = &UpgradeButton<RampController>(menu, EMainMenu::RampUpdate, "Ramp");
    canvas.boost = &UpgradeButton<BoostController>(menu, EMainMenu::BoostUpdate, "Boost");
    canvas.bonus = &UpgradeButton<BonusController>(menu, EMainMenu::BonusUpdate, "Bonus");
    canvas.gearChangeImage = &menu.Need<engine::Image>("GearPicture", "the picture on GearChange");
    canvas.jetpackChangeImage = &menu.Need<engine::Image>("JetpackPicture", "the picture on JetpackChange");
    canvas.gearNewRibbon = &menu.Object("GearNewRibbon", "the gear's new ribbon");
    canvas.jetpackNewRibbon = &menu.Object("JetpackNewRibbon", "the jetpack's new ribbon");
    canvas.gearCounter = &menu.Need<engine::Text>("GearCounter", "the gear counter");
    canvas.jetpackCounter = &menu.Need<engine::Text>("JetpackCounter", "the jetpack counter");

    const Screen& offline = screens.at(ECanvasScreen::OfflineEarning);
    canvas.offlineEarning = &AddView<UiOfflineEarning>(offline);
    canvas.offlineEarning->rewardText = &offline.Need<engine::Text>("RewardText", "UiOfflineEarning::rewardText");
    canvas.offlineEarning->multiplierText = &offline.Need<engine::Text>("MultiplierText", "UiOfflineEarning::multiplierText");
    canvas.offlineEarning->multipleCoinText =
        &offline.Need<engine::Text>("MultipleCoinText", "UiOfflineEarning::multipleCoinText");
    canvas.offlineEarning->defaultCoinText = &offline.Need<engine::Text>("DefaultCoinText", "UiOfflineEarning::defaultCoinText");
    canvas.offlineEarning->coinEffect = &offline.Object("CoinEffect", "UiOfflineEarning::coinEffect");
    canvas.offlineBonus = &offline.object->AddComponent<OfflineBonusController>();

    const Screen& settingsScreen = screens.at(ECanvasScreen::Settings);
    canvas.settings = &AddView<UiSettings>(settingsScreen);
    canvas.settings->soundOnOffImage = &settingsScreen.Need<engine::Image>("SoundState", "UiSettings::soundOnOffImage");
    canvas.settings->vibrationOnOffImage =
        &settingsScreen.Need<engine::Image>("VibrationState", "UiSettings::vibrationOnOffImage");
    canvas.settings->onOffSprites = {"tick", "close"};
    canvas.settings->termsOfServiceUrl = settings.termsOfServiceUrl;
    canvas.settings->privacyPolicyUrl = settings.privacyPolicyUrl;
    // The displayer sits on the label's own object, and the tag is set while the screen is still
    // inactive.
    settingsScreen.Need<engine::Text>("Version", "the version label").gameObject().AddComponent<VersionDisplayer>().versionText =
        settings.versionTag;

    const Screen& consent = screens.at(ECanvasScreen::PersonalizeAd);
    canvas.personalizeAd = &AddView<UiPersonalizeAd>(consent);
    canvas.personalizeAd->adNetworkPrivacyUrl = settings.adNetworkPrivacyUrl;
    const Screen& rateUs = screens.at(ECanvasScreen::RateUs);
    canvas.rateUs = &AddView<UiRateUs>(rateUs);
    canvas.rateUs->storeUrl = settings.storeUrl;
    const Screen& exitPopup = screens.at(ECanvasScreen::ExitPopup);
    canvas.exitPopup = &AddView<UiExitPopup>(exitPopup);
    const Screen& noAd = screens.at(ECanvasScreen::NoAdPopup);
    canvas.noAd = &AddView<UINoAd>(noAd);

    const Screen& hud = screens.at(ECanvasScreen::Hud);
    canvas.hud = &AddView<UiHud>(hud);
    canvas.hud->scoreText = &hud.Need<engine::Text>("ScoreText", "UiHud::scoreText");
    canvas.hud->launchTypeText = &hud.Need<engine::Text>("LaunchTypeText", "UiHud::launchTypeText");
    canvas.hud->completeWorldText = &hud.Object("CompleteWorldText", "UiHud::completeWorldText");
    canvas.hud->jetpackFillbar = &hud.Need<engine::Image>("JetpackFillbar", "UiHud::jetpackFillbar");
    // The cast holds because BuildScreen gives each widget a RectTransform.
    canvas.hud->topImage = &static_cast<engine::RectTransform&>(hud.Object("TopImage", "UiHud::topImage").transform());
    canvas.hud->jetpack = &hud.Object("Jetpack", "UiHud::jetpack");
    canvas.hud->tapDetection = &hud.Object("TapDetection", "UiHud::tapDetection");
    // The HUD is handed the prompt's object, not its text; Need is used so that the animation is
    // sure to sit beside a Text.
    engine::GameObject& prompt = hud.Need<engine::Text>("CountDownText", "UiHud::countDownText").gameObject();
    prompt.AddComponent<CountDownTextAnimation>();
    canvas.hud->countDownText = &prompt;
    // On the tap area, so that it swings whenever the area is shown; the slide it runs hides the
    // area only in its last step, which the engine finishes.
    hud.Need<engine::Image>("Arrow", "the launch timing arrow").gameObject().AddComponent<Arrow>();
    const Screen& gameOver = screens.at(ECanvasScreen::GameOver);
    canvas.gameOver = gameOver.object;
    canvas.gameOverScreen = &BuildGameOverView(world, gameOver, root);

    // The views bind their controls as they are enabled; the controller collects the views as it wakes.
    for (auto& [member, screen] : screens) screen.object->SetActive(true);
    canvas.controller = &root.AddComponent<Lumenfox::GUI::CanvasController>();
    canvas.controller->parentCanvas(&surface);
    return canvas;
}

}  // namespace Zephyrcraft
