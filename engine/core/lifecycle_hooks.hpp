#pragma once

#include "engine/core/component.hpp"

namespace engine {

// Calls a component's hooks on behalf of engine modules, each under exception containment:
// an exception that leaves the hook is logged as an exception line and the caller goes on.
class LifecycleHooks {
public:
    static void Awake(Component& c) { Contain(c, [&] { c.Awake(); }); }
    static void OnEnable(Component& c) { Contain(c, [&] { c.OnEnable(); }); }
    static void Start(Component& c) { Contain(c, [&] { c.Start(); }); }
    static void FixedUpdate(Component& c) { Contain(c, [&] { c.FixedUpdate(); }); }
    static void Update(Component& c) { Contain(c, [&] { c.Update(); }); }
    static void LateUpdate(Component& c) { Contain(c, [&] { c.LateUpdate(); }); }
    static void OnDisable(Component& c) { Contain(c, [&] { c.OnDisable(); }); }
    static void OnDestroy(Component& c) { Contain(c, [&] { c.OnDestroy(); }); }
    static void OnApplicationPause(Component& c, bool paused) { Contain(c, [&] { c.OnApplicationPause(paused); }); }
    static void OnApplicationQuit(Component& c) { Contain(c, [&] { c.OnApplicationQuit(); }); }
    static void OnTriggerEnter(Component& c, Collider& other) { Contain(c, [&] { c.OnTriggerEnter(other); }); }
    static void OnTriggerExit(Component& c, Collider& other) { Contain(c, [&] { c.OnTriggerExit(other); }); }
    static void OnCollisionEnter(Component& c, Collision& collision) {
        Contain(c, [&] { c.OnCollisionEnter(collision); });
    }

    // Runs any engine-called work for a context object under the same containment.
    template <class F>
    static void Contain(const Object& context, F&& work) {
        try {
            work();
        } catch (const std::exception& error) {
            LogException(error, context);
        } catch (...) {
            LogUnknown(context);
        }
    }

private:
    static void LogException(const std::exception& error, const Object& context);
    static void LogUnknown(const Object& context);
};

}  // namespace engine
