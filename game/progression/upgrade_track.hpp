#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Button;
class GameObject;
class ParticleSystem;
class Text;
}  // namespace engine
namespace Lumenfox::Tweening {
class CTweenAnimation;
}

namespace Zephyrcraft {

// One upgrade track of the main menu: a level from 0 to 250 bought one at a time, a price that
// grows by a step per level, and an effect kept in the save. The three tracks (launch angle,
// jetpack fuel, bonus per metre) differ only in their keys, prices and effect; each names them in
// its TrackTerms and applies its effect in ApplyEffect.
//
// The track sits on its own button's object. Every refresh recomputes the button's mode from
// scratch: coins (affordable), locked (unaffordable, greyed), video (unaffordable, offered for a
// rewarded video; never two refreshes in a row) or complete (level 250).
class UpgradeTrack : public engine::Component {
public:
    // Scene data: the widgets the refresh fills.
    engine::Ref<engine::Text> updateCounterText;
    engine::Ref<engine::Text> updateCoinValueText;
    engine::Ref<engine::GameObject> updateByVideo;
    engine::Ref<engine::GameObject> updateByCoin;
    engine::Ref<engine::GameObject> updateCompleteIcon;
    engine::Ref<engine::GameObject> buttonOverlayImage;
    engine::Ref<engine::ParticleSystem> starParticle;
    engine::Ref<Lumenfox::Tweening::CTweenAnimation> buttonTapAnimation;

    // Refresh: price, badges, interactability and texts, then the track's analytics event.
    void CheckAndSetAll();
    // True while the next upgrade is offered for a rewarded video.
    bool UpdateByVideo() const { return isUpdateByVideo; }
    // The level (upgrades bought) and the price last computed.
    std::int32_t Level() const { return update; }
    std::int32_t Price() const { return updateCoinValue; }
    // Buys one level: the effect, the save, the payment (none for a video) and a refresh. Each
    // track's own upgrade operation is this.
    void Upgrade();

protected:
    struct TrackTerms {
        std::string levelKey;
        std::int32_t basePrice = 0;
        std::int32_t priceStep = 0;
        std::string analyticsEvent;
        // Whether the event goes only at levels that are multiples of 3.
        bool eventEveryThirdLevel = false;
        // The track's name in the play journal: "ramp", "boost" or "bonus".
        std::string track;
    };
    // The track's keys and prices (the price step is tuned, so it is read when asked).
    virtual TrackTerms Terms() const = 0;
    // Adds one step to the effect and stores it with the level.
    virtual void ApplyEffect() = 0;

    // Moves the launch target 80 further along z and returns its new z.
    float MoveTargetForward();
    // Before the first frame: the launch target's z from the save (its own z when none is saved).
    void PlaceTargetFromSave();

    std::int32_t update = 0;
    std::int32_t updateCoinValue = 0;
    bool isUpdateByVideo = false;

private:
    void SetInteractable(bool value);
    engine::Ref<engine::Button> button_;
};

}  // namespace Zephyrcraft
