#pragma once

#include <string>

namespace Zephyrcraft {

// The game's build settings, from the resource "GameSettings" (assets/GameSettings.json), read
// once at start-up and handed to whoever needs them: the ad network's application key, the
// publisher's legal pages, the ad network's privacy page, the game's store page and the build tag
// shown beside the version.
struct GameSettings {
    std::string adAppKey;
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;
    std::string adNetworkPrivacyUrl;
    std::string storeUrl;
    std::string versionTag;
};

// Reads the settings from JSON text. A text that is not a JSON object (the syntax error's line
// named), or a field that is missing, not a text, longer than a designer file's text may be, or
// (for an address) not an http or https address, is refused with std::invalid_argument naming the
// source and the field ("GameSettings.json: storeUrl: ..."). The ad key's own form is the ad
// manager's to check.
GameSettings ReadGameSettings(const std::string& settingsJson, const std::string& source);
// The same from the shipped resource, named by the file it was read from; its absence, or a file
// too large to be one, is refused the same way.
GameSettings ReadGameSettings();

// The application's version as the build states it ("0.1.0").
std::string ApplicationVersion();

}  // namespace Zephyrcraft
