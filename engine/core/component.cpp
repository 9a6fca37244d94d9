/*
 * Forwards a component's requests to its game object and world, which hold the coroutines and
 * delayed calls. The component passes itself along, so calls can be stopped or cancelled by owner.
 */
#include "engine/core/component.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::Name() const { return gameObject_->Name(); }

void Component::enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The new flag is kept in any case, but the world hears of it only for a component that is
    // awake, active and not about to be destroyed.
    if (!gameObject_->activeInHierarchy() || destroyPending_ || !awoken_) return;
    if (value)
        world().Enable(*this);
    else
        world().Disable(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    // Only the object's activity counts: a disabled component on an active object can still start
    // one. A refusal returns an empty handle.
    if (!gameObject_->activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + Name() + "' is inactive!", this);
        return {};
    }
    return world().coroutines().Start(*this, std::move(coroutine));
}

void Component::StopCoroutine(CoroutineHandle handle) { world().coroutines().Stop(handle); }
void Component::StopAllCoroutines() { world().coroutines().StopAllOf(*this); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    // The repeat time of 0 marks a single call, which is why InvokeRepeating rejects 0 and below.
    world().delayedCalls().Add(*this, std::move(name), delaySeconds, 0.0f, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds, std::function<void()> call) {
    if (repeatSeconds <= 0.0f) {
        Debug::LogError("InvokeRepeating needs a repeat rate above 0", this);
        return;
    }
    world().delayedCalls().Add(*this, std::move(name), delaySeconds, repeatSeconds, std::move(call));
}

void Component::CancelInvoke(std::string_view name) { world().delayedCalls().Cancel(*this, name); }
void Component::CancelInvoke() { world().delayedCalls().CancelAll(*this); }
bool Component::IsInvoking(std::string_view name) const { return world().delayedCalls().IsPending(*this, name); }

}  // namespace engine
