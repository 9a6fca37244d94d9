#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/service_locator.hpp"

namespace engine {

class Preferences;

// Where a world's random sources start: with a seed (`play --seed`), every source takes its
// stream from it (each source seeded with the seed itself, so a seeded run repeats); without one,
// each source is seeded from the system's random device.
class WorldRandom {
public:
    void Seed(std::uint64_t seed) { seed_ = seed; }
    std::optional<std::uint64_t> seed() const { return seed_; }
    // The seed a new random source of this world starts from.
    std::uint64_t SourceSeed() const;

private:
    std::optional<std::uint64_t> seed_;
};

// What used to be process-wide, kept once per world: the screen, the preference store, the
// platform's handlers, the services, the random seed, and every WorldLocal (the static events,
// the message bus, the listener volume, the components' single instances...).
//
// A static entry point (Screen::width(), PlayerPrefs::GetInt, AdManager::UseNetwork, an event
// like PlayJournal::Landed) reaches WorldContext::Current(): the context of the world current on
// the calling thread (World::Current(), thread_local), the way Tweens::Manager() reaches its
// manager.
//
// Without a world: the process default context serves every thread on which no world is
// current (tests that set the screen or the store before they make a world, the command-line
// tools that read a save, other threads). A world's context starts from the context current
// when the world is made (the default, or the enclosing world's): it takes its screen, its store
// (made then if it had none, so the store is shared), its platform handlers and its services.
// What the world changes afterwards stays its own and ends with it; its WorldLocals start fresh,
// so a subscriber in one world never hears another world's event (WorldEvent: subscribers made
// with no world current hear every world's). Worlds made on threads of
// their own share the default's store unless they install their own (PlayerPrefs::Use).
class WorldContext {
public:
    WorldContext() = default;
    // A world's context, starting from parent as described above.
    explicit WorldContext(WorldContext& parent);
    ~WorldContext();
    WorldContext(const WorldContext&) = delete;
    WorldContext& operator=(const WorldContext&) = delete;

    // The current world's context on this thread, else the process default.
    static WorldContext& Current();
    // The process default context.
    static WorldContext& Default();

    ScreenState screen;
    // The store PlayerPrefs reaches; null until installed or first used (then in memory).
    std::shared_ptr<Preferences> prefs;
    Platform::Handlers platform;
    ServiceLocator services;
    WorldRandom random;

    // The value of a WorldLocal in this context, made (value-initialised) on first use.
    template <class T> T& Local(std::size_t id);
    // A new WorldLocal's slot number.
    static std::size_t NewLocalId();

private:
    struct LocalBase {
        virtual ~LocalBase() = default;
    };
    template <class T> struct LocalValue final : LocalBase {
        T value{};
    };

    LocalBase* FindLocal(std::size_t id);
    LocalBase& InsertLocal(std::size_t id, std::unique_ptr<LocalBase> made);

    std::vector<std::unique_ptr<LocalBase>> locals_;
    // The order locals were made, so that they end newest first.
    std::vector<std::size_t> localOrder_;
    // Only the default is reached from several threads.
    bool shared_ = false;
    std::mutex localsMutex_;
};

template <class T> T& WorldContext::Local(std::size_t id) {
    if (LocalBase* found = FindLocal(id)) return static_cast<LocalValue<T>*>(found)->value;
    // Made outside the lock: a value's constructor may reach other locals.
    return static_cast<LocalValue<T>&>(InsertLocal(id, std::make_unique<LocalValue<T>>())).value;
}

// A static whose value is kept per world: each world's context (and the process default) has its
// own, value-initialised on first use. Declared where the static was (`static inline
// WorldLocal<Ref<T>> instance_;`); get() is the current world's value.
template <class T> class WorldLocal {
public:
    WorldLocal() : id_(WorldContext::NewLocalId()) {}
    WorldLocal(const WorldLocal&) = delete;
    WorldLocal& operator=(const WorldLocal&) = delete;

    T& get() const { return WorldContext::Current().Local<T>(id_); }
    T& in(WorldContext& context) const { return context.Local<T>(id_); }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }

private:
    std::size_t id_;
};

// A random generator kept per world: started at its first use in a world from that world's seed
// (WorldRandom::SourceSeed), so a seeded world repeats its draws. Declared as a function-local or
// member static (`static WorldRandomSource<std::mt19937> voices;`), drawn with get().
template <class Engine> class WorldRandomSource {
public:
    Engine& get() const {
        std::optional<Engine>& generator = generator_.get();
        if (!generator) generator.emplace(static_cast<typename Engine::result_type>(WorldContext::Current().random.SourceSeed()));
        return *generator;
    }
    // Starts the current world's stream again from seed.
    void Seed(std::uint64_t seed) const { get().seed(static_cast<typename Engine::result_type>(seed)); }

private:
    WorldLocal<std::optional<Engine>> generator_;
};

// A static value kept per world that reads and writes like the plain static it replaces
// (`static WorldValue<float> SPEED;`, then `SPEED = 2.0f;` and `float s = SPEED;`). In a world it
// starts, at its first use there, from its value in the process default (what was set with no
// world current); in the default, from its initial value.
template <class T> class WorldValue {
public:
    explicit WorldValue(T initial = T{}) : initial_(std::move(initial)) {}
    WorldValue(const WorldValue&) = delete;
    WorldValue& operator=(const WorldValue&) = delete;

    operator T&() const { return get(); }
    WorldValue& operator=(const T& value) {
        get() = value;
        return *this;
    }
    T& get() const {
        WorldContext& here = WorldContext::Current();
        std::optional<T>& slot = value_.in(here);
        if (!slot) slot = &here == &WorldContext::Default() ? initial_ : InDefault();
        return *slot;
    }

private:
    T InDefault() const {
        std::optional<T>& slot = value_.in(WorldContext::Default());
        if (!slot) slot = initial_;
        return *slot;
    }

    T initial_;
    WorldLocal<std::optional<T>> value_;
};

// A static event with one subscriber list per world: Subscribe reaches the current world's list,
// so the static spelling (`static inline WorldEvent<float> Landed;`) stays while a subscriber in
// one world never hears another world's raises. A raise in a world reaches that world's
// subscribers, then those made while no world was current (the process default's: a listener
// following every world, such as a test over worlds a tool makes one after another).
template <class... Args> class WorldEvent {
public:
    using Handler = typename Event<Args...>::Handler;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        WorldContext& here = WorldContext::Current();
        if (&here == &WorldContext::Default()) processWide_.store(true, std::memory_order_relaxed);
        return event_.in(here).Subscribe(std::move(handler));
    }
    void Invoke(Args... args) const {
        WorldContext& here = WorldContext::Current();
        event_.in(here).Invoke(args...);
        if (WorldContext* everyWorld = ProcessWide(here)) event_.in(*everyWorld).Invoke(args...);
    }
    // The handlers a raise here reaches.
    std::size_t HandlerCount() const {
        WorldContext& here = WorldContext::Current();
        WorldContext* everyWorld = ProcessWide(here);
        return event_.in(here).HandlerCount() + (everyWorld ? event_.in(*everyWorld).HandlerCount() : 0);
    }
    // Drops the current world's subscribers.
    void Clear() { event_.get().Clear(); }

private:
    // The default context when a raise in here also reaches its subscribers.
    WorldContext* ProcessWide(WorldContext& here) const {
        if (!processWide_.load(std::memory_order_relaxed)) return nullptr;
        WorldContext& fallback = WorldContext::Default();
        return &here == &fallback ? nullptr : &fallback;
    }

    WorldLocal<Event<Args...>> event_;
    // Set once anything subscribed with no world current.
    std::atomic<bool> processWide_{false};
};

}  // namespace engine
