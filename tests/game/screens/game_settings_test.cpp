/*
 * Checks the reader of the game's settings: the shipped file, a valid text given inline, and a
 * table of broken texts. The broken ones are mostly made by With, which changes or drops one field
 * of kValid, so each refusal can be traced to that field alone.
 */
#include "game/screens/game_settings.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace {

using Zephyrcraft::GameSettings;
using Zephyrcraft::ReadGameSettings;

// One address is plain http on purpose: the reader takes both schemes, and this text shows that it
// does.
constexpr const char* kValid = R"({
  "termsOfServiceUrl": "https://zephyrcraft.example/terms",
  "privacyPolicyUrl": "https://zephyrcraft.example/privacy",
  "adNetworkPrivacyUrl": "http://ads.zephyrcraft.example/privacy",
  "storeUrl": "https://zephyrcraft.example/store/com.zephyrcraft.game",
  "versionTag": "beta"
})";

TEST(GameSettingsRead, TheShippedSettingsHoldEveryAddressAndTheTag) {
    GameSettings shipped = ReadGameSettings();
    for (const std::string* url : {&shipped.termsOfServiceUrl, &shipped.privacyPolicyUrl, &shipped.adNetworkPrivacyUrl,
                                   &shipped.storeUrl}) {
        // Stricter than the reader, which would also accept http: the shipped addresses must start
        // with https.
        EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
    }
    EXPECT_FALSE(shipped.versionTag.empty());
}

TEST(GameSettingsRead, AValidTextGivesEachFieldItsOwnValue) {
    GameSettings read = ReadGameSettings(kValid, "test.json");
    EXPECT_EQ(read.termsOfServiceUrl, "https://zephyrcraft.example/terms");
    EXPECT_EQ(read.privacyPolicyUrl, "https://zephyrcraft.example/privacy");
    EXPECT_EQ(read.adNetworkPrivacyUrl, "http://ads.zephyrcraft.example/privacy");
    EXPECT_EQ(read.storeUrl, "https://zephyrcraft.example/store/com.zephyrcraft.game");
    EXPECT_EQ(read.versionTag, "beta");
}

// The valid text with one field given another value (as JSON), or removed when value is null.
std::string With(const std::string& field, const char* value) {
    nlohmann::json settings = nlohmann::json::parse(kValid);
    // A null pointer removes the field, while the text "null" stores a JSON null; the table uses
    // both. Other values must be valid JSON, so a string carries its own quotes, as in
    // "\"--help\"".
    if (value)
        settings[field] = nlohmann::json::parse(value);
    else
        settings.erase(field);
    return settings.dump();
}

TEST(GameSettingsRead, BadTextIsRefusedNamingTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string named;
    };
    const Case cases[] = {
        {"{oops", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {"", "not a JSON object"},
        {With("termsOfServiceUrl", nullptr), "\"termsOfServiceUrl\" is missing or not a text"},
        {With("privacyPolicyUrl", "42"), "\"privacyPolicyUrl\" is missing or not a text"},
        {With("storeUrl", "null"), "\"storeUrl\" is missing or not a text"},
        {With("versionTag", "[\"beta\"]"), "\"versionTag\" is missing or not a text"},
        {With("adNetworkPrivacyUrl", "\"file:///etc/passwd\""), "\"adNetworkPrivacyUrl\" is not an http or https address"},
        {With("storeUrl", "\"--help\""), "\"storeUrl\" is not an http or https address"},
        {With("termsOfServiceUrl", "\"https://\""), "\"termsOfServiceUrl\" is not an http or https address"},
        {With("privacyPolicyUrl", "\"\""), "\"privacyPolicyUrl\" is not an http or https address"},
    };
    for (const Case& c : cases) {
        try {
            ReadGameSettings(c.text, "GameSettings.json");
            // Reached only when nothing was thrown; the loop still goes on to the remaining cases.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("GameSettings.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
    }
}

}  // namespace
