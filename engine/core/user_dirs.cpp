/*
 * Resolves a per-user folder from the environment, with the password database as a fallback.
 */
#include "engine/core/user_dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {

std::filesystem::path UserDir(const char* variable, const std::filesystem::path& underHome) {
    if (const char* value = std::getenv(variable); value && *value && std::filesystem::path(value).is_absolute())
        return value;
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        // The entry's strings live in buffer, so pw_dir is copied while it exists.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
            *found->pw_dir)
            home = found->pw_dir;
    }
    // Joining onto an empty home would yield the relative path underHome.
    return home.empty() ? home : home / underHome;
}

}  // namespace engine
