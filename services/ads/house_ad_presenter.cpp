/*
 * Draws the house ads and drives the network that decides what is shown. Build creates the
 * interstitial, the rewarded video and the banner once, as children of the presenter's own object,
 * and keeps references to the parts that change. Each Update first ticks the network and then lets
 * Refresh copy its state onto those parts. Clicks go the other way, to the network, and show their
 * effect at a later Refresh, so the presenter keeps no ad state of its own.
 */
#include "services/ads/house_ad_presenter.hpp"

#include <cmath>
#include <string>

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace Zephyrcraft {

namespace {

using engine::Color;
using engine::Vector2;

// The house ads' own look: a deep night-blue backdrop, the game's warm orange and gold.
constexpr Color kBackdrop{0.07f, 0.09f, 0.22f, 0.94f};
constexpr Color kCard{0.16f, 0.45f, 0.86f, 1.0f};
constexpr Color kCardEdge{0.09f, 0.27f, 0.58f, 1.0f};
constexpr Color kOrange{1.0f, 0.55f, 0.12f, 1.0f};
constexpr Color kGold{1.0f, 0.80f, 0.18f, 1.0f};
constexpr Color kPink{1.0f, 0.38f, 0.62f, 1.0f};
constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kInk{0.08f, 0.10f, 0.2f, 1.0f};

// Every element is made here with its own RectTransform, whose anchors stay at their defaults
// unless the caller changes them, as Stretch and the banner do.
engine::RectTransform& Rect(engine::World& world, const std::string& name, engine::GameObject& parent, Vector2 position,
                            Vector2 size) {
    engine::GameObject& object = world.CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(object.transform());
    rect.sizeDelta(size);
    rect.anchoredPosition(position);
    return rect;
}

// With anchors at opposite corners and a zero sizeDelta, the rectangle takes its parent's size and
// follows it when the screen changes.
engine::RectTransform& Stretch(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::RectTransform& rect = Rect(world, name, parent, {0, 0}, {0, 0});
    rect.anchorMin({0, 0});
    rect.anchorMax({1, 1});
    return rect;
}

// Decoration leaves catchesPointer off so that it cannot take a click meant for a button. The
// backdrops and the banner strip turn it on, which also keeps clicks from reaching what lies
// behind them.
engine::Image& Fill(engine::GameObject& object, Color color, bool catchesPointer = false) {
    auto& image = object.AddComponent<engine::Image>();
    image.color(color);
    image.raycastTarget(catchesPointer);
    return image;
}

engine::Text& Caption(engine::World& world, engine::GameObject& parent, const std::string& text, int size, Color color,
                      Vector2 position = {0, 0}, Vector2 box = {980, 160}) {
    engine::GameObject& object = Rect(world, "Text", parent, position, box).gameObject();
    auto& label = object.AddComponent<engine::Text>();
    label.text(text);
    label.fontSize(size);
    label.bold(true);
    label.alignment(engine::TextAnchor::MiddleCenter);
    label.color(color);
    label.raycastTarget(false);
    return label;
}

// A panel with a darker edge and a drop shadow under it.
engine::GameObject& Card(engine::World& world, const std::string& name, engine::GameObject& parent, Vector2 position,
                         Vector2 size, Color face, Color edge) {
    // Made before the panel so that it lies beneath it, 18 units lower.
    Fill(Rect(world, name + "Shadow", parent, position + Vector2{0, -18}, size).gameObject(), kShade);
    engine::GameObject& border = Rect(world, name, parent, position, size).gameObject();
    Fill(border, edge);
    // The face is smaller than the border and raised by 6, which leaves a thicker lower edge. For
    // a 900 x 1300 card it is 880 x 1274, so 10 units of edge show at each side, 7 at the top and
    // 19 at the bottom.
    engine::GameObject& inner = Rect(world, "Face", border, {0, 6}, size - Vector2{20, 26}).gameObject();
    Fill(inner, face);
    // Returns the border, not the face, so what callers add becomes a later sibling of the face
    // and lies on top of it.
    return border;
}

engine::Button& PressButton(engine::World& world, const std::string& name, engine::GameObject& parent,
                            const std::string& caption, Vector2 position, Vector2 size, Color face) {
    // Scaling by 0.7 darkens the face colour for the edge but scales alpha too; the added 0.3
    // brings an opaque face back to 1.
    engine::GameObject& object = Card(world, name, parent, position, size, face, face * 0.7f + Color{0, 0, 0, 0.3f});
    // Card leaves its images deaf to the pointer. The border shares its object with the Button, so
    // it is the one that has to catch clicks.
    object.GetComponent<engine::Image>()->raycastTarget(true);
    auto& button = object.AddComponent<engine::Button>();
    // The font follows the button's height: 170 gives 71 and 130 gives 54, the fraction being cut
    // off.
    Caption(world, object, caption, static_cast<int>(size.y * 0.42f), kWhite, {0, 4}, size);
    return button;
}

// A picture of a gear: a gold wheel with teeth, built from plain shapes so the ad needs no file.
void GearArt(engine::World& world, engine::GameObject& parent, Vector2 at, float size) {
    engine::GameObject& art = Rect(world, "Gear", parent, at, {size, size}).gameObject();
    // Each bar is as long as the gear and crosses its centre, so four bars at 0, 45, 90 and 135
    // degrees make eight teeth. At size 420 the wheel is 327.6 across, and each bar sticks out by
    // about 46 at either end.
    for (int i = 0; i < 4; ++i) {
        auto& tooth = Rect(world, "Tooth", art, {0, 0}, {size * 0.22f, size}).gameObject();
        Fill(tooth, kGold * 0.85f + Color{0, 0, 0, 0.15f});
        static_cast<engine::RectTransform&>(tooth.transform()).localEulerAngles({0, 0, 45.0f * static_cast<float>(i)});
    }
    auto& wheel = Fill(Rect(world, "Wheel", art, {0, 0}, {size * 0.78f, size * 0.78f}).gameObject(), kGold);
    wheel.type(engine::ImageType::Filled);
    wheel.fillMethod(engine::FillMethod::Radial360);
    auto& hub = Fill(Rect(world, "Hub", art, {0, 0}, {size * 0.3f, size * 0.3f}).gameObject(), kCardEdge);
    hub.type(engine::ImageType::Filled);
    hub.fillMethod(engine::FillMethod::Radial360);
}

}  // namespace

void HouseAdPresenter::Awake() { Build(); }

// Runs once, from Awake. Everything is created active, so the Refresh at the end is needed to hide
// the ads before the first Update.
void HouseAdPresenter::Build() {
    engine::World& w = world();
    auto& canvas = gameObject().AddComponent<engine::Canvas>();
    canvas.overrideSorting(true);
    canvas.sortingOrder(30000);  // in front of every screen of the game

    // Interstitial: a full-screen card for the gear collection, with a close button after 3 s.
    engine::GameObject& inter = Stretch(w, "HouseInterstitial", gameObject()).gameObject();
    // Catches the pointer over the whole screen, so the game underneath gets no clicks while the
    // ad is up.
    Fill(inter, kBackdrop, true);
    engine::GameObject& card = Card(w, "Card", inter, {0, 60}, {900, 1300}, kCard, kCardEdge);
    Caption(w, card, "AD", 40, kGold, {-370, 590}, {120, 60});
    Caption(w, card, "THE GOLDEN GEAR", 80, kWhite, {0, 470});
    Caption(w, card, "AWAITS YOU!", 84, kGold, {0, 370});
    GearArt(w, card, {0, 60}, 420);
    Caption(w, card, "Fly past the milestones to collect all 18 gears", 44, kWhite, {0, -240}, {820, 140});
    auto& play = PressButton(w, "PlayNow", card, "PLAY NOW", {0, -460}, {620, 170}, kOrange);
    // The handlers look at network when the click comes, not when they are made, so it may be
    // assigned after Build and a null one is simply ignored.
    clicks_.push_back(play.onClick.Subscribe([this] {
        if (network) network->ClickAd();
    }));
    // Placed on the full-screen parent, above the card: the card's top is at 710 and the button
    // spans 755 to 885.
    auto& close = PressButton(w, "Close", inter, "X", {430, 820}, {130, 130}, kInk);
    clicks_.push_back(close.onClick.Subscribe([this] {
        if (network) network->CloseAd();
    }));
    interstitialClose_ = &close.gameObject();
    interstitial_ = &inter;

    // Rewarded video: a countdown in a progress ring, the reward named above it.
    engine::GameObject& video = Stretch(w, "HouseRewarded", gameObject()).gameObject();
    Fill(video, kBackdrop, true);
    engine::GameObject& vcard = Card(w, "Card", video, {0, 60}, {900, 1300}, {0.55f, 0.22f, 0.62f, 1.0f},
                                     {0.34f, 0.11f, 0.42f, 1.0f});
    Caption(w, vcard, "COLLECT 5X", 120, kGold, {0, 470});
    Caption(w, vcard, "coins with the new jetpack", 52, kWhite, {0, 350});
    // Track, ring and hole share one centre and are stacked in the order they are made. The
    // 360-wide hole covers the middle of the 460-wide ring and leaves a band 50 units thick.
    auto& track = Fill(Rect(w, "RingTrack", vcard, {0, 20}, {460, 460}).gameObject(), {1, 1, 1, 0.18f});
    track.type(engine::ImageType::Filled);
    track.fillMethod(engine::FillMethod::Radial360);
    auto& ring = Fill(Rect(w, "Ring", vcard, {0, 20}, {460, 460}).gameObject(), kPink);
    ring.type(engine::ImageType::Filled);
    ring.fillMethod(engine::FillMethod::Radial360);
    ring.fillAmount(0.0f);
    ring_ = &ring;
    auto& hole = Fill(Rect(w, "RingHole", vcard, {0, 20}, {360, 360}).gameObject(), {0.45f, 0.16f, 0.52f, 1.0f});
    hole.type(engine::ImageType::Filled);
    hole.fillMethod(engine::FillMethod::Radial360);
    // The countdown and hint texts are starting values; Refresh overwrites both whenever a video
    // is showing.
    countdown_ = &Caption(w, vcard, "5", 170, kWhite, {0, 20}, {360, 240});
    rewardedHint_ = &Caption(w, vcard, "Reward in 5 s", 48, kWhite, {0, -330}, {820, 100});
    auto& vclose = PressButton(w, "Close", video, "X", {430, 820}, {130, 130}, kInk);
    clicks_.push_back(vclose.onClick.Subscribe([this] {
        if (network) network->CloseAd();
    }));
    rewardedClose_ = &vclose.gameObject();
    rewarded_ = &video;

    // Banner: a strip along the bottom edge.
    engine::RectTransform& strip = Rect(w, "HouseBanner", gameObject(), {0, HouseAdNetwork::kBannerHeight / 2},
                                        {0, HouseAdNetwork::kBannerHeight});
    strip.anchorMin({0, 0});
    strip.anchorMax({1, 0});
    Fill(strip.gameObject(), kCardEdge, true);
    // An 8-unit line centred at 81 covers 77 to 85, just inside the strip's upper edge.
    Fill(Rect(w, "Top", strip.gameObject(), {0, HouseAdNetwork::kBannerHeight / 2 - 4}, {1080, 8}).gameObject(), kGold);
    Caption(w, strip.gameObject(), "NEW JETPACKS EVERY WEEK!", 54, kWhite, {60, 0}, {860, 120});
    Caption(w, strip.gameObject(), "AD", 36, kGold, {-470, 30}, {90, 50});
    auto& bannerButton = strip.gameObject().AddComponent<engine::Button>();
    clicks_.push_back(bannerButton.onClick.Subscribe([this] {
        if (network) network->ClickBanner();
    }));
    banner_ = &strip.gameObject();
    Refresh();
}

void HouseAdPresenter::Update() {
    // Unscaled time keeps ads running when the game's time scale is 0. Ticking before Refresh lets
    // an ad that starts or ends in this frame, even from a notification handler, appear or vanish
    // in the same frame.
    if (network) network->Tick(world().time().unscaledDeltaTime());
    Refresh();
}

// Switches only child objects. The presenter's own object must stay active, or Update would stop
// and the network would no longer advance.
void HouseAdPresenter::Refresh() {
    using Showing = HouseAdNetwork::Showing;
    Showing showing = network ? network->showing() : Showing::Nothing;
    // SetActive is called only on a change, since this runs every frame, and a reference whose
    // object is gone is skipped.
    auto show = [](const engine::Ref<engine::GameObject>& object, bool on) {
        if (engine::GameObject* o = object.Get(); o && o->activeSelf() != on) o->SetActive(on);
    };
    show(interstitial_, showing == Showing::Interstitial);
    show(rewarded_, showing == Showing::Rewarded);
    // Hidden under a full-screen ad, matching the condition ClickBanner checks.
    show(banner_, network && network->BannerVisible() && showing == Showing::Nothing);
    // Both close buttons follow the same CanClose; the one belonging to the other ad stays out of
    // sight because its parent is inactive.
    show(interstitialClose_, network && network->CanClose());
    show(rewardedClose_, network && network->CanClose());
    if (showing == Showing::Rewarded) {
        // The network cannot be null here, as showing would then be Nothing. At 3.2 s into the
        // video 1.8 s remain, so the ring is filled to 0.64.
        float remaining = network->RewardedRemaining();
        if (auto* ring = ring_.Get()) ring->fillAmount(1.0f - remaining / HouseAdNetwork::kRewardedLength);
        // Rounding up shows 2 for those 1.8 s. Tick ends the video once it reaches 5 s, so the
        // count goes from 5 to 1 and 0 is not shown.
        int seconds = static_cast<int>(std::ceil(remaining));
        if (auto* text = countdown_.Get()) text->text(std::to_string(seconds));
        if (auto* hint = rewardedHint_.Get()) hint->text("Reward in " + std::to_string(seconds) + " s");
    }
}

}  // namespace Zephyrcraft
