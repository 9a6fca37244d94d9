#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_context.hpp"
#include "lumenfox/gui/type_name.hpp"

namespace Lumenfox {

// Base of a scene component of which one live instance is kept: T is the derived class itself.
// Instance() finds the live one or makes one on an object named after T; a second T destroys its
// own object when it wakes. The instance and the quit flag are separate for each T.
//
// IsPersistent is read when the component wakes, so a scene sets it on an object that is not yet
// active (or passes it to the constructor of T) and then activates the object.
//
// The instance and the quit flag belong to the current world (WorldLocal): a world is one run of
// the game, a process that runs worlds one after another (the tests do) starts each with its
// instances available again, and worlds side by side each have their own.
template <class T>
class Singleton : public engine::Component {
public:
    // The live instance, found or created on demand; null once the application has quit (or
    // outside any world). A world tearing down its objects never gets a new one.
    static T* Instance() {
        if (IsQuiting()) return nullptr;
        engine::World* world = engine::World::Current();
        if (!world) return nullptr;
        engine::Ref<T>& instance = instance_.in(world->context());
        if (T* current = instance.Get()) return current;
        instance = world->template FindObjectOfType<T>();
        if (T* found = instance.Get()) return found;
        if (world->TearingDown()) return nullptr;
        // A new T wakes inside AddComponent and reads Instance() again; the lookup above finds it
        // there, since the component is attached before it wakes.
        engine::GameObject& object = world->CreateGameObject(SimpleTypeName(typeid(T)));
        T& created = object.template AddComponent<T>();
        instance_.in(world->context()) = &created;
        return &created;
    }

    // Set when the application quits; from then on Instance() yields null for the rest of the
    // current world's life.
    static bool IsQuiting() {
        engine::World* world = engine::World::Current();
        return world && quit_.in(world->context());
    }

    // Whether this instance's object survives scene loads (read when it wakes).
    bool IsPersistent() const { return persistent_; }
    void IsPersistent(bool value) { persistent_ = value; }

protected:
    Singleton() : instanceName(SimpleTypeName(typeid(T))) {}

    // The creation hook; a derived class that overrides it calls this first.
    void Awake() override {
        T* self = static_cast<T*>(this);
        T* current = Instance();
        if (!current) {
            engine::Debug::Log(instanceName + " Instance Missing. Creating new Instance of " + instanceName + ".");
            instance_.in(world().context()) = self;
            engine::Debug::Log(instanceName + " Instance created successfully!:).");
        } else if (current != self) {
            engine::Debug::Log(instanceName + " already exists!...");
            world().Destroy(gameObject());
            duplicate_ = true;
            return;
        }
        if (persistent_) world().DontDestroyOnLoad(gameObject());
    }

    // The application-quit hook; a derived class that overrides it calls this too.
    void OnApplicationQuit() override { quit_.in(world().context()) = true; }

    // Whether this component found another instance when it woke and is going with its object.
    bool IsDuplicate() const { return duplicate_; }

    // The simple name of T, for log lines.
    std::string instanceName;

private:
    inline static engine::WorldLocal<engine::Ref<T>> instance_;
    // Whether the world's quit hook reached a T.
    inline static engine::WorldLocal<bool> quit_;
    bool persistent_ = false;
    bool duplicate_ = false;
};

}  // namespace Lumenfox
