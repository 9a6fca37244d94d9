#pragma once

#include <vector>

#include "services/cloud/cloud_messaging.hpp"

namespace Zephyrcraft {

// A messaging SDK for tests: checks wait until the test completes them with a status; the test
// raises the notifications itself.
class ScriptedCloudMessaging : public CloudMessaging {
public:
    std::vector<CheckDone> pendingChecks;

    void CheckAndFixDependenciesAsync(CheckDone done) override { pendingChecks.push_back(std::move(done)); }

    // Completes the oldest pending check.
    void CompleteCheck(DependencyStatus status) {
        if (pendingChecks.empty()) return;
        CheckDone done = std::move(pendingChecks.front());
        pendingChecks.erase(pendingChecks.begin());
        if (done) done(status);
    }
};

}  // namespace Zephyrcraft
