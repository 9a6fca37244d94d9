/*
 * Implements the tween handle as a thin front for the tween manager, which holds the actual tween.
 * Each operation first looks up the manager and then passes the handle itself along, so that the
 * manager can find the tween it stands for. Without a manager, settings do nothing and return the
 * handle, controls and yes-or-no queries answer false, and the other queries give zero, an empty
 * string or null. Setters go through one shared helper, while controls and queries test the
 * pointer themselves.
 */
#include "engine/tween/tween.hpp"

#include "engine/tween/tween_manager.hpp"

namespace engine {

namespace {

using Kind = TweenManager::CallbackKind;

// Settings forward to the manager, when there is one, and give the handle back for chaining.
template <class F> Tween& Set(Tween& self, TweenManager* manager, F&& apply) {
    // The callable runs before this returns and is not stored. That is why the setters below may
    // capture their own parameters by reference; keeping it for later would leave those references
    // dangling.
    if (manager) apply(*manager);
    return self;
}

}  // namespace

// The handle holds a serial number rather than a pointer, and the lookup is repeated on every
// call. A handle that outlives its manager therefore gets null here instead of a dangling pointer.
TweenManager* Tween::Manager() const { return TweenManager::FromSerial(manager_); }

bool Tween::IsActive() const {
    TweenManager* m = Manager();
    return m && m->IsActive(*this);
}


Tween& Tween::SetDelay(float seconds) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetDelay(*this, seconds); }); }
Tween& Tween::SetLoops(int loops, LoopType type) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetLoops(*this, loops, type); }); }
// The standard parameters are looked up here, so the manager receives the same three values from
// each overload that takes an Ease. Ease::OutBack, for example, arrives with an overshoot of
// 1.70158.
Tween& Tween::SetEase(Ease ease) {
    EaseParameters p = DefaultEaseParameters(ease);
    return Set(*this, Manager(), [&](TweenManager& m) { m.SetEase(*this, ease, p.overshootOrAmplitude, p.period); });
}
// Only the period comes from the defaults: InOutElastic with amplitude 2 is passed on as 2 and
// 0.45.
Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude) {
    EaseParameters p = DefaultEaseParameters(ease);
    return Set(*this, Manager(), [&](TweenManager& m) { m.SetEase(*this, ease, overshootOrAmplitude, p.period); });
}
Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    return Set(*this, Manager(), [&](TweenManager& m) { m.SetEase(*this, ease, overshootOrAmplitude, period); });
}
Tween& Tween::SetEase(const AnimationCurve& curve) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetEase(*this, curve); }); }
// The id is taken by value and moved on, so a caller's temporary need not be copied. Without a
// manager it is simply discarded.
Tween& Tween::SetId(std::string id) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetId(*this, std::move(id)); }); }
Tween& Tween::SetTarget(const Object& target) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetTarget(*this, target); }); }
Tween& Tween::SetAutoKill(bool autoKill) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetAutoKill(*this, autoKill); }); }
Tween& Tween::SetRelative(bool relative) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetRelative(*this, relative); }); }
Tween& Tween::From(bool relative) { return Set(*this, Manager(), [&](TweenManager& m) { m.From(*this, relative); }); }
Tween& Tween::SetSpeedBased(bool speedBased) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetSpeedBased(*this, speedBased); }); }
Tween& Tween::SetIndependentUpdate(bool independent) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetIndependentUpdate(*this, independent); }); }
Tween& Tween::SetSnapping(bool snapping) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetSnapping(*this, snapping); }); }

// Every callback setter uses the same manager call, and the kind alone tells which event the
// function belongs to. Passing the wrong kind would still compile and would replace another
// event's callback.
Tween& Tween::OnStart(TweenCallback callback) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetCallback(*this, Kind::Start, std::move(callback)); }); }
Tween& Tween::OnPlay(TweenCallback callback) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetCallback(*this, Kind::Play, std::move(callback)); }); }
Tween& Tween::OnUpdate(TweenCallback callback) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetCallback(*this, Kind::Update, std::move(callback)); }); }
Tween& Tween::OnStepComplete(TweenCallback callback) {
    return Set(*this, Manager(), [&](TweenManager& m) { m.SetCallback(*this, Kind::StepComplete, std::move(callback)); });
}
Tween& Tween::OnComplete(TweenCallback callback) {
    return Set(*this, Manager(), [&](TweenManager& m) { m.SetCallback(*this, Kind::Complete, std::move(callback)); });
}
Tween& Tween::OnRewind(TweenCallback callback) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetCallback(*this, Kind::Rewind, std::move(callback)); }); }
Tween& Tween::OnKill(TweenCallback callback) { return Set(*this, Manager(), [&](TweenManager& m) { m.SetCallback(*this, Kind::Kill, std::move(callback)); }); }

// The && stops at a null manager, so false can mean either that there is no manager or that the
// manager refused. The other controls follow the same pattern.
bool Tween::Play() {
    TweenManager* m = Manager();
    return m && m->Play(*this);
}
bool Tween::Pause() {
    TweenManager* m = Manager();
    return m && m->Pause(*this);
}
bool Tween::TogglePause() {
    TweenManager* m = Manager();
    return m && m->TogglePause(*this);
}
bool Tween::PlayForward() {
    TweenManager* m = Manager();
    return m && m->PlayForward(*this);
}
bool Tween::PlayBackwards() {
    TweenManager* m = Manager();
    return m && m->PlayBackwards(*this);
}
bool Tween::Rewind(bool includeDelay) {
    TweenManager* m = Manager();
    return m && m->Rewind(*this, includeDelay);
}
// The new delay is passed on untouched, including the default of -1, which stands for keeping the
// present delay.
bool Tween::Restart(bool includeDelay, float changeDelayTo) {
    TweenManager* m = Manager();
    return m && m->Restart(*this, includeDelay, changeDelayTo);
}
bool Tween::Goto(float seconds, bool andPlay) {
    TweenManager* m = Manager();
    return m && m->Goto(*this, seconds, andPlay);
}
bool Tween::Complete(bool withCallbacks) {
    TweenManager* m = Manager();
    return m && m->Complete(*this, withCallbacks);
}
bool Tween::Kill(bool complete) {
    TweenManager* m = Manager();
    return m && m->Kill(*this, complete);
}

bool Tween::IsPlaying() const {
    TweenManager* m = Manager();
    return m && m->IsPlaying(*this);
}
bool Tween::IsComplete() const {
    TweenManager* m = Manager();
    return m && m->IsComplete(*this);
}
bool Tween::IsBackwards() const {
    TweenManager* m = Manager();
    return m && m->IsBackwards(*this);
}
bool Tween::HasStartedOnce() const {
    TweenManager* m = Manager();
    return m && m->HasStartedOnce(*this);
}
bool Tween::IsNested() const {
    TweenManager* m = Manager();
    return m && m->IsNested(*this);
}
// A zero is also a valid reading for a tween that has just begun, so callers who need to tell the
// two apart must ask IsActive first. The same goes for the delay queries.
float Tween::Elapsed(bool includeLoops) const {
    TweenManager* m = Manager();
    return m ? m->Elapsed(*this, includeLoops) : 0.0f;
}
float Tween::Duration(bool includeLoops) const {
    TweenManager* m = Manager();
    return m ? m->Duration(*this, includeLoops) : 0.0f;
}
int Tween::CompletedLoops() const {
    TweenManager* m = Manager();
    return m ? m->CompletedLoops(*this) : 0;
}
// Zero here means there is no manager; infinite loops are set as -1.
int Tween::Loops() const {
    TweenManager* m = Manager();
    return m ? m->Loops(*this) : 0;
}
float Tween::Delay() const {
    TweenManager* m = Manager();
    return m ? m->Delay(*this) : 0.0f;
}
float Tween::ElapsedDelay() const {
    TweenManager* m = Manager();
    return m ? m->ElapsedDelay(*this) : 0.0f;
}
// The string is returned by value, so the caller's copy stays valid after the tween is killed.
std::string Tween::Id() const {
    TweenManager* m = Manager();
    return m ? m->Id(*this) : std::string();
}
Object* Tween::Target() const {
    TweenManager* m = Manager();
    return m ? m->Target(*this) : nullptr;
}

// A null pointer marks the side that is not being replaced: here the end, in ChangeEndValue the
// start. The pointers refer to the caller's arguments, so they are good only for the duration of
// the call.
bool Tween::ChangeStartValue(const TweenValue& start) {
    TweenManager* m = Manager();
    return m && m->ChangeValues(*this, &start, nullptr, false);
}
bool Tween::ChangeEndValue(const TweenValue& end, bool snapStartValue) {
    TweenManager* m = Manager();
    return m && m->ChangeValues(*this, nullptr, &end, snapStartValue);
}
// With both sides given there is no start left to take from the target, so the snap flag is false.
bool Tween::ChangeValues(const TweenValue& start, const TweenValue& end) {
    TweenManager* m = Manager();
    return m && m->ChangeValues(*this, &start, &end, false);
}

}  // namespace engine
