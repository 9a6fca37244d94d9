#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "game/player/run_hud.hpp"
#include "game/screens/game_screen.hpp"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Zephyrcraft {

// The screen shown during a run: the distance, the launch rating, the jetpack's fuel gauge with
// its marker, the full-screen tap area with the launch timing arrow, the world-complete banner and
// the "Tap" prompt. A passive display: the player controller writes its properties.
class UiHud : public GameScreen, public RunHud {
public:
    // The marker's travel with the fuel: y = v * kFuelTravel + kFuelEmptyY (-515 empty, 140 full).
    static constexpr float kFuelTravel = 655.0f;
    static constexpr float kFuelEmptyY = -515.0f;

    engine::Ref<engine::Text> launchTypeText;
    engine::Ref<engine::Text> scoreText;
    // The banner shown once per run; carries a tween component with the tween "Play".
    engine::Ref<engine::GameObject> completeWorldText;
    // The "Tap" prompt; carries CountDownTextAnimation.
    engine::Ref<engine::GameObject> countDownText;
    engine::Ref<engine::Image> jetpackFillbar;
    engine::Ref<engine::RectTransform> topImage;
    engine::Ref<engine::GameObject> jetpack;
    engine::Ref<engine::GameObject> tapDetection;
    bool isShownCompleteWorldText = false;

    // The distance: the number in the general format followed by "m".
    void Score(float value) override;
    // The rating in its colour; the empty text clears it and keeps the colour.
    void LaunchType(const std::string& value) override;
    void CanUseJetpack(bool value) override;
    // The gauge's fill (the image keeps it in 0..1) and the marker on its top edge, placed by the
    // unlimited value and shown while the fill is not 0.
    void FillFuelBar(float value) override;
    // Shows (and so replays) or hides the "Tap" prompt.
    void StartCountDown(bool value);
    void TapDetaction(bool value) override;
    // Whether the banner was shown in this run.
    bool CompleteWorldText() const { return isShownCompleteWorldText; }
    // Shows the banner once per run and restarts its "Play" tween; nothing while it is shown,
    // after it was shown in this run, or without a banner.
    void CompleteWorldText(bool value) override;

    // Shows the tap area and lets the banner show again in the new run.
    void OnCompleteEntryAnimation() override;
};

}  // namespace Zephyrcraft
