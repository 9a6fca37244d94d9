/*
 * Turns the public tween calls into requests to the current world's TweenManager. The creating
 * calls choose a property and pass through a few helpers that fetch the manager, create the tween
 * and set snapping. The control calls pair a target, an id or both with an Operation and return
 * the manager's count. The manager is looked up on every call and no state is kept here. Without a
 * world an error is logged, and the caller gets an empty handle, an empty list, zero or false.
 */
#include "engine/tween/tweens.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace engine {

namespace {

using Operation = TweenManager::Operation;
using P = TweenProperty;

// Shared by every tween that runs lanes to an end value. TweenValue converts implicitly from
// floats, vectors, colours and rectangles, so the callers below pass their end as it is.
Tween Value(P property, Object& target, const TweenValue& end, float duration, bool snapping = false) {
    TweenManager* m = Tweens::Manager();
    if (!m) return {};
    Tween tween = m->CreateValue(property, target, end, duration);
    // Set on the finished handle, because creation takes no snapping argument. It is touched only
    // when asked for.
    if (snapping) tween.SetSnapping(true);
    return tween;
}

// Kept apart from Value because the end is given as Euler angles while the property's lanes hold a
// quaternion; the mode decides how the two are joined. There is no snapping, as rotations are not
// rounded.
Tween Rotation(P property, Object& target, const Vector3& end, float duration, RotateMode mode) {
    TweenManager* m = Tweens::Manager();
    return m ? m->CreateRotation(property, target, end, duration, mode) : Tween();
}

// The vector is an offset from wherever the target is when the tween starts, not an end value: the
// target comes back to its start.
Tween Punch(P property, Object& target, const Vector3& punch, float duration, int vibrato, float elasticity,
            bool snapping) {
    TweenManager* m = Tweens::Manager();
    if (!m) return {};
    Tween tween = m->CreatePunch(property, target, punch, duration, vibrato, elasticity);
    if (snapping) tween.SetSnapping(true);
    return tween;
}

// Strength is given per axis, and an axis of zero strength does not move. The fade goes to the
// manager at creation because it shapes the generated points, while snapping only affects what is
// written.
Tween Shake(P property, Object& target, const Vector3& strength, float duration, int vibrato, float randomness,
            bool snapping, bool fadeOut) {
    TweenManager* m = Tweens::Manager();
    if (!m) return {};
    Tween tween = m->CreateShake(property, target, strength, duration, vibrato, randomness, fadeOut);
    if (snapping) tween.SetSnapping(true);
    return tween;
}

// What the flag means depends on the operation: including the delay for Rewind and Restart,
// running callbacks for Complete, completing first for Kill. The other operations leave it at its
// default.
int OnTarget(const Object& target, Operation operation, bool flag = true) {
    TweenManager* m = Tweens::Manager();
    return m ? m->ApplyToTarget(target, operation, flag) : 0;
}

int OnId(std::string_view id, Operation operation, bool flag = true) {
    TweenManager* m = Tweens::Manager();
    return m ? m->ApplyToId(id, operation, flag) : 0;
}

// Takes both keys in one call, so the manager does the matching and nothing has to be intersected
// here.
int OnBoth(const Object& target, std::string_view id, Operation operation, bool flag = true) {
    TweenManager* m = Tweens::Manager();
    return m ? m->ApplyToTargetAndId(target, id, operation, flag) : 0;
}

int OnAll(Operation operation, bool flag = true) {
    TweenManager* m = Tweens::Manager();
    return m ? m->ApplyToAll(operation, flag) : 0;
}

}  // namespace

// Fetched afresh each time rather than cached, so a pointer from an earlier world is not kept. The
// error is logged for queries as well: asking for a count without a world reports it too.
TweenManager* Tweens::Manager() {
    World* world = World::Current();
    if (!world) {
        Debug::LogError("Tweens need a running world");
        return nullptr;
    }
    return &world->Extension<TweenManager>();
}

// Drives the world position, so the end does not depend on the parent. LocalMove is the
// counterpart within the parent's space.
Tween Tweens::Move(Transform& target, const Vector3& end, float duration, bool snapping) {
    return Value(P::TransformPosition, target, end, duration, snapping);
}
Tween Tweens::LocalMove(Transform& target, const Vector3& end, float duration, bool snapping) {
    return Value(P::TransformLocalPosition, target, end, duration, snapping);
}
// The end is in Euler angles. The default-free mode argument matters: Shortest blends between
// quaternions, Full runs the angles themselves and can make several turns, and the axis modes add
// the angles to the starting rotation.
Tween Tweens::Rotate(Transform& target, const Vector3& end, float duration, RotateMode mode) {
    return Rotation(P::TransformRotation, target, end, duration, mode);
}
Tween Tweens::LocalRotate(Transform& target, const Vector3& end, float duration, RotateMode mode) {
    return Rotation(P::TransformLocalRotation, target, end, duration, mode);
}
Tween Tweens::Scale(Transform& target, const Vector3& end, float duration) {
    return Value(P::TransformLocalScale, target, end, duration);
}
Tween Tweens::Scale(Transform& target, float uniformEnd, float duration) {
    // One number is spread over all three axes: 2 scales to (2, 2, 2), whatever the proportions
    // were at the start.
    return Value(P::TransformLocalScale, target, Vector3(uniformEnd), duration);
}
Tween Tweens::PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity,
                            bool snapping) {
    // Works on the local position, unlike Move, so a target under a moving parent still follows it
    // during the punch.
    return Punch(P::TransformLocalPosition, target, punch, duration, vibrato, elasticity, snapping);
}
Tween Tweens::PunchRotation(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    // Snapping is fixed to false because the offset is turned into a quaternion before it is
    // written.
    return Punch(P::TransformLocalRotation, target, punch, duration, vibrato, elasticity, false);
}
Tween Tweens::PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Punch(P::TransformLocalScale, target, punch, duration, vibrato, elasticity, false);
}
Tween Tweens::ShakePosition(Transform& target, const Vector3& strength, float duration, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    // Local for the same reason as the punch: the parent's own movement is kept.
    return Shake(P::TransformLocalPosition, target, strength, duration, vibrato, randomness, snapping, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& target, const Vector3& strength, float duration, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(P::TransformLocalRotation, target, strength, duration, vibrato, randomness, false, fadeOut);
}
Tween Tweens::ShakeScale(Transform& target, const Vector3& strength, float duration, int vibrato, float randomness,
                         bool fadeOut) {
    // The shake is added to the starting scale, so the strength is in units of scale: 0.5 on a
    // scale of 1 stays between 0.5 and 1.5.
    return Shake(P::TransformLocalScale, target, strength, duration, vibrato, randomness, false, fadeOut);
}

// The type is written engine::Color because inside this class the plain name finds the Color
// methods.
Tween Tweens::Color(Light& target, const engine::Color& end, float duration) {
    return Value(P::LightColor, target, end, duration);
}
Tween Tweens::Intensity(Light& target, float end, float duration) {
    return Value(P::LightIntensity, target, end, duration);
}
Tween Tweens::Color(Renderer& target, const engine::Color& end, float duration) {
    // The start is read from the renderer's shared material rather than from the renderer itself.
    return Value(P::MaterialColor, target, end, duration);
}
Tween Tweens::Fade(Renderer& target, float alpha, float duration) {
    // Uses the alpha property with one lane, so red, green and blue take no part in the tween's
    // own values. A colour tween would need an end for them too.
    return Value(P::MaterialAlpha, target, alpha, duration);
}
Tween Tweens::Color(SpriteRenderer& target, const engine::Color& end, float duration) {
    return Value(P::SpriteColor, target, end, duration);
}
Tween Tweens::Fade(SpriteRenderer& target, float alpha, float duration) {
    return Value(P::SpriteAlpha, target, alpha, duration);
}

Tween Tweens::Hooked(const TweenPropertyHook& hook, Object& target, const TweenValue& end, float duration,
                     bool snapping) {
    TweenManager* m = Manager();
    // The manager gives the hook a property number, and from there it runs like a built-in
    // property. Numbers are handed out per manager, so they must not be stored and used with
    // another one. The hook is known by its address and must live as long as the program.
    return m ? Value(m->Hook(hook), target, end, duration, snapping) : Tween();
}
Tween Tweens::HookedPunch(const TweenPropertyHook& hook, Object& target, const Vector3& punch, float duration,
                          int vibrato, float elasticity, bool snapping) {
    TweenManager* m = Manager();
    // The offset has three components, so a hooked property with a fourth lane keeps its starting
    // value there.
    return m ? Punch(m->Hook(hook), target, punch, duration, vibrato, elasticity, snapping) : Tween();
}
Tween Tweens::HookedShake(const TweenPropertyHook& hook, Object& target, const Vector3& strength, float duration,
                          int vibrato, float randomness, bool snapping, bool fadeOut) {
    TweenManager* m = Manager();
    return m ? Shake(m->Hook(hook), target, strength, duration, vibrato, randomness, snapping, fadeOut) : Tween();
}
Tween Tweens::HookedText(const TweenTextHook& hook, Object& target, std::string end, float duration, bool richText,
                         ScrambleMode scramble, std::string scrambleChars) {
    TweenManager* m = Manager();
    // Text has no lanes, so it skips Value and the property numbers and goes to the manager with
    // its hook. Both strings are moved on, since they were taken by value.
    return m ? m->CreateText(hook, target, std::move(end), duration, richText, scramble, std::move(scrambleChars))
             : Tween();
}

Tween Tweens::Aspect(Camera& target, float end, float duration) { return Value(P::CameraAspect, target, end, duration); }
Tween Tweens::BackgroundColor(Camera& target, const engine::Color& end, float duration) {
    return Value(P::CameraBackgroundColor, target, end, duration);
}
Tween Tweens::FieldOfView(Camera& target, float end, float duration) {
    return Value(P::CameraFieldOfView, target, end, duration);
}
Tween Tweens::OrthoSize(Camera& target, float end, float duration) {
    return Value(P::CameraOrthographicSize, target, end, duration);
}
Tween Tweens::PixelRect(Camera& target, const engine::Rect& end, float duration) {
    // Has a property of its own next to the viewport rectangle below. The two must not be swapped,
    // as each reads its start from a different camera getter.
    return Value(P::CameraPixelRect, target, end, duration);
}
Tween Tweens::ViewportRect(Camera& target, const engine::Rect& end, float duration) {
    return Value(P::CameraRect, target, end, duration);
}

Tween Tweens::Move(Rigidbody& target, const Vector3& end, float duration, bool snapping) {
    // Goes through the body's own position rather than its Transform's, so the start is what the
    // physics body reports.
    return Value(P::RigidbodyPosition, target, end, duration, snapping);
}
Tween Tweens::Rotate(Rigidbody& target, const Vector3& end, float duration, RotateMode mode) {
    return Rotation(P::RigidbodyRotation, target, end, duration, mode);
}
Tween Tweens::Move(Rigidbody2D& target, const Vector2& end, float duration, bool snapping) {
    return Value(P::Rigidbody2DPosition, target, end, duration, snapping);
}
Tween Tweens::Rotate(Rigidbody2D& target, float end, float duration) {
    // A plain number, not a rotation with a mode, so it does not look for the shorter way: from
    // 350 to an end of 10 it runs back through 340 degrees, not forward through 20.
    return Value(P::Rigidbody2DRotation, target, end, duration);
}

// The sequence starts without a target or property; without a world the handle is empty.
Sequence Tweens::CreateSequence() {
    TweenManager* m = Manager();
    return m ? m->CreateSequence() : Sequence();
}

// The control calls from here on come in up to three forms: by target, by id, and by both. They
// differ only in the helper they use.
int Tweens::Play(const Object& target) { return OnTarget(target, Operation::Play); }
int Tweens::PlayById(std::string_view id) { return OnId(id, Operation::Play); }
int Tweens::PlayById(const Object& target, std::string_view id) { return OnBoth(target, id, Operation::Play); }
int Tweens::Pause(const Object& target) { return OnTarget(target, Operation::Pause); }
int Tweens::PauseById(std::string_view id) { return OnId(id, Operation::Pause); }
int Tweens::PauseById(const Object& target, std::string_view id) { return OnBoth(target, id, Operation::Pause); }
int Tweens::TogglePause(const Object& target) { return OnTarget(target, Operation::TogglePause); }
int Tweens::TogglePauseById(std::string_view id) { return OnId(id, Operation::TogglePause); }
int Tweens::TogglePauseById(const Object& target, std::string_view id) {
    return OnBoth(target, id, Operation::TogglePause);
}
int Tweens::PlayForward(const Object& target) { return OnTarget(target, Operation::PlayForward); }
int Tweens::PlayForwardById(std::string_view id) { return OnId(id, Operation::PlayForward); }
int Tweens::PlayForwardById(const Object& target, std::string_view id) {
    return OnBoth(target, id, Operation::PlayForward);
}
int Tweens::PlayBackwards(const Object& target) { return OnTarget(target, Operation::PlayBackwards); }
int Tweens::PlayBackwardsById(std::string_view id) { return OnId(id, Operation::PlayBackwards); }
int Tweens::PlayBackwardsById(const Object& target, std::string_view id) {
    return OnBoth(target, id, Operation::PlayBackwards);
}
// The includeDelay argument travels as the operation's flag, as it does for Restart.
int Tweens::Rewind(const Object& target, bool includeDelay) { return OnTarget(target, Operation::Rewind, includeDelay); }
int Tweens::RewindById(std::string_view id, bool includeDelay) { return OnId(id, Operation::Rewind, includeDelay); }
int Tweens::RewindById(const Object& target, std::string_view id, bool includeDelay) {
    return OnBoth(target, id, Operation::Rewind, includeDelay);
}
int Tweens::Restart(const Object& target, bool includeDelay) {
    return OnTarget(target, Operation::Restart, includeDelay);
}
int Tweens::RestartById(std::string_view id, bool includeDelay) { return OnId(id, Operation::Restart, includeDelay); }
int Tweens::RestartById(const Object& target, std::string_view id, bool includeDelay) {
    return OnBoth(target, id, Operation::Restart, includeDelay);
}
// Here the flag carries withCallbacks, so passing false must reach the manager rather than the
// helper's default of true.
int Tweens::Complete(const Object& target, bool withCallbacks) {
    return OnTarget(target, Operation::Complete, withCallbacks);
}
int Tweens::CompleteById(std::string_view id, bool withCallbacks) {
    return OnId(id, Operation::Complete, withCallbacks);
}
int Tweens::CompleteById(const Object& target, std::string_view id, bool withCallbacks) {
    return OnBoth(target, id, Operation::Complete, withCallbacks);
}
// The flag says whether the tweens are completed before they go. It is passed explicitly, because
// the helper's default of true would complete them.
int Tweens::Kill(const Object& target, bool complete) { return OnTarget(target, Operation::Kill, complete); }
int Tweens::KillById(std::string_view id, bool complete) { return OnId(id, Operation::Kill, complete); }
int Tweens::KillById(const Object& target, std::string_view id, bool complete) {
    return OnBoth(target, id, Operation::Kill, complete);
}
int Tweens::PlayAll() { return OnAll(Operation::Play); }
int Tweens::PauseAll() { return OnAll(Operation::Pause); }
// Reaches every tween the manager applies the operation to, whatever its target or id, with the
// same flag as the narrower kills.
int Tweens::KillAll(bool complete) { return OnAll(Operation::Kill, complete); }

// True as soon as one of the target's tweens is playing. A target whose tweens are all paused
// gives false, so this does not tell whether it has tweens at all; TweensOf does.
bool Tweens::IsTweening(const Object& target) {
    TweenManager* m = Manager();
    if (!m) return false;
    for (const Tween& tween : m->TweensOf(target)) {
        if (tween.IsPlaying()) return true;
    }
    return false;
}

std::vector<Tween> Tweens::TweensOf(const Object& target) {
    TweenManager* m = Manager();
    return m ? m->TweensOf(target) : std::vector<Tween>();
}

// An empty list can mean that nothing carries the id or that there is no world; only the logged
// error tells them apart.
std::vector<Tween> Tweens::TweensById(std::string_view id) {
    TweenManager* m = Manager();
    return m ? m->TweensWithId(id) : std::vector<Tween>();
}

std::size_t Tweens::ActiveCount() {
    TweenManager* m = Manager();
    return m ? m->ActiveCount() : 0;
}

// Counted by the manager separately from ActiveCount, so callers need not walk the handles
// themselves.
std::size_t Tweens::PlayingCount() {
    TweenManager* m = Manager();
    return m ? m->PlayingCount() : 0;
}

}  // namespace engine
