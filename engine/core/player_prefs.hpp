#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/preferences.hpp"

namespace engine {

// The preference store as the game reaches it: static calls on the store installed in the current
// world's context (the process default's without a world; a new world starts with the store of
// the context it was made in). Until a store is installed an in-memory one serves, so tests and
// headless runs need no file. Main thread only, like the store itself.
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    // Installs the store every call in the current world goes to; nullptr installs a fresh
    // in-memory store.
    static void Use(std::shared_ptr<Preferences> store);
    // The store calls go to.
    static std::shared_ptr<Preferences> Store();

    // The int under key, or defaultValue when absent or of another type.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    // Stores an int under key.
    static void SetInt(std::string_view key, std::int32_t value);
    // The float under key, or defaultValue when absent or of another type.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // Stores a float under key.
    static void SetFloat(std::string_view key, float value);
    // The text under key, or defaultValue when absent or of another type.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // Stores a text under key.
    static void SetString(std::string_view key, std::string_view value);
    // Whether key holds a value.
    static bool HasKey(std::string_view key);

    // Groups the writes made while it lives into one transaction on the store installed when it
    // began (Preferences::Batch): a step that changes several keys is saved whole or not at all.
    class Batch {
    public:
        Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        std::shared_ptr<Preferences> store_;
        Preferences::Batch batch_;
    };
};

}  // namespace engine
