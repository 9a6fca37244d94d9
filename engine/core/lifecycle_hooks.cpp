/*
 * Logs what LifecycleHooks::Contain catches, with the context object attached, so that the
 * containment template needs no logging header.
 */
#include "engine/core/lifecycle_hooks.hpp"

#include "engine/core/debug.hpp"

namespace engine {

void LifecycleHooks::LogException(const std::exception& error, const Object& context) {
    Debug::LogException(error, &context);
}

void LifecycleHooks::LogUnknown(const Object& context) {
    Debug::Write(LogType::Exception, "unknown exception", &context);
}

}  // namespace engine
