/*
 * Builds the settings in layers: struct defaults, then an optional JSON file, then environment
 * variables, each overriding the one before. Config::Awake stores the result on the component, and
 * the static accessors reach it through Current. With no live component, Current uses the defaults
 * and the environment but no file.
 */
#include "lumenfox/net/config.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/number_parse.hpp"
#include "engine/net/json_text.hpp"

namespace Lumenfox {

namespace {

// An unset variable leaves target alone, while one set to an empty string overwrites it with empty
// text.
void FromEnv(const char* name, std::string& target) {
    if (const char* value = std::getenv(name)) target = value;
}

}  // namespace

Configuration Configuration::FromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open the configuration file " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    Configuration configuration;
    try {
        engine::ParseJson(text.str()).get_to(configuration);
    } catch (const std::exception&) {
        // The reason may quote the file, secrets and all: only the file is named.
        throw std::runtime_error("The configuration file " + path.string() + " is not a configuration in JSON");
    }
    return configuration;
}

void Configuration::ApplyEnvironment() {
    FromEnv("LUMENFOX_API_HOST", Api.Host);
    FromEnv("LUMENFOX_API_PERSONAL_ACCESS_CLIENT_ID", Api.PersonalAccessClientId);
    FromEnv("LUMENFOX_API_PERSONAL_ACCESS_CLIENT_SECRET", Api.PersonalAccessClientSecret);
    FromEnv("LUMENFOX_API_PASSWORD_GRANT_CLIENT_ID", Api.PasswordGrantClientId);
    FromEnv("LUMENFOX_API_PASSWORD_GRANT_CLIENT_SECRET", Api.PasswordGrantClientSecret);
    FromEnv("LUMENFOX_SOCKET_HOST", SocketConfig.Host);
    if (const char* events = std::getenv("LUMENFOX_SOCKET_EVENTS")) {
        // The list replaces the events already there instead of adding to them. "a,,b" gives a and
        // b, and a variable that is set but empty leaves no events.
        SocketConfig.SocketEvents.clear();
        std::stringstream list(events);
        for (std::string name; std::getline(list, name, ',');) {
            if (!name.empty()) SocketConfig.SocketEvents.push_back(name);
        }
    }
    FromEnv("LUMENFOX_REALTIME_ADDRESS", Realtime.Address);
    if (const char* port = std::getenv("LUMENFOX_REALTIME_PORT")) {
        try {
            Realtime.Port = engine::ParseInt32(port);
        } catch (const std::exception&) {
            // Not a number: the port stays as it was.
        }
    }
}

Configuration Configuration::Load() {
    Configuration configuration;
    // A variable that is set but empty counts as no file.
    if (const char* file = std::getenv(kFileVariable); file && *file) configuration = FromFile(file);
    configuration.ApplyEnvironment();
    return configuration;
}

void Config::Awake() {
    Singleton<Config>::Awake();
    // A duplicate leaves before loading, so its own configuration stays at the defaults.
    if (IsDuplicate()) return;
    try {
        configuration = Configuration::Load();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Config: ") + e.what());
        // A bad file makes Load throw before it reaches the environment, so that layer is applied
        // here, over fresh defaults.
        configuration = Configuration{};
        configuration.ApplyEnvironment();
    }
}

const Configuration& Config::Current() {
    if (Config* config = Instance()) return config->configuration;
    // Outside a world (tools, tests of the pieces): the deployment's settings all the same.
    static const Configuration fallback = [] {
        // Runs once, on the first call without a live Config; later changes to the environment do
        // not show in this copy.
        Configuration c;
        c.ApplyEnvironment();
        return c;
    }();
    return fallback;
}

}  // namespace Lumenfox
