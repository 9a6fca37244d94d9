#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "services/ads/house_ad_network.hpp"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Zephyrcraft {

// Draws the house ad network's ads over the game on a canvas of its own, in front of every
// screen: the full-screen interstitial and rewarded video, and the banner strip at the bottom.
// Each frame it advances the network by the frame's real time (ads ignore the game's time scale).
class HouseAdPresenter : public engine::Component {
public:
    std::shared_ptr<HouseAdNetwork> network;

protected:
    void Awake() override;
    void Update() override;

private:
    void Build();
    void Refresh();

    engine::Ref<engine::GameObject> interstitial_, rewarded_, banner_;
    engine::Ref<engine::GameObject> interstitialClose_, rewardedClose_;
    // The beads of the rewarded video's progress ring, clockwise from the top.
    std::vector<engine::Ref<engine::Image>> ringBeads_;
    engine::Ref<engine::Text> countdown_, rewardedHint_;
    // The rewarded video's offer: its title, the line under it and the coins' multiplier row.
    engine::Ref<engine::Text> rewardedTitle_, rewardedSubtitle_, rewardedTimes_;
    engine::Ref<engine::GameObject> rewardedMultiplier_;
    std::vector<engine::Subscription> clicks_;
};

}  // namespace Zephyrcraft
