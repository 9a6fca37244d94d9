#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.hpp"

namespace Zephyrcraft {

// The result of the messaging SDK's dependency check; only Available lets it start.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The status's name, as the log shows it ("Available", "UnavailableOther", ...).
std::string_view ToString(DependencyStatus status);
// The status of a name, or nullopt for a name that is none.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

// A push message as it reaches the game.
struct CloudMessage {
    std::string from;
    std::string text;
    std::string messageId;
};

// The cloud-messaging SDK as the game sees it: a dependency check, then notifications of the
// registration token, incoming messages and dynamic links. Every notification and the check's
// continuation arrive on the main thread.
class CloudMessaging {
public:
    using CheckDone = std::function<void(DependencyStatus)>;

    virtual ~CloudMessaging() = default;

    // Starts checking (and fixing) what the SDK needs; done runs later on the main thread.
    virtual void CheckAndFixDependenciesAsync(CheckDone done) = 0;

    // (sender, token)
    engine::Event<const std::string&, const std::string&> tokenReceived;
    // (sender, message)
    engine::Event<const std::string&, const CloudMessage&> messageReceived;
    // (sender, the link's address as it arrived)
    engine::Event<const std::string&, const std::string&> dynamicLinkReceived;
};

}  // namespace Zephyrcraft
