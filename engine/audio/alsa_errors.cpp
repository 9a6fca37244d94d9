#include "engine/audio/alsa_errors.hpp"

#include <dlfcn.h>

namespace engine {

namespace {

// The library's handler type: file, line, function, error number, then a printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void Ignore(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsaErrors() {
    static const bool done = [] {
        // SDL loads the library by this name when it opens audio; the same loaded copy (kept
        // loaded here for the process) then carries the handler.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
        if (set) set(&Ignore);
        return set != nullptr;
    }();
    (void)done;
}

}  // namespace engine
