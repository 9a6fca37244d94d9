#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/coroutine.hpp"
#include "engine/core/object.hpp"
#include "game/screens/game_screen.hpp"

namespace engine {
class Text;
}

namespace Zephyrcraft {

class UpgradeTrack;

// The screen between runs: the best distance and the coin total, the start button, the three
// upgrades, the gear and jetpack changes and the way to the settings; the back key leads to the
// exit popup. Once in a player's life it opens the rate-us popup.
class UiMainMenu : public GameScreen {
public:
    engine::Ref<engine::Text> bestDistanceText;
    engine::Ref<engine::Text> totalCoinText;
    // Played when the shown total counts up.
    std::shared_ptr<engine::AudioClip> coinCounterClip;
    // The total the widget shows (or is counting up to).
    std::int32_t coin = 0;

    // Shows a best distance: the number in the general format followed by "m".
    void BestScore(float value);
    // The coin total changed: counts up audibly to the stored total when it rose, shows it at once
    // when it fell. The value itself is not used: the stored total is.
    void TotalCoin(std::int32_t value);

    void OnClickButtonElement(engine::Button& a_Item) override;
    void OnBackButton() override;
    void OnCompleteEntryAnimation() override;

    // Whether an upgrade click would be accepted now (at most one per 0.3 s).
    bool CanTapUpgrade() const { return canTapUpgrade; }

protected:
    void Start() override;

private:
    void CoinAddAnimation();
    void UpgradeStep(UpgradeTrack* track);
    void onCompleteUpgradeAnimation() { canTapUpgrade = true; }

    bool canTapUpgrade = true;
    engine::CoroutineHandle coinCountUp_;
};

// A float in the general number format: a whole number without decimals, else the shortest form.
std::string GeneralNumber(float value);

}  // namespace Zephyrcraft
