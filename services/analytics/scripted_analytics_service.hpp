#pragma once

#include <string>
#include <vector>

#include "services/analytics/analytics_service.hpp"

namespace Zephyrcraft {

// An analytics service for tests: it keeps every event; the personal-data request is answered
// when the test says so.
class ScriptedAnalyticsService : public AnalyticsService {
public:
    struct Recorded {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    std::vector<Recorded> events;
    UrlHandler pendingUrl;
    FailureHandler pendingFailure;

    void CustomEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({name, parameters});
    }
    void RequestDataUrl(UrlHandler onUrl, FailureHandler onFailure) override {
        pendingUrl = std::move(onUrl);
        pendingFailure = std::move(onFailure);
    }
};

}  // namespace Zephyrcraft
