#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/house_ad_network.hpp"
#include "services/cloud/cloud_messaging.hpp"

namespace engine {
class World;
}

namespace Zephyrcraft {

class LocalAnalyticsService;
class LocalCloudMessaging;

// How the desktop's services are started.
struct LocalServiceOptions {
    // The save file; the services keep their stores beside it (an in-memory save keeps none).
    std::filesystem::path save = ":memory:";
    AdMode adMode = AdMode::Ok;
    // Forces the messaging SDK's dependency check to answer this status.
    std::optional<DependencyStatus> messagingStatus;
};

// The desktop's ad network, analytics service and messaging SDK, installed for the game's
// components while this object lives, their notifications handed to the world's main thread.
class LocalServices {
public:
    // The stores beside the save never keep the game from starting: a damaged or foreign one is
    // set aside and a new one made, one that cannot be had at all means a run without it (each
    // with a warning).
    LocalServices(engine::World& world, const LocalServiceOptions& options);
    // Uninstalls the services and writes what the analytics service still holds.
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    HouseAdNetwork& ads() { return *ads_; }
    LocalAnalyticsService& analytics() { return *analytics_; }
    LocalCloudMessaging& messaging() { return *messaging_; }

private:
    std::shared_ptr<HouseAdNetwork> ads_;
    std::shared_ptr<LocalAnalyticsService> analytics_;
    std::shared_ptr<LocalCloudMessaging> messaging_;
};

}  // namespace Zephyrcraft
