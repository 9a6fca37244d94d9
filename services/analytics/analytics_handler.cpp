/*
 * Sends named events both to the analytics service registered in the current world context and to
 * the listeners of EventRecorded. Either side may be absent without stopping the other. A
 * component instance is needed only for the privacy page, whose address the service returns
 * through callbacks.
 */
#include "services/analytics/analytics_handler.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_context.hpp"

namespace Zephyrcraft {

void AnalyticsHandler::UseService(std::shared_ptr<AnalyticsService> service) {
    engine::WorldContext::Current().services.Provide(std::move(service));
}

AnalyticsService* AnalyticsHandler::Service() { return engine::WorldContext::Current().services.Find<AnalyticsService>(); }

void AnalyticsHandler::CustomEvents(const std::string& eventName) {
    if (AnalyticsService* service = Service()) service->CustomEvent(eventName, {});
    if (EventRecorded.HandlerCount() > 0) EventRecorded.Invoke(eventName, {});
    engine::Debug::Log(eventName + " event Logged");
}

void AnalyticsHandler::CustomEvents(const std::string& eventName, AnalyticsValue eventData) {
    const std::vector<AnalyticsParameter> parameters{{eventName, std::move(eventData)}};
    // The service is looked up for each event, so replacing it takes effect from the next one.
    if (AnalyticsService* service = Service()) service->CustomEvent(eventName, parameters);
    if (EventRecorded.HandlerCount() > 0) EventRecorded.Invoke(eventName, parameters);
}

void AnalyticsHandler::Awake() {
    // The first instance stays; a later duplicate destroys its own object and leaves instance_
    // untouched.
    if (AnalyticsHandler* live = instance_->Get(); live && live != this) {
        world().Destroy(gameObject());
        return;
    }
    *instance_ = this;
    world().DontDestroyOnLoad(gameObject());
}

void AnalyticsHandler::OpenDataURL() {
    AnalyticsService* service = Service();
    if (!service) {
        OnFailure("no analytics service is running");
        return;
    }
    // The answer may come after this component is gone, so the callback holds a reference it can
    // test instead of this.
    engine::Ref<AnalyticsHandler> self = this;
    service->RequestDataUrl(
        [self](const std::string& url) {
            if (AnalyticsHandler* handler = self.Get()) handler->OnURLReceived(url);
        },
        [](const std::string& reason) { OnFailure(reason); });
}

void AnalyticsHandler::OnURLReceived(const std::string& url) { engine::Platform::OpenURL(url); }

void AnalyticsHandler::OnFailure(const std::string& reason) {
    engine::Debug::LogWarning("Failed to get data privacy page URL: " + reason);
}

}  // namespace Zephyrcraft
