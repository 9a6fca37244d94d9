/*
 * Drives an upgrade button from the save: a refresh reads the level, computes the price and picks
 * the button's mode, and a purchase raises the level, applies the effect, pays and refreshes
 * again. Derived tracks supply the keys, prices and effect through Terms and ApplyEffect. The
 * video flag links the two paths: the refresh sets it, the next purchase reads it to skip payment,
 * and the next refresh reads it before offering another video. Two helpers place the launch target
 * from its saved z.
 */
#include "game/progression/upgrade_track.hpp"

#include "engine/core/math.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/coin_controller.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/analytics/analytics_handler.hpp"

namespace Zephyrcraft {

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    // An unset reference is skipped, so a track may lack some of its widgets.
    if (engine::GameObject* o = object.Get()) o->SetActive(visible);
}
void Write(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text(value);
}
}  // namespace

// Button and overlay are set as opposites, so the greying shows exactly when a tap does nothing.
void UpgradeTrack::SetInteractable(bool value) {
    if (engine::Button* b = button_.Get()) b->interactable(value);
    Show(buttonOverlayImage, !value);
}

void UpgradeTrack::CheckAndSetAll() {
    const TrackTerms terms = Terms();
    // Fetched before any mode is chosen, because SetInteractable works through it.
    button_ = GetComponent<engine::Button>();
    // The save overrides the level in memory, so ApplyEffect must have stored a new level before
    // this runs.
    update = engine::PlayerPrefs::GetInt(terms.levelKey, 0);
    if (static_cast<float>(update) != Constant::MAX_NUMBER_OF_UPGRADE) {
        Write(updateCounterText, std::to_string(update) + "/" +
                                     std::to_string(static_cast<int>(Constant::MAX_NUMBER_OF_UPGRADE)));
        // With a base of 100 and a step of 50, level 3 shows 250.
        updateCoinValue = terms.basePrice + update * terms.priceStep;
        Write(updateCoinValueText, std::to_string(updateCoinValue));
        if (engine::PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0) < updateCoinValue) {
            if (GameManager* manager = GameManager::Instance(); manager && manager->probablityCalculation.Get())
                manager->probablityCalculation.Get()->PercentageCalculationForUpgradeByVideo();
            AdManager* ads = AdManager::Instance();
            // The flag still holds the previous refresh's answer here: an unaffordable refresh
            // right after a video offer locks the button, and the one after that may offer a video
            // again.
            if (Constant::UPGRADE_BY_VIDEO &&
                engine::Platform::InternetReachability() != engine::NetworkReachability::NotReachable &&
                !isUpdateByVideo && ads && ads->IsRewardedVideoAvailable()) {
                isUpdateByVideo = true;
                Show(updateByCoin, false);
                Show(updateByVideo, true);
                SetInteractable(true);
            } else {
                isUpdateByVideo = false;
                Show(updateByCoin, true);
                Show(updateByVideo, false);
                SetInteractable(false);
            }
        } else {
            // Clearing the flag makes the next purchase cost coins and lets a later unaffordable
            // refresh offer a video.
            isUpdateByVideo = false;
            Show(updateByCoin, true);
            Show(updateByVideo, false);
            SetInteractable(true);
        }
    } else {
        SetInteractable(false);
        Show(updateCompleteIcon, true);
        Show(updateByVideo, false);
        Show(updateByCoin, false);
        Write(updateCounterText, "MAX!!");
    }
    // With the every-third rule, levels 0, 3 and 6 send the event and 4 and 5 do not; without it
    // each refresh sends one.
    if (!terms.eventEveryThirdLevel || update % 3 == 0) AnalyticsHandler::CustomEvents(terms.analyticsEvent);
}

void UpgradeTrack::Upgrade() {
    if (engine::ParticleSystem* stars = starParticle.Get()) stars->Play();
    if (auto* tap = buttonTapAnimation.Get()) tap->DORestartById("ButtonTap");
    // The level, its effects and the price are saved together: a kill in between never leaves
    // the upgrade free.
    engine::PlayerPrefs::Batch upgrade;
    const TrackTerms terms = Terms();
    // Priced before the level rises: with base 100 and step 50, buying from level 4 costs 300, not
    // 350.
    updateCoinValue = terms.basePrice + update * terms.priceStep;
    update = engine::SaturatingAdd(update, 1);
    ApplyEffect();
    // Reported before the refresh, which overwrites both the price and the video flag.
    PlayJournal::Upgraded.Invoke({terms.track, update, updateCoinValue, isUpdateByVideo});
    if (!isUpdateByVideo) {
        if (GameManager* manager = GameManager::Instance(); manager && manager->coinController.Get())
            manager->coinController.Get()->UpdateCoin(-updateCoinValue);
    }
    // Comes after the payment, so the new mode is judged by what is left.
    CheckAndSetAll();
}

// Steps from the saved z, not the object's: a saved 160 gives 240. The result is not saved here,
// only returned. Without a target nothing moves and the saved z comes back, or 0.
float UpgradeTrack::MoveTargetForward() {
    GameManager* manager = GameManager::Instance();
    PlayerController* player = manager ? manager->playerController.Get() : nullptr;
    engine::Transform* target = player ? player->targetObjectTF.Get() : nullptr;
    if (!target) return engine::PlayerPrefs::GetFloat(Constant::TARGET_Z_VALUE, 0.0f);
    engine::Vector3 at = target->position();
    at.z = engine::PlayerPrefs::GetFloat(Constant::TARGET_Z_VALUE, at.z) +
           Constant::TARGATE_POSITION_UPDATE_VALUE_FOR_ANGLE_AND_JETPACK_UPDATE;
    target->position(at);
    return at.z;
}

// Only z changes; x and y stay as the scene placed them.
void UpgradeTrack::PlaceTargetFromSave() {
    GameManager* manager = GameManager::Instance();
    PlayerController* player = manager ? manager->playerController.Get() : nullptr;
    engine::Transform* target = player ? player->targetObjectTF.Get() : nullptr;
    if (!target) return;
    engine::Vector3 at = target->position();
    at.z = engine::PlayerPrefs::GetFloat(Constant::TARGET_Z_VALUE, at.z);
    target->position(at);
}

}  // namespace Zephyrcraft
