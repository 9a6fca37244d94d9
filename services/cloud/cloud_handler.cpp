#include "services/cloud/cloud_handler.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/log_text.hpp"
#include "engine/core/world_context.hpp"

void CloudHandler::UseMessaging(std::shared_ptr<Zephyrcraft::CloudMessaging> messaging) {
    engine::WorldContext::Current().services.Provide(std::move(messaging));
}

Zephyrcraft::CloudMessaging* CloudHandler::Messaging() {
    return engine::WorldContext::Current().services.Find<Zephyrcraft::CloudMessaging>();
}

void CloudHandler::Initialize() {
    Zephyrcraft::CloudMessaging* messaging = Messaging();
    if (!messaging) return;
    // The check may finish after this component is gone.
    engine::Ref<CloudHandler> self = this;
    messaging->CheckAndFixDependenciesAsync([self](Zephyrcraft::DependencyStatus status) {
        CloudHandler* handler = self.Get();
        if (!handler) return;
        handler->dependencyStatus = status;
        if (status == Zephyrcraft::DependencyStatus::Available) {
            handler->InitializeCloud();
        } else {
            engine::Debug::LogError("Could not resolve all Cloud dependencies: " + std::string(Zephyrcraft::ToString(status)));
        }
    });
}

void CloudHandler::InitializeCloud() {
    cloudInitialized = true;
    Zephyrcraft::CloudMessaging* messaging = Messaging();
    // A check runs at every reset of a run: the listeners are attached once, or each message
    // would be handled once per check so far.
    if (!messaging || linkListener_.Active()) return;
    linkListener_ = messaging->dynamicLinkReceived.Subscribe(
        [this](const std::string& sender, const std::string& link) { OnDynamicLink(sender, link); });
    tokenListener_ = messaging->tokenReceived.Subscribe(
        [this](const std::string& sender, const std::string& token) { OnTokenReceived(sender, token); });
    messageListener_ = messaging->messageReceived.Subscribe(
        [this](const std::string& sender, const Zephyrcraft::CloudMessage& m) { OnMessageReceived(sender, m); });
}

void CloudHandler::OnTokenReceived(const std::string& /*sender*/, const std::string& /*token*/) {
    // The token identifies the device to the messaging service: it never goes to the log.
    engine::Debug::Log("Received Registration Token");
}

void CloudHandler::OnMessageReceived(const std::string& /*sender*/, const Zephyrcraft::CloudMessage& e) {
    engine::Debug::Log("Received a new message from: " + engine::EscapeLogText(e.from));
}

void CloudHandler::OnDynamicLink(const std::string& /*sender*/, const std::string& args) {
    engine::Debug::Log("Received dynamic link " + engine::EscapeLogText(args));
}

void CloudHandler::OnDestroy() {
    // All three go: a listener left on a destroyed component would call into freed memory.
    linkListener_.Reset();
    tokenListener_.Reset();
    messageListener_.Reset();
}
