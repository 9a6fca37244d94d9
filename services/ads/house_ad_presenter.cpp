/*
 * Builds three ad layouts under a canvas of its own and then shows, hides and rewrites them from
 * the state of the network object. Awake builds the whole tree once; each Update advances the
 * network and then copies its state to the screen in Refresh. The click handlers change no visuals
 * themselves: they tell the network, and a later Refresh shows the result. The network may be
 * null, in which case all three layouts stay hidden. Objects that Refresh must reach again are
 * kept as references and tested for null at each use.
 */
#include "services/ads/house_ad_presenter.hpp"

#include <cmath>
#include <string>

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_element.hpp"
#include "engine/ui/ui_system.hpp"

namespace Zephyrcraft {

namespace {

using engine::Color;
using engine::Vector2;

// The house ads' own look: a deep night-blue backdrop, the game's warm orange and gold. The
// backdrop is opaque: a full-screen ad covers the game, whose titles would otherwise show through
// round the card's corners.
constexpr Color kBackdrop{0.05f, 0.07f, 0.20f, 1.0f};
constexpr Color kCardTop{0.30f, 0.62f, 1.0f, 1.0f};
constexpr Color kCardBottom{0.12f, 0.36f, 0.85f, 1.0f};
constexpr Color kCardEdge{0.06f, 0.20f, 0.52f, 1.0f};
constexpr Color kVideoTop{0.78f, 0.34f, 0.86f, 1.0f};
constexpr Color kVideoBottom{0.46f, 0.16f, 0.62f, 1.0f};
constexpr Color kVideoEdge{0.28f, 0.08f, 0.40f, 1.0f};
constexpr Color kOrange{1.0f, 0.62f, 0.16f, 1.0f};
constexpr Color kOrangeDeep{0.95f, 0.40f, 0.08f, 1.0f};
constexpr Color kGold{1.0f, 0.82f, 0.20f, 1.0f};
constexpr Color kPink{1.0f, 0.40f, 0.66f, 1.0f};
constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kInk{0.10f, 0.08f, 0.22f, 1.0f};

// The pointer is left alone unless asked for, so decoration laid over a button or the banner
// doesn't take the press meant for it.
engine::Image& Fill(engine::GameObject& object, Color color, bool catchesPointer = false) {
    auto& image = object.AddComponent<engine::Image>();
    image.color(color);
    image.raycastTarget(catchesPointer);
    return image;
}

// A rounded panel with a vertical gradient, a darker border and a soft shadow.
engine::Image& Panel(engine::GameObject& object, Color top, Color bottom, Color edge, float radius, float borderWidth,
                     bool catchesPointer = false) {
    return engine::AddPanel(object, {.top = top,
                                     .bottom = bottom,
                                     .radius = radius,
                                     .border = borderWidth,
                                     .edge = edge,
                                     .shadow = {{0.0f, -12.0f}, 18.0f, kShade},
                                     .catchesPointer = catchesPointer});
}

// The box is square whatever the sprite's shape; keeping the aspect fits an oblong picture inside
// it undistorted.
engine::Image& Icon(engine::World& world, engine::GameObject& parent, const std::string& sprite, Vector2 at,
                    float size) {
    auto& icon = Fill(engine::CreateUiElement(world, "Icon", parent, at, {size, size}).gameObject(), kWhite);
    icon.sprite(sprite);
    icon.preserveAspect(true);
    return icon;
}

// A title or number in the display face with a dark outline, as the game writes them.
engine::Text& Caption(engine::World& world, engine::GameObject& parent, const std::string& text, int size, Color color,
                      Vector2 position = {0, 0}, Vector2 box = {980, 160}) {
    // Outline and shadow scale with the letters: size 100 gets an outline of 7 and a shadow 6
    // below, so small captions aren't drowned by their own edge.
    const float px = static_cast<float>(size);
    return engine::AddText(engine::CreateUiElement(world, "Text", parent, position, box).gameObject(), text,
                           {.size = size,
                            .color = color,
                            .font = engine::Font::Display(),
                            .alignment = engine::TextAnchor::MiddleCenter,
                            .bold = false,
                            .outline = px * 0.07f,
                            .outlineColor = kInk,
                            .shadowOffset = {0.0f, -px * 0.06f},
                            .shadowColor = {0.0f, 0.0f, 0.0f, 0.35f}});
}

// Lays out either a lone centred icon (empty caption) or a caption with an optional icon at its
// left. Every measure comes from the height: at 640 x 170 the icon is about 105 wide and centred
// at x = -226.5, the letters are 68 high, and the caption moves 42.5 to the right to make room.
// The button is returned so that the caller can subscribe to its click.
engine::Button& PressButton(engine::World& world, const std::string& name, engine::GameObject& parent,
                            const std::string& caption, const std::string& icon, Vector2 position, Vector2 size,
                            Color top, Color bottom) {
    engine::GameObject& object = engine::CreateUiElement(world, name, parent, position, size).gameObject();
    // Scaling the ink by 0.6 takes its alpha down to 0.6 as well; the added 0.4 brings it back to
    // 1, so the edge is darker yet opaque. The panel catches the pointer because the button on the
    // same object needs the press.
    Panel(object, top, bottom, kInk * 0.6f + Color{0, 0, 0, 0.4f}, size.y * 0.32f, 6.0f, true);
    auto& button = object.AddComponent<engine::Button>();
    float iconSize = size.y * 0.62f;
    if (caption.empty()) {
        Icon(world, object, icon, {0, 0}, iconSize);
    } else {
        if (!icon.empty()) Icon(world, object, icon, {-size.x / 2 + size.y * 0.55f, 2}, iconSize);
        // Without an icon the caption stays in the middle instead of moving aside for one.
        Caption(world, object, caption, static_cast<int>(size.y * 0.40f), kWhite, {icon.empty() ? 0.0f : size.y * 0.25f, 2},
                size);
    }
    return button;
}

// A round badge (a disc with a border) holding a picture.
void Medallion(engine::World& world, engine::GameObject& parent, const std::string& sprite, Vector2 at, float size,
               Color top, Color bottom) {
    // A corner radius of half the size turns the square panel into a disc. The picture takes 0.68
    // of it, about 299 in a disc of 440, which leaves a margin inside the border.
    engine::GameObject& disc = engine::CreateUiElement(world, "Medallion", parent, at, {size, size}).gameObject();
    Panel(disc, top, bottom, kInk * 0.5f + Color{0, 0, 0, 0.5f}, size / 2, 10.0f);
    Icon(world, disc, sprite, {0, 0}, size * 0.68f);
}

}  // namespace

// The network needn't be set yet: Build reads it only through Refresh, which accepts null, and the
// click handlers look it up when pressed.
void HouseAdPresenter::Awake() { Build(); }

void HouseAdPresenter::Build() {
    engine::World& w = world();
    // The ads draw the game's own icons.
    w.Extension<engine::UiSystem>().atlas().AddSpriteAssets("icons");
    auto& canvas = gameObject().AddComponent<engine::Canvas>();
    canvas.overrideSorting(true);
    canvas.sortingOrder(30000);  // in front of every screen of the game
    // Like the game's screens, the ads fit whole inside a window of any shape.
    canvas.screenMatchMode(engine::Canvas::ScreenMatchMode::Expand);

    // Interstitial: a full-screen card for the gear collection, with a close button after 3 s.
    engine::GameObject& inter = engine::CreateStretchedUiElement(w, "HouseInterstitial", gameObject()).gameObject();
    // The backdrop catches the pointer, so a press beside the buttons stops here and doesn't reach
    // the game beneath.
    Fill(inter, kBackdrop, true);
    // The card is centred 40 above the middle, so it spans y from -630 to 710. The close button at
    // y = 830, 130 high, begins at 765 and thus stands clear above it.
    engine::GameObject& card = engine::CreateUiElement(w, "Card", inter, {0, 40}, {920, 1340}).gameObject();
    Panel(card, kCardTop, kCardBottom, kCardEdge, 70.0f, 12.0f);
    engine::GameObject& tag = engine::CreateUiElement(w, "AdTag", card, {-350, 600}, {130, 64}).gameObject();
    Panel(tag, kGold, kOrangeDeep, kInk, 22.0f, 4.0f);
    Caption(w, tag, "AD", 38, kWhite, {0, 2}, {130, 64});
    Caption(w, card, "THE GOLDEN GEAR", 84, kWhite, {0, 480});
    Caption(w, card, "AWAITS YOU!", 92, kGold, {0, 370});
    Medallion(w, card, "gear", {0, 60}, 440, kGold, kOrangeDeep);
    Icon(w, card, "star", {-250, 230}, 90);
    Icon(w, card, "star", {250, -90}, 70);
    Caption(w, card, "Fly past the milestones", 52, kWhite, {0, -230}, {840, 80});
    Caption(w, card, "and collect all 18 gears!", 52, kWhite, {0, -300}, {840, 80});
    auto& play = PressButton(w, "PlayNow", card, "PLAY NOW", "play_badge", {0, -480}, {640, 170}, kOrange, kOrangeDeep);
    // The handler captures this, and its subscription is kept in clicks_, a member of the same
    // component. A new button needs the same treatment.
    clicks_.push_back(play.onClick.Subscribe([this] {
        if (network) network->ClickAd();
    }));
    auto& close = PressButton(w, "Close", inter, "", "close", {430, 830}, {130, 130}, {0.35f, 0.35f, 0.45f, 1.0f},
                              {0.18f, 0.18f, 0.26f, 1.0f});
    clicks_.push_back(close.onClick.Subscribe([this] {
        if (network) network->CloseAd();
    }));
    // Kept apart from the layout itself, since the close button appears later than the card it
    // belongs to.
    interstitialClose_ = &close.gameObject();
    interstitial_ = &inter;

    // Rewarded video: a countdown in a progress ring, the reward named above it.
    engine::GameObject& video = engine::CreateStretchedUiElement(w, "HouseRewarded", gameObject()).gameObject();
    Fill(video, kBackdrop, true);
    engine::GameObject& vcard = engine::CreateUiElement(w, "Card", video, {0, 40}, {920, 1340}).gameObject();
    Panel(vcard, kVideoTop, kVideoBottom, kVideoEdge, 70.0f, 12.0f);
    // The offer's texts follow the multiplier of the video on screen (Refresh).
    rewardedTitle_ = &Caption(w, vcard, "COLLECT 2X", 128, kGold, {0, 480}, {900, 180});
    rewardedSubtitle_ = &Caption(w, vcard, "coins with the new jetpack", 52, kWhite, {0, 360});
    // The progress ring: beads round the countdown that light up one by one.
    auto& hole = Fill(engine::CreateUiElement(w, "RingHole", vcard, {0, 20}, {380, 380}).gameObject(), kVideoBottom);
    hole.gradient(kVideoTop);
    // Half of the 380 box, which makes the fill a circle of radius 190. The beads at radius 230
    // reach inwards to 215 and leave a gap of 25 round it.
    hole.cornerRadius(190.0f);
    hole.border(6.0f, kVideoEdge);
    constexpr int kBeads = 40;
    // The angle starts at a quarter turn and falls by 9 degrees a bead: bead 0 is at the top (0,
    // 250), bead 10 at the right (230, 20). Neighbours are about 36 apart along the ring, so beads
    // 30 wide don't touch.
    for (int i = 0; i < kBeads; ++i) {
        // Clockwise from the top.
        const float angle = 1.5707964f - 6.2831855f * static_cast<float>(i) / kBeads;
        auto& bead = Fill(engine::CreateUiElement(w, "Bead", vcard, {230.0f * std::cos(angle), 20.0f + 230.0f * std::sin(angle)}, {30, 30})
                              .gameObject(),
                          {1, 1, 1, 0.22f});
        bead.cornerRadius(15.0f);
        // The order of this list is the order of lighting: Refresh lights the first so many
        // entries.
        ringBeads_.push_back(&bead);
    }
    Icon(w, vcard, "jetpack", {0, 110}, 130);
    // The figures given here and in the hint are only starting texts; Refresh replaces them
    // whenever a rewarded video is showing.
    countdown_ = &Caption(w, vcard, "5", 150, kWhite, {0, -30}, {360, 200});
    rewardedHint_ = &Caption(w, vcard, "Reward in 5 s", 54, kWhite, {0, -350}, {820, 100});
    // Coins and number share one parent, so Refresh can hide the whole row at once when the video
    // multiplies nothing.
    engine::GameObject& times = engine::CreateUiElement(w, "Multiplier", vcard, {0, -480}, {720, 130}).gameObject();
    Icon(w, times, "coin", {-300, 0}, 110);
    Icon(w, times, "coin", {300, 0}, 110);
    rewardedTimes_ = &Caption(w, times, "x2", 90, kGold, {0, 0}, {300, 130});
    rewardedMultiplier_ = &times;
    auto& vclose = PressButton(w, "Close", video, "", "close", {430, 830}, {130, 130}, {0.35f, 0.35f, 0.45f, 1.0f},
                               {0.18f, 0.18f, 0.26f, 1.0f});
    clicks_.push_back(vclose.onClick.Subscribe([this] {
        if (network) network->CloseAd();
    }));
    rewardedClose_ = &vclose.gameObject();
    rewarded_ = &video;

    // Banner: a strip along the bottom edge.
    engine::RectTransform& strip = engine::CreateUiElement(w, "HouseBanner", gameObject(), {0, HouseAdNetwork::kBannerHeight / 2},
                                        {0, HouseAdNetwork::kBannerHeight});
    // The strip is anchored to both bottom corners, so its width of 0 means no more and no less
    // than the parent's width. Its centre lies half its height up, which puts its lower edge on
    // the bottom of the canvas.
    strip.anchorMin({0, 0});
    strip.anchorMax({1, 0});
    auto& band = Fill(strip.gameObject(), kCardTop, true);
    band.gradient(kCardEdge);
    // Its gold rule runs along the whole top edge, however wide the window.
    engine::RectTransform& rule = engine::CreateUiElement(w, "Top", strip.gameObject(), {0, -4}, {0, 8});
    // Anchored to the top edge in the same way: a height of 8 centred 4 below it fills exactly the
    // strip's uppermost 8 units.
    rule.anchorMin({0, 1});
    rule.anchorMax({1, 1});
    Fill(rule.gameObject(), kGold);
    Medallion(w, strip.gameObject(), "jetpack", {-440, 0}, 130, kPink, kVideoBottom);
    Caption(w, strip.gameObject(), "NEW JETPACKS EVERY WEEK!", 44, kWhite, {20, 0}, {800, 120});
    engine::GameObject& btag = engine::CreateUiElement(w, "AdTag", strip.gameObject(), {470, 40}, {90, 50}).gameObject();
    Panel(btag, kGold, kOrangeDeep, kInk, 16.0f, 3.0f);
    Caption(w, btag, "AD", 30, kWhite, {0, 1}, {90, 50});
    // The button sits on the strip itself, whose fill catches the pointer, so the full width can
    // be pressed and not just the text.
    auto& bannerButton = strip.gameObject().AddComponent<engine::Button>();
    clicks_.push_back(bannerButton.onClick.Subscribe([this] {
        if (network) network->ClickBanner();
    }));
    banner_ = &strip.gameObject();
    // Hides what shouldn't show yet; without it all three layouts would stay active until the
    // first Update.
    Refresh();
}

void HouseAdPresenter::Update() {
    // The network moves on before Refresh reads it, so an ad that ends in this tick is hidden in
    // the same frame.
    if (network) network->Tick(world().time().unscaledDeltaTime());
    Refresh();
}

// Derives the whole picture from the network's present state and remembers nothing of the last
// frame, so it can be called at any time after the tree is built.
void HouseAdPresenter::Refresh() {
    using Showing = HouseAdNetwork::Showing;
    Showing showing = network ? network->showing() : Showing::Nothing;
    // Activity is set only when it differs, which spares the engine a call per object on frames
    // where nothing changes. An object that no longer exists is skipped.
    auto show = [](const engine::Ref<engine::GameObject>& object, bool on) {
        if (engine::GameObject* o = object.Get(); o && o->activeSelf() != on) o->SetActive(on);
    };
    show(interstitial_, showing == Showing::Interstitial);
    show(rewarded_, showing == Showing::Rewarded);
    // The banner gives way to a full-screen ad and comes back by itself once nothing else is
    // showing, as long as the network still wants it visible.
    show(banner_, network && network->BannerVisible() && showing == Showing::Nothing);
    // Both close buttons follow the same answer; the one whose layout is hidden stays out of sight
    // with its parent.
    show(interstitialClose_, network && network->CanClose());
    show(rewardedClose_, network && network->CanClose());
    // This state can only have come from a network that isn't null, so the pointer is used below
    // without another test.
    if (showing == Showing::Rewarded) {
        float remaining = network->RewardedRemaining();
        const float done = 1.0f - remaining / HouseAdNetwork::kRewardedLength;
        // A bead lights as soon as its share begins: with 40 beads, 0.51 done gives 20.4 and
        // lights 21. The small subtraction absorbs float error at whole numbers, so exactly half
        // done lights 20 and not 21, and the start lights none.
        const auto lit = static_cast<std::size_t>(std::ceil(done * static_cast<float>(ringBeads_.size()) - 0.001f));
        for (std::size_t i = 0; i < ringBeads_.size(); ++i) {
            if (engine::Image* bead = ringBeads_[i].Get())
                bead->color(i < lit ? kPink : engine::Color{1.0f, 1.0f, 1.0f, 0.22f});
        }
        // The multiplier the caller offered; a video that multiplies nothing (an upgrade) offers a reward.
        const int multiplier = network->rewardedMultiplier();
        // Multipliers of 1 and 0 both count as no multiplication, which changes the title, the
        // line under it and the coin row together.
        const bool multiplies = multiplier > 1;
        if (auto* title = rewardedTitle_.Get()) {
            title->text(multiplies ? "COLLECT " + std::to_string(multiplier) + "X" : std::string("FREE REWARD"));
            // The longer title keeps to one line.
            title->fontSize(multiplies ? 128 : 104);
        }
        if (auto* subtitle = rewardedSubtitle_.Get())
            subtitle->text(multiplies ? "coins with the new jetpack" : "with the new jetpack");
        // The number is left as it was when nothing is multiplied; the next line hides the row, so
        // the old text isn't seen.
        if (auto* times = rewardedTimes_.Get(); times && multiplies) times->text("x" + std::to_string(multiplier));
        show(rewardedMultiplier_, multiplies);
        // Rounding up keeps the count from reaching 0 early: 4.2 s left reads 5, and 0 appears
        // only when no time remains.
        int seconds = static_cast<int>(std::ceil(remaining));
        if (auto* text = countdown_.Get()) text->text(std::to_string(seconds));
        if (auto* hint = rewardedHint_.Get()) hint->text("Reward in " + std::to_string(seconds) + " s");
    }
}

}  // namespace Zephyrcraft
