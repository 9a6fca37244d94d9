/*
 * Forwards static preference calls to the store in the current world's context, looked up afresh
 * on each call, so a switch of world or store takes effect at once.
 */
#include "engine/core/player_prefs.hpp"

#include <utility>

#include "engine/core/world_context.hpp"

namespace engine {

namespace {

std::shared_ptr<Preferences>& Installed() { return WorldContext::Current().prefs; }

Preferences& Current() {
    // Bound by reference so that the store made here stays in the context and later calls find the
    // values written to it.
    std::shared_ptr<Preferences>& store = Installed();
    if (!store) store = Preferences::InMemory();
    return *store;
}

}  // namespace

void PlayerPrefs::Use(std::shared_ptr<Preferences> store) {
    Installed() = store ? std::move(store) : std::shared_ptr<Preferences>(Preferences::InMemory());
}

std::shared_ptr<Preferences> PlayerPrefs::Store() {
    // Called only to fill an empty slot, so the pointer returned is not null.
    Current();
    return Installed();
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Current().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Current().GetFloat(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Current().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }

bool PlayerPrefs::HasKey(std::string_view key) { return Current().HasKey(key); }

// Members initialise in declaration order: store_ shares ownership first and is released last, so
// the store outlives batch_, whose destructor writes to it, even if Use() installs another
// meanwhile.
PlayerPrefs::Batch::Batch() : store_(Store()), batch_(*store_) {}

}  // namespace engine
