#pragma once

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world_context.hpp"
#include "services/analytics/analytics_service.hpp"

namespace Zephyrcraft {

// Records the game's custom analytics events and opens the player's data-privacy page. One
// instance lives for the whole process; the event operations are static so any part of the game
// records an event with one call.
class AnalyticsHandler : public engine::Component {
public:
    // The live instance (the settings screen opens the privacy page through it), or null.
    static AnalyticsHandler* instance() { return instance_->Get(); }

    // The service every event goes to; null records nothing (the log lines are still written).
    static void UseService(std::shared_ptr<AnalyticsService> service);
    static AnalyticsService* Service();

    // Raised for every event recorded, service or not, with its parameters (none for a bare event):
    // the hook of tools that follow play (scripted play's report).
    static inline engine::WorldEvent<const std::string&, const std::vector<AnalyticsParameter>&> EventRecorded;

    // A bare event; writes eventName + " event Logged".
    static void CustomEvents(const std::string& eventName);
    // An event with one value named after the event itself; writes no log line.
    static void CustomEvents(const std::string& eventName, AnalyticsValue eventData);
    static void CustomEvents(const std::string& eventName, const char* eventData) {
        CustomEvents(eventName, AnalyticsValue(std::string(eventData)));
    }

    // Asks for the personal-data address; OnURLReceived opens it, OnFailure logs why not.
    void OpenDataURL();
    // Opens the address in the desktop's browser.
    void OnURLReceived(const std::string& url);
    // Writes "Failed to get data privacy page URL: " + reason as a warning.
    static void OnFailure(const std::string& reason);

protected:
    void Awake() override;

private:
    inline static engine::WorldLocal<engine::Ref<AnalyticsHandler>> instance_;
};

}  // namespace Zephyrcraft
