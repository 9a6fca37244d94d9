/*
 * Starts the desktop's analytics, messaging and ads in the constructor, then publishes them
 * through three static handlers, which the destructor empties again. Analytics and messaging share
 * one poster taken from the world's main-thread queue.
 */
#include "services/local_services.hpp"

#include "engine/core/main_thread_queue.hpp"
#include "engine/core/world.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/local_analytics_service.hpp"
#include "services/cloud/cloud_handler.hpp"
#include "services/cloud/local_cloud_messaging.hpp"
#include "services/store/side_store.hpp"

namespace Zephyrcraft {

LocalServices::LocalServices(engine::World& world, const LocalServiceOptions& options) {
    auto post = world.Extension<engine::MainThreadQueue>().Poster();
    analytics_ = std::make_shared<LocalAnalyticsService>(BesideSave(options.save, "analytics"), post);
    LocalCloudMessaging::Options messagingOptions;
    messagingOptions.forcedStatus = options.messagingStatus;
    messaging_ = std::make_shared<LocalCloudMessaging>(BesideSave(options.save, "messaging"), post, messagingOptions);
    ads_ = std::make_shared<HouseAdNetwork>(options.adMode);
    // Attached to the world before it is installed, so nobody reaches it unattached through
    // AdManager.
    ads_->Attach(world);
    AdManager::UseNetwork(ads_);
    AnalyticsHandler::UseService(analytics_);
    CloudHandler::UseMessaging(messaging_);
}

LocalServices::~LocalServices() {
    // The body runs before the members are destroyed, so the handlers let go while this object
    // still holds the services.
    AdManager::UseNetwork(nullptr);
    AnalyticsHandler::UseService(nullptr);
    CloudHandler::UseMessaging(nullptr);
}

}  // namespace Zephyrcraft
