#pragma once

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "lumenfox/gui/singleton.hpp"
#include "lumenfox/utils/reflectable.hpp"

namespace Lumenfox {

// The backend the REST client talks to. The client secrets are deployment settings: read from the
// configuration file or the environment, never built in and never logged.
struct ApiConfiguration {
    std::string Host = "http://localhost";
    std::string PersonalAccessClientId = "1";
    std::string PasswordGrantClientId = "2";
    std::string PersonalAccessClientSecret;
    std::string PasswordGrantClientSecret;

    static constexpr auto fields() {
        using A = ApiConfiguration;
        return std::make_tuple(Utils::Field("Host", &A::Host), Utils::Field("PersonalAccessClientId", &A::PersonalAccessClientId),
                               Utils::Field("PasswordGrantClientId", &A::PasswordGrantClientId),
                               Utils::Field("PersonalAccessClientSecret", &A::PersonalAccessClientSecret),
                               Utils::Field("PasswordGrantClientSecret", &A::PasswordGrantClientSecret));
    }
};

struct SocketConfiguration {
    std::string Host = "http://localhost";
    std::vector<std::string> SocketEvents;

    static constexpr auto fields() {
        return std::make_tuple(Utils::Field("Host", &SocketConfiguration::Host),
                               Utils::Field("SocketEvents", &SocketConfiguration::SocketEvents));
    }
};

struct CommonConfiguration {
    std::string DefaultLocale = "en-US";
    std::string DefaultLoadingPromptText = "loading_prompt";

    static constexpr auto fields() {
        return std::make_tuple(Utils::Field("DefaultLocale", &CommonConfiguration::DefaultLocale),
                               Utils::Field("DefaultLoadingPromptText", &CommonConfiguration::DefaultLoadingPromptText));
    }
};

struct RealtimeConfiguration {
    std::string Address;
    int Port = 15055;

    static constexpr auto fields() {
        return std::make_tuple(Utils::Field("Address", &RealtimeConfiguration::Address), Utils::Field("Port", &RealtimeConfiguration::Port));
    }
};

// The configuration asset: four groups.
struct Configuration {
    ApiConfiguration Api;
    SocketConfiguration SocketConfig;
    CommonConfiguration Common;
    RealtimeConfiguration Realtime;

    static constexpr auto fields() {
        return std::make_tuple(Utils::Field("Api", &Configuration::Api), Utils::Field("SocketConfig", &Configuration::SocketConfig),
                               Utils::Field("Common", &Configuration::Common), Utils::Field("Realtime", &Configuration::Realtime));
    }

    // The environment variable naming a JSON configuration file.
    static constexpr const char* kFileVariable = "LUMENFOX_NET_CONFIG";

    // Reads a JSON file of the four groups over the defaults; members left out keep their
    // defaults. Throws std::runtime_error naming the file (never its contents) when it cannot be read.
    static Configuration FromFile(const std::filesystem::path& path);
    // Settings from the environment, over what is there: LUMENFOX_API_HOST,
    // LUMENFOX_API_PERSONAL_ACCESS_CLIENT_ID, LUMENFOX_API_PERSONAL_ACCESS_CLIENT_SECRET,
    // LUMENFOX_API_PASSWORD_GRANT_CLIENT_ID, LUMENFOX_API_PASSWORD_GRANT_CLIENT_SECRET,
    // LUMENFOX_SOCKET_HOST, LUMENFOX_SOCKET_EVENTS (comma-separated), LUMENFOX_REALTIME_ADDRESS,
    // LUMENFOX_REALTIME_PORT.
    void ApplyEnvironment();
    // The defaults, then the file named by LUMENFOX_NET_CONFIG (when set), then the environment.
    static Configuration Load();
};

// The scene's holder of the configuration; the static accessors read the live instance's.
class Config : public Singleton<Config> {
public:
    // Loaded when the component wakes; a file that cannot be read is logged and the rest applies.
    Configuration configuration;

    static const ApiConfiguration& Api() { return Current().Api; }
    static const SocketConfiguration& SocketConfig() { return Current().SocketConfig; }
    static const CommonConfiguration& Common() { return Current().Common; }
    static const RealtimeConfiguration& Realtime() { return Current().Realtime; }

protected:
    void Awake() override;

private:
    static const Configuration& Current();
};

}  // namespace Lumenfox
