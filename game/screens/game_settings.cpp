/*
 * Turns the settings JSON into a GameSettings value whose fields have each passed a check, so a
 * caller gets a complete value or an exception, not a half-filled one. The overload without
 * arguments loads the resource's text and hands it to the parsing overload, which takes the fields
 * in order and stops at the first bad one. The source string serves to begin the error messages.
 */
#include "game/screens/game_settings.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "engine/core/resources.hpp"

#ifndef ZC_VERSION
#error "the game target defines ZC_VERSION from the project's version"
#endif

namespace Zephyrcraft {

namespace {

constexpr const char* kResourceName = "GameSettings";
constexpr const char* kFileName = "GameSettings.json";

std::string TextField(const nlohmann::json& settings, const char* field, const std::string& source) {
    auto value = settings.find(field);
    // The end test has to come first, since an end iterator must not be dereferenced.
    if (value == settings.end() || !value->is_string())
        throw std::invalid_argument(source + ": the field \"" + field + "\" is missing or not a text");
    return value->get<std::string>();
}

// Addresses go to the desktop's opener as they stand: only web pages are accepted.
std::string AddressField(const nlohmann::json& settings, const char* field, const std::string& source) {
    std::string address = TextField(settings, field, source);
    const std::string_view view(address);
    for (std::string_view scheme : {"https://", "http://"}) {
        if (view.size() > scheme.size() && view.substr(0, scheme.size()) == scheme) return address;
    }
    throw std::invalid_argument(source + ": the field \"" + field + "\" is not an http or https address");
}

}  // namespace

GameSettings ReadGameSettings(const std::string& settingsJson, const std::string& source) {
    // With false as the last argument a syntax error gives a discarded value instead of nlohmann's
    // own exception, so callers have one exception type to handle.
    nlohmann::json settings = nlohmann::json::parse(settingsJson, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) throw std::invalid_argument(source + ": not a JSON object");
    GameSettings read;
    read.termsOfServiceUrl = AddressField(settings, "termsOfServiceUrl", source);
    read.privacyPolicyUrl = AddressField(settings, "privacyPolicyUrl", source);
    read.adNetworkPrivacyUrl = AddressField(settings, "adNetworkPrivacyUrl", source);
    read.storeUrl = AddressField(settings, "storeUrl", source);
    read.versionTag = TextField(settings, "versionTag", source);
    return read;
}

GameSettings ReadGameSettings() {
    auto asset = engine::Resources::LoadText(kResourceName);
    if (!asset) throw std::invalid_argument(std::string(kFileName) + ": no such resource in the asset folders");
    return ReadGameSettings(asset->Text(), kFileName);
}

std::string ApplicationVersion() { return ZC_VERSION; }

}  // namespace Zephyrcraft
