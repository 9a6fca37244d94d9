/*
 * Gives each world its own copy of state that would otherwise be process-wide. Current() picks the
 * running world's context or the default one, and a WorldLocal then looks up its slot through
 * FindLocal, falling back to InsertLocal on first use. Only the default context locks its slots,
 * since several threads can reach it.
 */
#include "engine/core/world_context.hpp"

#include <cxxabi.h>
#include <cstdlib>
#include <random>

#include "engine/core/preferences.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
std::atomic<std::size_t> nextLocalId{0};
}  // namespace

std::string ServiceLocator::TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

std::uint64_t WorldRandom::SourceSeed() const {
    if (seed_) return *seed_;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

ScreenState& CurrentScreen() { return WorldContext::Current().screen; }

WorldContext::WorldContext(WorldContext& parent)
    : screen(parent.screen), platform(parent.platform), services(parent.services) {
    // Worlds on several threads may start from the default at once.
    std::unique_lock<std::mutex> lock(parent.localsMutex_, std::defer_lock);
    if (parent.shared_) lock.lock();
    if (!parent.prefs) parent.prefs = Preferences::InMemory();
    prefs = parent.prefs;
}

WorldContext::~WorldContext() {
    // Newest first: a local's destructor may still reach an older one (a subscription its event).
    for (auto it = localOrder_.rbegin(); it != localOrder_.rend(); ++it) locals_[*it].reset();
}

WorldContext& WorldContext::Current() {
    if (World* world = World::Current()) return world->context();
    return Default();
}

WorldContext& WorldContext::Default() {
    static WorldContext context;
    // Set during one-time static initialisation, so no caller can reach the default context before
    // its locking is on.
    static const bool shared = (context.shared_ = true);
    (void)shared;
    return context;
}

std::size_t WorldContext::NewLocalId() { return nextLocalId++; }

WorldContext::LocalBase* WorldContext::FindLocal(std::size_t id) {
    std::unique_lock<std::mutex> lock(localsMutex_, std::defer_lock);
    if (shared_) lock.lock();
    return id < locals_.size() ? locals_[id].get() : nullptr;
}

WorldContext::LocalBase& WorldContext::InsertLocal(std::size_t id, std::unique_ptr<LocalBase> made) {
    std::unique_lock<std::mutex> lock(localsMutex_, std::defer_lock);
    if (shared_) lock.lock();
    // Slot numbers are handed out process-wide, so an empty context first storing slot 5 grows to
    // six entries and leaves the others null.
    if (id >= locals_.size()) locals_.resize(id + 1);
    // Two threads may both miss in FindLocal and build a value; the first stored wins and both get
    // it, so references already handed out stay valid.
    if (!locals_[id]) {
        locals_[id] = std::move(made);
        localOrder_.push_back(id);
    }
    return *locals_[id];
}

}  // namespace engine
