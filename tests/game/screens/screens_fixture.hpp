#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/ui/image.hpp"
#include "game/progression/sound_controller.hpp"
#include "game/screens/ui_exit_popup.hpp"
#include "game/screens/ui_main_menu.hpp"
#include "game/screens/ui_no_ad.hpp"
#include "game/screens/ui_personalize_ad.hpp"
#include "game/screens/ui_rate_us.hpp"
#include "game/screens/ui_settings.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/e_exit_popup.hpp"
#include "lumenfox/gui/e_no_ad_popup.hpp"
#include "lumenfox/gui/e_personalize_ad.hpp"
#include "lumenfox/gui/e_rate_us.hpp"
#include "lumenfox/gui/e_settings.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/game/support/ui_kit.hpp"
#include "tests/lumenfox/gui/gui_fixture.hpp"

namespace screentest {

inline constexpr const char* kTermsUrl = "https://zephyrcraft.example/terms";
inline constexpr const char* kPrivacyUrl = "https://zephyrcraft.example/privacy";
inline constexpr const char* kAdPrivacyUrl = "https://ads.zephyrcraft.example/privacy";
inline constexpr const char* kStoreUrl = "https://zephyrcraft.example/store/com.zephyrcraft.game";

// The game scene's screens as the scene builds them, of the interface kit's elements
// (tests/game/support/ui_kit.hpp), with every button named after its member, under a canvas
// controller; beside them the sound controller, the ad manager on a scripted network and the
// analytics handler on a scripted service. Addresses the screens open are captured instead of
// started.
class ScreensFixture : public guitest::GuiFixture {
protected:
    // Frames after a click by which a press sequence (0.1 s down, 0.1 s up) has run its action.
    static constexpr int kPressFrames = 20;

    void SetUp() override {
        engine::PlayerPrefs::Use(nullptr);
        engine::AudioListener::volume(1.0f);
        engine::Platform::SetLauncher([this](const std::vector<std::string>& argv) { launched.push_back(argv); });
        Zephyrcraft::AdManager::UseNetwork(network);
        Zephyrcraft::AnalyticsHandler::UseService(analytics);
        MakeSound();
        MakeServices();
        world().scenes().Register("Gameplay", [this](engine::World&) { BuildScreens(); });
        world().scenes().LoadSceneNow("Gameplay");
        Step();
    }

    // A sound controller with four sources and the shipped clips; it survives scene loads.
    Zephyrcraft::SoundController& MakeSound() {
        sound = &uikit::Sound(world(), [](Zephyrcraft::SoundController& made, engine::AudioSystem& audio) {
            made.defaultBGClip = audio.LoadClip("music_loop");
            made.buttonSound = {audio.LoadClip("click_0"), audio.LoadClip("click_1")};
            made.tapClip = audio.LoadClip("tap");
        });
        return *sound;
    }

    // The scene's screens: the main menu, the settings screen and the four popups.
    void BuildScreens() {
        using namespace Lumenfox::GUI::Assembly::Gameplay;
        engine::GameObject& ui = uikit::Root(world());
        ui.SetActive(false);  // the screens wake with their scene data set, as in a scene

        menu = &uikit::AnimatedScreen<Zephyrcraft::UiMainMenu>(world(), "MainMenu", ui);
        settings = &uikit::AnimatedScreen<Zephyrcraft::UiSettings>(world(), "Settings", ui);
        WithButtons(*settings, kESettingsMembers);
        settings->soundOnOffImage = &StatePicture("SoundState", *settings);
        settings->vibrationOnOffImage = &StatePicture("VibrationState", *settings);
        settings->onOffSprites = {"switch_on", "switch_off"};
        settings->termsOfServiceUrl = kTermsUrl;
        settings->privacyPolicyUrl = kPrivacyUrl;
        consent = &uikit::AnimatedScreen<Zephyrcraft::UiPersonalizeAd>(world(), "PersonalizeAd", ui);
        WithButtons(*consent, kEPersonalizeAdMembers);
        consent->adNetworkPrivacyUrl = kAdPrivacyUrl;
        rateUs = &uikit::AnimatedScreen<Zephyrcraft::UiRateUs>(world(), "RateUs", ui);
        WithButtons(*rateUs, kERateUsMembers);
        rateUs->storeUrl = kStoreUrl;
        exitPopup = &uikit::AnimatedScreen<Zephyrcraft::UiExitPopup>(world(), "ExitPopup", ui);
        WithButtons(*exitPopup, kEExitPopupMembers);
        noAd = &uikit::AnimatedScreen<Zephyrcraft::UINoAd>(world(), "NoAdPopup", ui);
        WithButtons(*noAd, kENoAdPopupMembers);

        ui.SetActive(true);
        controller = &uikit::Controller(ui);
    }

    // Opens a screen as the game does and lets it settle.
    void Open(std::string_view name) {
        controller->LoadScreen(name, true);
        Step();
    }
    bool IsOpen(const Lumenfox::CanvasView& view) const {
        for (Lumenfox::CanvasView* open : controller->ActiveCanvas())
            if (open == &view) return true;
        return false;
    }
    // The names of the open screens, in the order they were opened.
    std::vector<std::string> OpenScreens() const {
        std::vector<std::string> names;
        for (Lumenfox::CanvasView* open : controller->ActiveCanvas()) names.push_back(open->gameObject().Name());
        return names;
    }

    // The screen point at the centre of a screen's named button.
    static engine::Vector2 Centre(const Lumenfox::CanvasView& screen, std::string_view button) {
        for (engine::GameObject* child : screen.gameObject().children()) {
            if (child->Name() != button) continue;
            if (auto centre = engine::ScreenCentreOf(child->transform())) return *centre;
        }
        ADD_FAILURE() << "no button " << button << " on " << screen.gameObject().Name();
        return {-1.0f, -1.0f};
    }
    // Clicks the named button of a screen and waits out a press sequence.
    void Press(const Lumenfox::CanvasView& screen, std::string_view button) {
        ForgetButtonSound();
        Click(Centre(screen, button));
        Step(kPressFrames);
    }
    void Back() {
        ForgetButtonSound();
        PressKey(engine::KeyCode::Escape);
        Step();
    }

    // The clip the button source was last given: the last button sound played since
    // ForgetButtonSound (every play sets the clip, a silenced one does not).
    std::shared_ptr<engine::AudioClip> ButtonClip() const {
        engine::AudioSource* source = sound->asForButtons.Get();
        return source ? source->clip() : nullptr;
    }
    void ForgetButtonSound() {
        if (engine::AudioSource* source = sound->asForButtons.Get()) {
            source->Stop();
            source->clip(nullptr);
        }
    }
    // The addresses opened, in order.
    std::vector<std::string> Opened() const {
        std::vector<std::string> urls;
        for (const auto& argv : launched) urls.push_back(argv.size() == 2 && argv[0] == "xdg-open" ? argv[1] : "?");
        return urls;
    }

    std::shared_ptr<Zephyrcraft::ScriptedAdNetwork> network = std::make_shared<Zephyrcraft::ScriptedAdNetwork>();
    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
    std::vector<std::vector<std::string>> launched;

    Zephyrcraft::SoundController* sound = nullptr;
    Lumenfox::GUI::CanvasController* controller = nullptr;
    Zephyrcraft::UiMainMenu* menu = nullptr;
    Zephyrcraft::UiSettings* settings = nullptr;
    Zephyrcraft::UiPersonalizeAd* consent = nullptr;
    Zephyrcraft::UiRateUs* rateUs = nullptr;
    Zephyrcraft::UiExitPopup* exitPopup = nullptr;
    Zephyrcraft::UINoAd* noAd = nullptr;

private:
    // The ad manager and the analytics handler, which survive scene loads.
    void MakeServices() {
        uikit::AdManager(world());
        world().CreateGameObject("AnalyticsHandler").AddComponent<Zephyrcraft::AnalyticsHandler>();
    }

    // A switch's picture, which lets clicks through to the buttons.
    engine::Image& StatePicture(const std::string& name, Lumenfox::CanvasView& screen) {
        return uikit::Label<engine::Image>(world(), name, screen.gameObject());
    }

    // A full-screen backdrop that keeps clicks from the screens behind, an "Entry" tween (a move to
    // x = 10 over a second, left paused), then one button per member, a row apart from the top.
    template <class Members>
    void WithButtons(Lumenfox::CanvasView& screen, const Members& members) {
        uikit::Panel(world(), "Backdrop", screen.gameObject()).AddComponent<engine::Image>();
        engine::GameObject& glow = world().CreateGameObject("Glow", &screen.gameObject());
        auto& entry = glow.AddComponent<Lumenfox::Tweening::CTweenAnimation>();
        entry.Target = &glow.transform();
        entry.AnimationType = Lumenfox::Tweening::CTweenAnimation::EAnimationType::LocalMove;
        entry.EndValueVectorThree = {10.0f, 0.0f, 0.0f};
        entry.EaseType = engine::Ease::Linear;
        entry.Id = "Entry";
        entry.IsValid = true;
        float y = 700.0f;
        for (auto member : members) {
            uikit::Button(world(), std::string(ToString(member)), screen.gameObject(), {0.0f, y});
            y -= 200.0f;
        }
    }
};

}  // namespace screentest
