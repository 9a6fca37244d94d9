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
class CanvasGroup;
class Graphic;
class Light;
class Object;
class RectTransform;
class Renderer;
class Rigidbody;
class Rigidbody2D;
class SpriteRenderer;
class Text;
class Transform;

// The tweening library's front door, on the tween manager of the world whose frame is running
// (World::Current()). Every tween starts playing at once (pause it to hold it), with the out-quad
// ease, one loop, no delay, auto-kill on, registered under the component it animates. Outside any
// world nothing is made: the calls log an error and give empty handles and zero counts.
class Tweens {
public:
    // The current world's tween manager, made on first use; null outside any world.
    static TweenManager* Manager();

    // ---- transforms
    // World position.
    static Tween Move(Transform& target, const Vector3& end, float duration, bool snapping = false);
    static Tween LocalMove(Transform& target, const Vector3& end, float duration, bool snapping = false);
    // World rotation to Euler angles in degrees.
    static Tween Rotate(Transform& target, const Vector3& end, float duration, RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Transform& target, const Vector3& end, float duration,
                             RotateMode mode = RotateMode::Shortest);
    // Local scale.
    static Tween Scale(Transform& target, const Vector3& end, float duration);
    static Tween Scale(Transform& target, float uniformEnd, float duration);
    // Local position, local rotation (punch in Euler degrees) and local scale punches.
    static Tween PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f, bool snapping = false);
    static Tween PunchRotation(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // Local position, local rotation (strength in Euler degrees) and local scale shakes.
    static Tween ShakePosition(Transform& target, const Vector3& strength, float duration, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakeRotation(Transform& target, const Vector3& strength, float duration, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakeScale(Transform& target, const Vector3& strength, float duration, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);

    // ---- interface rectangles
    static Tween AnchorPos(RectTransform& target, const Vector2& end, float duration, bool snapping = false);
    static Tween AnchorPos3D(RectTransform& target, const Vector3& end, float duration, bool snapping = false);
    static Tween SizeDelta(RectTransform& target, const Vector2& end, float duration, bool snapping = false);
    static Tween PunchAnchorPos(RectTransform& target, const Vector2& punch, float duration, int vibrato = 10,
                                float elasticity = 1.0f, bool snapping = false);
    static Tween ShakeAnchorPos(RectTransform& target, const Vector2& strength, float duration, int vibrato = 10,
                                float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

    // ---- colours and opacity
    // An interface graphic (image, raw image, text).
    static Tween Color(Graphic& target, const engine::Color& end, float duration);
    static Tween Fade(Graphic& target, float alpha, float duration);
    // A group-visibility component's opacity.
    static Tween Fade(CanvasGroup& target, float alpha, float duration);
    static Tween Color(Light& target, const engine::Color& end, float duration);
    static Tween Intensity(Light& target, float end, float duration);
    // A renderer's own material (made from the shared one on first write).
    static Tween Color(Renderer& target, const engine::Color& end, float duration);
    static Tween Fade(Renderer& target, float alpha, float duration);
    static Tween Color(SpriteRenderer& target, const engine::Color& end, float duration);
    static Tween Fade(SpriteRenderer& target, float alpha, float duration);

    // ---- text
    // Types the end text out over the duration, over the old text (relative: after it). Rich text
    // keeps <...> tags whole; a scramble mode shows random characters where the end text is not
    // reached yet (Custom: drawn from scrambleChars).
    static Tween Text(engine::Text& target, std::string end, float duration, bool richText = false,
                      ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = {});

    // ---- cameras
    static Tween Aspect(Camera& target, float end, float duration);
    static Tween BackgroundColor(Camera& target, const engine::Color& end, float duration);
    static Tween FieldOfView(Camera& target, float end, float duration);
    static Tween OrthoSize(Camera& target, float end, float duration);
    static Tween PixelRect(Camera& target, const engine::Rect& end, float duration);
    // The normalised viewport rectangle.
    static Tween ViewportRect(Camera& target, const engine::Rect& end, float duration);

    // ---- rigid bodies
    static Tween Move(Rigidbody& target, const Vector3& end, float duration, bool snapping = false);
    static Tween Rotate(Rigidbody& target, const Vector3& end, float duration, RotateMode mode = RotateMode::Shortest);
    static Tween Move(Rigidbody2D& target, const Vector2& end, float duration, bool snapping = false);
    // The angle about z in degrees, through every angle in between.
    static Tween Rotate(Rigidbody2D& target, float end, float duration);

    // ---- anything: a getter/setter pair of a float, Vector2/3/4, colour or rectangle
    template <class T>
        requires std::is_constructible_v<TweenValue, T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, const T& end, float duration);

    // ---- sequences
    static Sequence CreateSequence();

    // ---- operations by registered target, by id, or by both; each answers how many tweens it
    // changed. Tweens inside sequences are reached through their sequences.
    static int Play(const Object& target);
    static int PlayById(std::string_view id);
    static int PlayById(const Object& target, std::string_view id);
    static int Pause(const Object& target);
    static int PauseById(std::string_view id);
    static int PauseById(const Object& target, std::string_view id);
    static int TogglePause(const Object& target);
    static int TogglePauseById(std::string_view id);
    static int TogglePauseById(const Object& target, std::string_view id);
    static int PlayForward(const Object& target);
    static int PlayForwardById(std::string_view id);
    static int PlayForwardById(const Object& target, std::string_view id);
    static int PlayBackwards(const Object& target);
    static int PlayBackwardsById(std::string_view id);
    static int PlayBackwardsById(const Object& target, std::string_view id);
    static int Rewind(const Object& target, bool includeDelay = true);
    static int RewindById(std::string_view id, bool includeDelay = true);
    static int RewindById(const Object& target, std::string_view id, bool includeDelay = true);
    static int Restart(const Object& target, bool includeDelay = true);
    static int RestartById(std::string_view id, bool includeDelay = true);
    static int RestartById(const Object& target, std::string_view id, bool includeDelay = true);
    static int Complete(const Object& target, bool withCallbacks = true);
    static int CompleteById(std::string_view id, bool withCallbacks = true);
    static int CompleteById(const Object& target, std::string_view id, bool withCallbacks = true);
    static int Kill(const Object& target, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillById(const Object& target, std::string_view id, bool complete = false);
    // An id where the flag goes would read as true; the ById forms take ids.
    static int Rewind(const Object& target, const char* id) = delete;
    static int Restart(const Object& target, const char* id) = delete;
    static int Complete(const Object& target, const char* id) = delete;
    static int Kill(const Object& target, const char* id) = delete;
    // Every tween of the world.
    static int PlayAll();
    static int PauseAll();
    static int KillAll(bool complete = false);

    // ---- queries
    // Some tween registered under the target is playing.
    static bool IsTweening(const Object& target);
    static std::vector<Tween> TweensOf(const Object& target);
    static std::vector<Tween> TweensById(std::string_view id);
    // Live tweens, and those of them playing.
    static std::size_t ActiveCount();
    static std::size_t PlayingCount();
};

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
