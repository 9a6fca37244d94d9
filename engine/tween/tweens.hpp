#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/tween/rotate_mode.hpp"
#include "engine/tween/scramble_mode.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_value.hpp"

namespace engine {

class Camera;
class Light;
class Object;
class Renderer;
class Rigidbody;
class Rigidbody2D;
class SpriteRenderer;
class Transform;

// The tweening library's front door, on the tween manager of the world whose frame is running
// (World::Current()). Every tween starts playing at once (pause it to hold it), with the out-quad
// ease, one loop, no delay, auto-kill on, registered under the component it animates. Outside any
// world nothing is made: the calls log an error and give empty handles and zero counts.
// A namespace, so that the modules above add the tweens of their own components under the same
// name: the interface's rectangles, colours, groups and texts are in engine/ui/ui_tweens.hpp.
namespace Tweens {
// The current world's tween manager, made on first use; null outside any world.
TweenManager* Manager();

// ---- transforms
// World position.
Tween Move(Transform& target, const Vector3& end, float duration, bool snapping = false);
Tween LocalMove(Transform& target, const Vector3& end, float duration, bool snapping = false);
// World rotation to Euler angles in degrees.
Tween Rotate(Transform& target, const Vector3& end, float duration, RotateMode mode = RotateMode::Shortest);
Tween LocalRotate(Transform& target, const Vector3& end, float duration,
                  RotateMode mode = RotateMode::Shortest);
// Local scale.
Tween Scale(Transform& target, const Vector3& end, float duration);
Tween Scale(Transform& target, float uniformEnd, float duration);
// Local position, local rotation (punch in Euler degrees) and local scale punches.
Tween PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f, bool snapping = false);
Tween PunchRotation(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
// Local position, local rotation (strength in Euler degrees) and local scale shakes.
Tween ShakePosition(Transform& target, const Vector3& strength, float duration, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakeRotation(Transform& target, const Vector3& strength, float duration, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(Transform& target, const Vector3& strength, float duration, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);

// ---- colours and opacity
Tween Color(Light& target, const engine::Color& end, float duration);
Tween Intensity(Light& target, float end, float duration);
// A renderer's own material (made from the shared one on first write).
Tween Color(Renderer& target, const engine::Color& end, float duration);
Tween Fade(Renderer& target, float alpha, float duration);
Tween Color(SpriteRenderer& target, const engine::Color& end, float duration);
Tween Fade(SpriteRenderer& target, float alpha, float duration);

// ---- cameras
Tween Aspect(Camera& target, float end, float duration);
Tween BackgroundColor(Camera& target, const engine::Color& end, float duration);
Tween FieldOfView(Camera& target, float end, float duration);
Tween OrthoSize(Camera& target, float end, float duration);
Tween PixelRect(Camera& target, const engine::Rect& end, float duration);
// The normalised viewport rectangle.
Tween ViewportRect(Camera& target, const engine::Rect& end, float duration);

// ---- rigid bodies
Tween Move(Rigidbody& target, const Vector3& end, float duration, bool snapping = false);
Tween Rotate(Rigidbody& target, const Vector3& end, float duration, RotateMode mode = RotateMode::Shortest);
Tween Move(Rigidbody2D& target, const Vector2& end, float duration, bool snapping = false);
// The angle about z in degrees, through every angle in between.
Tween Rotate(Rigidbody2D& target, float end, float duration);

// ---- anything: a getter/setter pair of a float, Vector2/3/4, colour or rectangle
template <class T>
    requires std::is_constructible_v<TweenValue, T>
Tween To(std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, const T& end, float duration);

// ---- a property of a component kind this library does not know, through its hook (a module's
// own tweens are made of these): a value, a punch and a shake of a lane property, and a text
// typed out (see Text in engine/ui/ui_tweens.hpp)
Tween Hooked(const TweenPropertyHook& hook, Object& target, const TweenValue& end, float duration,
             bool snapping = false);
Tween HookedPunch(const TweenPropertyHook& hook, Object& target, const Vector3& punch, float duration,
                  int vibrato, float elasticity, bool snapping);
Tween HookedShake(const TweenPropertyHook& hook, Object& target, const Vector3& strength, float duration,
                  int vibrato, float randomness, bool snapping, bool fadeOut);
Tween HookedText(const TweenTextHook& hook, Object& target, std::string end, float duration, bool richText,
                 ScrambleMode scramble, std::string scrambleChars);

// ---- sequences
Sequence CreateSequence();

// ---- operations by registered target, by id, or by both; each answers how many tweens it
// changed. Tweens inside sequences are reached through their sequences.
int Play(const Object& target);
int PlayById(std::string_view id);
int PlayById(const Object& target, std::string_view id);
int Pause(const Object& target);
int PauseById(std::string_view id);
int PauseById(const Object& target, std::string_view id);
int TogglePause(const Object& target);
int TogglePauseById(std::string_view id);
int TogglePauseById(const Object& target, std::string_view id);
int PlayForward(const Object& target);
int PlayForwardById(std::string_view id);
int PlayForwardById(const Object& target, std::string_view id);
int PlayBackwards(const Object& target);
int PlayBackwardsById(std::string_view id);
int PlayBackwardsById(const Object& target, std::string_view id);
int Rewind(const Object& target, bool includeDelay = true);
int RewindById(std::string_view id, bool includeDelay = true);
int RewindById(const Object& target, std::string_view id, bool includeDelay = true);
int Restart(const Object& target, bool includeDelay = true);
int RestartById(std::string_view id, bool includeDelay = true);
int RestartById(const Object& target, std::string_view id, bool includeDelay = true);
int Complete(const Object& target, bool withCallbacks = true);
int CompleteById(std::string_view id, bool withCallbacks = true);
int CompleteById(const Object& target, std::string_view id, bool withCallbacks = true);
int Kill(const Object& target, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillById(const Object& target, std::string_view id, bool complete = false);
// An id where the flag goes would read as true; the ById forms take ids.
int Rewind(const Object& target, const char* id) = delete;
int Restart(const Object& target, const char* id) = delete;
int Complete(const Object& target, const char* id) = delete;
int Kill(const Object& target, const char* id) = delete;
// Every tween of the world.
int PlayAll();
int PauseAll();
int KillAll(bool complete = false);

// ---- queries
// Some tween registered under the target is playing.
bool IsTweening(const Object& target);
std::vector<Tween> TweensOf(const Object& target);
std::vector<Tween> TweensById(std::string_view id);
// Live tweens, and those of them playing.
std::size_t ActiveCount();
std::size_t PlayingCount();
}  // namespace Tweens

template <class T>
    requires std::is_constructible_v<TweenValue, T>
Tween Tweens::To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                 const T& end, float duration) {
    TweenManager* manager = Manager();
    if (!manager) return {};
    auto get = [getter = std::move(getter)](float* lanes) {
        if (!getter) return;
        TweenValue value(getter());
        std::copy(value.lanes, value.lanes + 4, lanes);
    };
    auto set = [setter = std::move(setter)](const float* lanes) {
        if (!setter) return;
        TweenValue value(0.0f);
        std::copy(lanes, lanes + 4, value.lanes);
        setter(value.As<T>());
    };
    return manager->CreateAccessor(std::move(get), std::move(set), TweenValue(end), duration);
}

}  // namespace engine
