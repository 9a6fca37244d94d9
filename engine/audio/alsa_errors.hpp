#pragma once

namespace engine {

// The sound library SDL opens on Linux prints its own errors on stderr (eight lines when there is
// no sound card) before SDL reports the failure the audio system already words as its warning.
// Quietens them for the process, when that library is installed, by giving it an error handler
// of its own (looked up with dlopen, so nothing links the library); its errors still reach SDL's
// error text. Called before SDL opens audio, so a missing device is said once, in the audio
// system's warning. Safe to call more than once.
void QuietAlsaErrors();

}  // namespace engine
