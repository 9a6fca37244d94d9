#pragma once

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "services/cloud/cloud_messaging.hpp"

// Starts the cloud-messaging SDK: runs its dependency check and, once that succeeds, listens for
// the registration token, push messages and dynamic links and writes each to the debug log.
class CloudHandler : public engine::Component {
public:
    // The SDK every handler uses; null leaves messaging off (a check then never completes).
    static void UseMessaging(std::shared_ptr<Zephyrcraft::CloudMessaging> messaging);
    static Zephyrcraft::CloudMessaging* Messaging();

    // Set once a check has succeeded and the listeners are attached.
    bool cloudInitialized = false;
    // The result of the last check.
    Zephyrcraft::DependencyStatus dependencyStatus = Zephyrcraft::DependencyStatus::UnavailableOther;

    // Starts the SDK's asynchronous dependency check; returns at once.
    void Initialize();
    // Marks the SDK started and attaches the link, token and message listeners (once).
    void InitializeCloud();

    void OnTokenReceived(const std::string& sender, const std::string& token);
    void OnMessageReceived(const std::string& sender, const Zephyrcraft::CloudMessage& e);
    void OnDynamicLink(const std::string& sender, const std::string& args);

protected:
    void OnDestroy() override;

private:
    engine::Subscription linkListener_;
    engine::Subscription tokenListener_;
    engine::Subscription messageListener_;
};
