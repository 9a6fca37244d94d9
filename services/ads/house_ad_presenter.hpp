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
    engine::Ref<engine::Image> ring_;
    engine::Ref<engine::Text> countdown_, rewardedHint_;
    std::vector<engine::Subscription> clicks_;
};

}  // namespace Zephyrcraft
