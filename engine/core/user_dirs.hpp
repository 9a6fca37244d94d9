#pragma once

#include <filesystem>

namespace engine {

// The user's base folders as the XDG base directory rules give them: the variable's value when it
// is an absolute path (relative values are ignored), else the folder under the home directory
// ($HOME, or the password database's entry when HOME is unset). Empty when there is no home.
// UserDir("XDG_STATE_HOME", ".local/state") is ~/.local/state by default.
std::filesystem::path UserDir(const char* variable, const std::filesystem::path& underHome);

}  // namespace engine
