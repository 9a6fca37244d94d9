/*
 * Turns a component's stored settings into one library tween and steers that tween afterwards.
 * Awake or Start calls CreateTween, which settles the target kind, picks a builder from a table
 * indexed by animation type, and then applies the shared options, the event callbacks and the
 * initial play state. Many control operations hand the own scene object or an id to the library
 * instead of using the `tween` handle, so they also reach tweens made by other components.
 * `_playCount` is the cursor of DOPlayNext, and the rewind and restart operations set it back to
 * -1.
 */
#include "lumenfox/tweening/c_tween_animation.hpp"

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_tweens.hpp"

namespace Lumenfox::Tweening {

using engine::Tween;
namespace Tweens = engine::Tweens;

namespace {

// A tween whose callbacks may outlive the component reach it through this reference.
using SelfRef = engine::Ref<CTweenAnimation>;
using EAnimationType = CTweenAnimation::EAnimationType;
using ETargetType = CTweenAnimation::ETargetType;

// What the per-type builders share: the component's settings, the tween object's transform, and
// the one typed lookup of the target.
class TweenBuild {
public:
    TweenBuild(CTweenAnimation& settings, engine::Component& target, engine::Transform& tweenObject)
        : c(settings), own(tweenObject), target_(target) {}

    // Builds with the target read as T. A forced target type may name a kind the component is
    // not: then no tween, and the mismatch is noted for the component to report.
    template <class T, class Make>
    Tween With(Make&& make) {
        // The cast is checked because the kind may come from the scene data or from
        // ForcedTargetType. With ForcedTargetType set to Light and an Image as Target, it yields
        // null, `mismatch` is raised and the empty tween makes CreateTween stop after its warning.
        if (T* typed = dynamic_cast<T*>(&target_)) return make(*typed);
        mismatch = true;
        return {};
    }
    // The same, for a type that handles a single target kind.
    template <class T, class Make>
    Tween When(ETargetType kind, Make&& make) {
        // Another target kind yields an empty tween without raising `mismatch`, so CreateTween
        // ends without a warning. A Text animation whose TargetType is Image takes this path.
        return c.TargetType == kind ? With<T>(std::forward<Make>(make)) : Tween{};
    }

    // Not const, because the colour and fade builders write to the settings.
    CTweenAnimation& c;
    engine::Transform& own;
    bool mismatch = false;

private:
    // Kept as the base type and private, so that builders have to go through With or When and
    // their checked cast.
    engine::Component& target_;
};

Tween BuildMove(TweenBuild& b) {
    const CTweenAnimation& c = b.c;
    // A generic lambda, so that overload resolution on the target's type picks the matching
    // Tweens::Move for the 3D body and the transform.
    auto move = [&](auto& t) { return Tweens::Move(t, c.EndValueVectorThree, c.Duration, c.OptionalBoolZero); };
    switch (c.TargetType) {
        case ETargetType::UiRect:
            return b.With<engine::RectTransform>([&](engine::RectTransform& t) {
                // A rectangle is moved in anchored space, the same space that ResolveMoveTarget
                // converts into and DORestart reads back. The three have to stay in step.
                return Tweens::AnchorPos3D(t, c.EndValueVectorThree, c.Duration, c.OptionalBoolZero);
            });
        case ETargetType::Body3D: return b.With<engine::Rigidbody>(move);
        case ETargetType::Body2D:
            return b.With<engine::Rigidbody2D>([&](engine::Rigidbody2D& t) {
                // A 2D body has no depth, so the z of the end value is dropped here.
                return Tweens::Move(t, engine::Vector2(c.EndValueVectorThree), c.Duration, c.OptionalBoolZero);
            });
        case ETargetType::Transform: return b.With<engine::Transform>(move);
        default: return {};
    }
}

Tween BuildRotate(TweenBuild& b) {
    const CTweenAnimation& c = b.c;
    auto rotate = [&](auto& t) { return Tweens::Rotate(t, c.EndValueVectorThree, c.Duration, c.OptionalRotationMode); };
    switch (c.TargetType) {
        case ETargetType::Body3D: return b.With<engine::Rigidbody>(rotate);
        case ETargetType::Body2D:
            // A 2D body turns about one axis only: the end value is the single angle in
            // EndValueFloat, and the rotation vector and mode are not used.
            return b.With<engine::Rigidbody2D>(
                [&](engine::Rigidbody2D& t) { return Tweens::Rotate(t, c.EndValueFloat, c.Duration); });
        case ETargetType::Transform: return b.With<engine::Transform>(rotate);
        default: return {};
    }
}

// Colours and fades are absolute for good.
Tween BuildColor(TweenBuild& b) {
    // Written to the component itself because CreateTween reads IsRelative after the builder
    // returns. Left true, it would reach From or SetRelative and the end colour would count as an
    // offset.
    b.c.IsRelative = false;
    auto color = [&](auto& t) { return Tweens::Color(t, b.c.EndValueColor, b.c.Duration); };
    switch (b.c.TargetType) {
        case ETargetType::Image:
        // Cast to the shared base Graphic rather than to Image, since TypeToDOTargetType also
        // files a RawImage under the Image kind.
        case ETargetType::Text: return b.With<engine::Graphic>(color);
        case ETargetType::Light: return b.With<engine::Light>(color);
        case ETargetType::Renderer: return b.With<engine::Renderer>(color);
        case ETargetType::Sprite: return b.With<engine::SpriteRenderer>(color);
        default: return {};
    }
}

Tween BuildFade(TweenBuild& b) {
    b.c.IsRelative = false;
    const float alpha = b.c.EndValueFloat;
    const float d = b.c.Duration;
    auto fade = [&](auto& t) { return Tweens::Fade(t, alpha, d); };
    switch (b.c.TargetType) {
        case ETargetType::VisibilityGroup: return b.With<engine::CanvasGroup>(fade);
        case ETargetType::Image:
        case ETargetType::Text: return b.With<engine::Graphic>(fade);
        case ETargetType::Light:
            // A light is faded through its intensity, so EndValueFloat is an intensity here and
            // not an opacity.
            return b.With<engine::Light>([&](engine::Light& t) { return Tweens::Intensity(t, alpha, d); });
        case ETargetType::Renderer: return b.With<engine::Renderer>(fade);
        case ETargetType::Sprite: return b.With<engine::SpriteRenderer>(fade);
        default: return {};
    }
}

// Punches and shakes of a position: an interface rectangle's anchored x and y, or a transform's
// position, each with the library's tween for that kind. Vibrato, elasticity or randomness, and
// snapping come from the optional settings; tail is what follows them (a shake's fade-out).
template <class... Tail>
using PositionWave = Tween (*)(engine::RectTransform&, const engine::Vector2&, float, int, float, bool, Tail...);
template <class... Tail>
using PlainPositionWave = Tween (*)(engine::Transform&, const engine::Vector3&, float, int, float, bool, Tail...);

// Tail is deduced from both function pointers and from the trailing arguments, which must agree:
// empty for the punches, a single bool for the shakes.
template <class... Tail>
Tween BuildPositionWave(TweenBuild& b, PositionWave<Tail...> onRect, PlainPositionWave<Tail...> onTransform,
                        Tail... tail) {
    const CTweenAnimation& c = b.c;
    if (c.TargetType == ETargetType::UiRect) {
        return b.With<engine::RectTransform>([&](engine::RectTransform& t) {
            return onRect(t, engine::Vector2(c.EndValueVectorThree), c.Duration, c.OptionalIntZero,
                          c.OptionalFloatZero, c.OptionalBoolZero, tail...);
        });
    }
    // Kinds other than a rectangle or a transform fall through to an empty tween. PunchPosition on
    // a target of kind Body3D therefore creates nothing.
    return b.When<engine::Transform>(ETargetType::Transform, [&](engine::Transform& t) {
        return onTransform(t, c.EndValueVectorThree, c.Duration, c.OptionalIntZero, c.OptionalFloatZero,
                           c.OptionalBoolZero, tail...);
    });
}

// A camera's property, for the six camera types: the library's tween of it and the setting that
// holds its end value.
template <auto Make, auto EndValue>
Tween BuildCamera(TweenBuild& b) {
    // The end value is read through the member pointer when the builder runs, so the camera
    // entries of the table differ only in their template arguments.
    return b.When<engine::Camera>(ETargetType::Camera,
                                  [&](engine::Camera& t) { return Make(t, b.c.*EndValue, b.c.Duration); });
}

using Builder = Tween (*)(TweenBuild&);

// One builder per animation type, by the type's value.
constexpr Builder kBuilders[] = {
    /* None */ [](TweenBuild&) { return Tween{}; },
    /* Move */ BuildMove,
    /* LocalMove */
    [](TweenBuild& b) { return Tweens::LocalMove(b.own, b.c.EndValueVectorThree, b.c.Duration, b.c.OptionalBoolZero); },
    /* Rotate */ BuildRotate,
    /* LocalRotate */
    [](TweenBuild& b) {
        // Acts on the tween object's transform and ignores Target's kind, as the other entries
        // using `own` do. Target must still be set, because CreateTween returns before any builder
        // runs when it is null.
        return Tweens::LocalRotate(b.own, b.c.EndValueVectorThree, b.c.Duration, b.c.OptionalRotationMode);
    },
    /* Scale */
    [](TweenBuild& b) {
        // The flag selects uniform scale here: with EndValueFloat at 1.5 that one number is the
        // end scale and the vector is ignored.
        return b.c.OptionalBoolZero ? Tweens::Scale(b.own, b.c.EndValueFloat, b.c.Duration)
                                    : Tweens::Scale(b.own, b.c.EndValueVectorThree, b.c.Duration);
    },
    /* Color */ BuildColor,
    /* Fade */ BuildFade,
    /* Text */
    [](TweenBuild& b) {
        const CTweenAnimation& c = b.c;
        // For text the shared flag OptionalBoolZero means rich text, not snapping.
        return b.When<engine::Text>(ETargetType::Text, [&](engine::Text& t) {
            return Tweens::Text(t, c.EndValueString, c.Duration, c.OptionalBoolZero, c.OptionalScrambleMode,
                                c.OptionalString);
        });
    },
    /* PunchPosition */
    [](TweenBuild& b) { return BuildPositionWave(b, &Tweens::PunchAnchorPos, &Tweens::PunchPosition); },
    /* PunchRotation */
    [](TweenBuild& b) {
        return Tweens::PunchRotation(b.own, b.c.EndValueVectorThree, b.c.Duration, b.c.OptionalIntZero,
                                     b.c.OptionalFloatZero);
    },
    /* PunchScale */
    [](TweenBuild& b) {
        return Tweens::PunchScale(b.own, b.c.EndValueVectorThree, b.c.Duration, b.c.OptionalIntZero,
                                  b.c.OptionalFloatZero);
    },
    /* ShakePosition: fading out */
    [](TweenBuild& b) { return BuildPositionWave(b, &Tweens::ShakeAnchorPos, &Tweens::ShakePosition, true); },
    /* ShakeRotation */
    [](TweenBuild& b) {
        return Tweens::ShakeRotation(b.own, b.c.EndValueVectorThree, b.c.Duration, b.c.OptionalIntZero,
                                     b.c.OptionalFloatZero, true);
    },
    /* ShakeScale */
    [](TweenBuild& b) {
        return Tweens::ShakeScale(b.own, b.c.EndValueVectorThree, b.c.Duration, b.c.OptionalIntZero,
                                  b.c.OptionalFloatZero, true);
    },
    /* CameraAspect */ BuildCamera<&Tweens::Aspect, &CTweenAnimation::EndValueFloat>,
    /* CameraBackgroundColor */ BuildCamera<&Tweens::BackgroundColor, &CTweenAnimation::EndValueColor>,
    /* CameraFieldOfView */ BuildCamera<&Tweens::FieldOfView, &CTweenAnimation::EndValueFloat>,
    /* CameraOrthoSize */ BuildCamera<&Tweens::OrthoSize, &CTweenAnimation::EndValueFloat>,
    /* CameraPixelRect */ BuildCamera<&Tweens::PixelRect, &CTweenAnimation::EndValueRect>,
    /* CameraRect */ BuildCamera<&Tweens::ViewportRect, &CTweenAnimation::EndValueRect>,
    /* UIWidthHeight: no snapping */
    [](TweenBuild& b) {
        const CTweenAnimation& c = b.c;
        // The flag already selects a uniform size here, so it can't also mean snapping, which is
        // passed as a fixed false below. EndValueFloat 200 with the flag set gives a size of (200,
        // 200).
        const engine::Vector2 size =
            c.OptionalBoolZero ? engine::Vector2(c.EndValueFloat, c.EndValueFloat) : c.EndValueVectorTwo;
        return b.When<engine::RectTransform>(ETargetType::UiRect, [&](engine::RectTransform& t) {
            return Tweens::SizeDelta(t, size, c.Duration, false);
        });
    },
};
// Checks the number of entries, 21 + 1 = 22, but not their order: each builder must sit at the
// index equal to its enum value. When a type is added at the end, the enumerator named here has to
// move along with it.
static_assert(std::size(kBuilders) == static_cast<std::size_t>(EAnimationType::UIWidthHeight) + 1,
              "one builder per animation type");

}  // namespace

std::string CTweenAnimation::Prefixed(std::string_view message) const {
    std::string text = gameObject().Name();
    text += " :: ";
    text += message;
    return text;
}

// The first message covers a component that animates itself but has no Target; everything else
// gets the general one. DORestart only gets here with TargetIsSelf off and TargetGO null, so it
// logs the second.
void CTweenAnimation::WarnUnsetTarget() const {
    if (TargetIsSelf && !Target) {
        engine::Debug::LogWarning(
            Prefixed("This tween animation was saved by an older version of the authoring tool and updates itself "
                     "when selected there; the tween will not be created"),
            &gameObject());
    } else {
        engine::Debug::LogWarning(
            Prefixed("This tween's target or target object is unset, the tween will not be created"), &gameObject());
    }
}

// Null when TargetIsSelf is off and TargetGO refers to nothing, so callers test the result before
// using it.
engine::GameObject* CTweenAnimation::GetTweenGO() const {
    return TargetIsSelf ? &gameObject() : TargetGO.Get();
}

// Decides whose object-wide control operations reach the tween. With TargetIsSelf off and
// TweenTargetIsTargetGO on, it answers to operations issued for TargetGO; otherwise to those of
// the own object.
engine::GameObject* CTweenAnimation::RegisteredTarget() const {
    return !TargetIsSelf && TweenTargetIsTargetGO ? TargetGO.Get() : &gameObject();
}

// ---- engine-driven steps -----------------------------------------------------------------------

void CTweenAnimation::Awake() {
    if (!IsActive || !IsValid) return;
    // A move to another object's position waits until every object has been placed.
    if (AnimationType == EAnimationType::Move && UseTargetAsVectorThree) return;
    CreateTween();
    // Set even when CreateTween gave up, so that Start does not try again and repeat the warning.
    _tweenCreated = true;
}

void CTweenAnimation::Start() {
    // The settings are tested afresh: a component that was inactive or invalid in Awake but has
    // been switched on since gets its tween here.
    if (_tweenCreated || !IsActive || !IsValid) return;
    CreateTween();
    _tweenCreated = true;
}

void CTweenAnimation::OnDestroy() {
    // Ends just this component's tween, whereas DOKill ends every tween registered under the
    // object.
    if (tween.IsActive()) tween.Kill(false);
    tween = {};
}

// ---- creation ------------------------------------------------------------------------------------

CTweenAnimation::ETargetType CTweenAnimation::TypeToDOTargetType(const engine::Component& t) {
    // Most derived kinds first: a rectangle is a transform, a sprite renderer is not a renderer here.
    if (dynamic_cast<const engine::SpriteRenderer*>(&t)) return ETargetType::Sprite;
    if (dynamic_cast<const engine::Renderer*>(&t)) return ETargetType::Renderer;
    if (dynamic_cast<const engine::Image*>(&t) || dynamic_cast<const engine::RawImage*>(&t)) return ETargetType::Image;
    if (dynamic_cast<const engine::Text*>(&t)) return ETargetType::Text;
    if (dynamic_cast<const engine::Camera*>(&t)) return ETargetType::Camera;
    if (dynamic_cast<const engine::CanvasGroup*>(&t)) return ETargetType::VisibilityGroup;
    if (dynamic_cast<const engine::Light*>(&t)) return ETargetType::Light;
    if (dynamic_cast<const engine::RectTransform*>(&t)) return ETargetType::UiRect;
    if (dynamic_cast<const engine::Rigidbody*>(&t)) return ETargetType::Body3D;
    if (dynamic_cast<const engine::Rigidbody2D*>(&t)) return ETargetType::Body2D;
    if (dynamic_cast<const engine::Transform*>(&t)) return ETargetType::Transform;
    // CreateTween turns this into a warning and creates no tween; a direct caller has to catch it.
    throw std::invalid_argument("The component on '" + t.Name() + "' is of a kind that tweens can't animate");
}

void CTweenAnimation::ResolveMoveTarget() {
    // The end value becomes a position, not an offset. Left relative, a move from x = 2 to an
    // object at x = 5 would end at 7.
    IsRelative = false;
    engine::Transform* to = EndValueTransform.Get();
    if (!to) {
        engine::Debug::LogWarning(
            Prefixed("This tween's TO target is NULL, a Vector3 of (0,0,0) will be used instead"), &gameObject());
        // The tween is still created and heads for the origin.
        EndValueVectorThree = engine::Vector3(0.0f);
        return;
    }
    if (TargetType != ETargetType::UiRect) {
        EndValueVectorThree = to->position();
        return;
    }
    if (!dynamic_cast<engine::RectTransform*>(to)) {
        engine::Debug::LogWarning(
            Prefixed("This tween's TO target should be a RectTransform, a Vector3 of (0,0,0) will be used instead"),
            &gameObject());
        EndValueVectorThree = engine::Vector3(0.0f);
        return;
    }
    auto* rect = dynamic_cast<engine::RectTransform*>(Target.Get());
    if (!rect) {
        engine::Debug::LogWarning(
            Prefixed("This tween's target and TO target are not of the same type. Please reassign the values"),
            &gameObject());
        // EndValueVectorThree keeps its stored value, but no tween follows: BuildMove tries the
        // same cast to RectTransform, which fails and reports the mismatch.
        return;
    }
    // The other object's world position is converted into the target's own anchored space, with
    // depth set to 0.
    EndValueVectorThree = engine::Vector3(rect->WorldToAnchoredPosition(to->position()), 0.0f);
}

// Each early return leaves `tween` as it was. The order matters: the target kind decides how a
// Move target is resolved, the resolved end value feeds the builder, and options and events go on
// before the play state is set.
void CTweenAnimation::CreateTween() {
    engine::GameObject* tweenObject = GetTweenGO();
    engine::Component* target = Target.Get();
    if (!target || !tweenObject) {
        WarnUnsetTarget();
        return;
    }
    // A forced kind replaces the stored one without looking at the component, and a kind already
    // stored is also kept as it is. Only an unset kind is worked out. The result stays in
    // TargetType, where DORestart reads it later.
    if (ForcedTargetType != ETargetType::Unset) {
        TargetType = ForcedTargetType;
    } else if (TargetType == ETargetType::Unset) {
        try {
            TargetType = TypeToDOTargetType(*target);
        } catch (const std::invalid_argument&) {
            engine::Debug::LogWarning(
                Prefixed("This tween's target is of a kind that can't be tweened, the tween will not be created"),
                &gameObject());
            return;
        }
    }

    if (AnimationType == EAnimationType::Move && UseTargetAsVectorThree) ResolveMoveTarget();
    const auto type = static_cast<std::size_t>(AnimationType);
    // One comparison covers both ends: 22 lies past the table, and a negative value such as -1
    // becomes a huge unsigned number.
    if (type >= std::size(kBuilders)) return;
    TweenBuild build(*this, *target, tweenObject->transform());
    Tween built = kBuilders[type](build);
    if (build.mismatch) {
        engine::Debug::LogWarning(
            Prefixed("This tween's target is not of the kind its target type names, the tween will not be created"),
            &gameObject());
    }
    // Also the exit for the None type and for pairs of animation and target kind that no builder
    // handles.
    if (!built.IsActive()) return;
    tween = built;

    // From takes the relative flag itself, so SetRelative is called only for a tween that runs
    // forwards.
    if (IsFrom)
        tween.From(IsRelative);
    else if (IsRelative)
        tween.SetRelative(true);

    // The dereference holds because a null tween object has already led to a return. The kill
    // callback compares handles so that the death of an earlier tween can't clear a newer one.
    tween.SetTarget(*RegisteredTarget())
        .SetDelay(Delay)
        .SetLoops(Loops, Loop)
        .SetAutoKill(AutoKill)
        .OnKill([self = SelfRef(this), handle = tween] {
            // Only this tween's own death clears the handle (a preview may have made a newer one).
            if (CTweenAnimation* c = self.Get(); c && c->tween == handle) c->tween = {};
        });
    // Duration is now a speed: a move over 10 units with Duration 5 takes 2 seconds.
    if (isSpeedBased) tween.SetSpeedBased(true);
    if (EaseType == engine::Ease::CustomCurve)
        tween.SetEase(EaseCurve);
    else
        tween.SetEase(EaseType);
    if (!Id.empty()) tween.SetId(Id);
    tween.SetIndependentUpdate(IsIndependentUpdate);

    WireEvents();

    if (AutoPlay)
        tween.Play();
    else
        tween.Pause();

    // Raised last, so that listeners find `tween` fully configured and already playing or paused.
    if (hasOnTweenCreated && onTweenCreated) onTweenCreated->Invoke();
}

void CTweenAnimation::WireEvents() {
    using Field = std::unique_ptr<engine::Event<>> AnimationComponentBase::*;
    using Setter = Tween& (Tween::*)(engine::TweenCallback);
    struct Wiring {
        bool AnimationComponentBase::*flag;
        Field event;
        Setter set;
    };
    // Pairs each flag and event with the library setter so that one loop serves them all.
    // onTweenCreated has no entry because CreateTween raises it directly.
    static constexpr Wiring kWirings[] = {
        {&AnimationComponentBase::hasOnStart, &AnimationComponentBase::onStart, &Tween::OnStart},
        {&AnimationComponentBase::hasOnPlay, &AnimationComponentBase::onPlay, &Tween::OnPlay},
        {&AnimationComponentBase::hasOnUpdate, &AnimationComponentBase::onUpdate, &Tween::OnUpdate},
        {&AnimationComponentBase::hasOnStepComplete, &AnimationComponentBase::onStepComplete, &Tween::OnStepComplete},
        {&AnimationComponentBase::hasOnComplete, &AnimationComponentBase::onComplete, &Tween::OnComplete},
        {&AnimationComponentBase::hasOnRewind, &AnimationComponentBase::onRewind, &Tween::OnRewind},
    };
    for (const Wiring& w : kWirings) {
        // A switched-off event is freed, so code that adds listeners after creation must test the
        // pointer first.
        if (!(this->*w.flag)) {
            (this->*w.event).reset();
            continue;
        }
        if (!(this->*w.event)) continue;
        (tween.*w.set)([self = SelfRef(this), event = w.event] {
            // The component and its event are looked up on each call, so listeners added after
            // wiring are heard, and a destroyed component or a reset event is skipped.
            CTweenAnimation* c = self.Get();
            if (c && c->*event) (c->*event)->Invoke();
        });
    }
}

engine::Tween CTweenAnimation::CreateEditorPreview() {
    // The engine has no authoring mode: a running component never previews.
    return {};
}

void CTweenAnimation::DispatchOnReset() { OnReset.Invoke(*this); }

// ---- control by the own scene object ----------------------------------------------------------

void CTweenAnimation::DOPlay() { Tweens::Play(gameObject()); }
void CTweenAnimation::DOPlayBackwards() { Tweens::PlayBackwards(gameObject()); }
void CTweenAnimation::DOPlayForward() { Tweens::PlayForward(gameObject()); }
void CTweenAnimation::DOPause() { Tweens::Pause(gameObject()); }
void CTweenAnimation::DOTogglePause() { Tweens::TogglePause(gameObject()); }

void CTweenAnimation::DORewind() {
    _playCount = -1;
    // References are collected first because rewinding can run listeners that destroy components;
    // each one is resolved again just before use.
    std::vector<SelfRef> components;
    for (CTweenAnimation* c : gameObject().GetComponents<CTweenAnimation>()) components.emplace_back(c);
    // Last to first matters when tweens share a property. With one moving x from 0 to 5 and the
    // next from 5 to 8, undoing the second and then the first ends at 0; the other order would end
    // at 5.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        CTweenAnimation* c = it->Get();
        if (c && c->tween.IsActive() && c->tween.HasStartedOnce()) c->tween.Rewind(true);
    }
}

void CTweenAnimation::DORestart() { DORestart(false); }

void CTweenAnimation::DORestart(bool fromHere) {
    _playCount = -1;
    // Without a live tween of its own the component restarts nothing, not even the object's other
    // tweens.
    if (!tween.IsActive()) return;
    if (fromHere && IsRelative) {
        engine::GameObject* tweenObject = GetTweenGO();
        if (!tweenObject) {
            WarnUnsetTarget();
        } else if (AnimationType == EAnimationType::Move) {
            // The stored offset is added to the present position: at x = 3 with an offset of 5,
            // the new end is 8.
            const engine::Vector3 here = tweenObject->transform().position() + EndValueVectorThree;
            // The tween's values live in the property's own space: an anchored position or a 2D body.
            if (auto* rect = dynamic_cast<engine::RectTransform*>(Target.Get()); rect && TargetType == ETargetType::UiRect)
                tween.ChangeEndValue(engine::TweenValue(rect->anchoredPosition3D() + EndValueVectorThree), true);
            else if (TargetType == ETargetType::Body2D)
                tween.ChangeEndValue(engine::TweenValue(engine::Vector2(here)), true);
            else
                tween.ChangeEndValue(engine::TweenValue(here), true);
        } else if (AnimationType == EAnimationType::LocalMove) {
            // The same re-basing in the parent's space, since LocalMove tweens the local position.
            tween.ChangeEndValue(
                engine::TweenValue(tweenObject->transform().localPosition() + EndValueVectorThree), true);
        }
    }
    // Comes after the end value is changed, so that the restarted tween uses it. Other tweens
    // under the object restart too, with the end values they already had.
    Tweens::Restart(gameObject(), true);
}

void CTweenAnimation::DOComplete() { Tweens::Complete(gameObject(), false); }

void CTweenAnimation::DOKill() {
    Tweens::Kill(gameObject(), false);
    // Only this component's handle is cleared here; other components lose theirs through their own
    // kill callbacks.
    tween = {};
}

// ---- control by id --------------------------------------------------------------------------------

void CTweenAnimation::DOPlayById(std::string_view id) { Tweens::PlayById(gameObject(), id); }
void CTweenAnimation::DOPlayAllById(std::string_view id) { Tweens::PlayById(id); }
void CTweenAnimation::DOPauseAllById(std::string_view id) { Tweens::PauseById(id); }
void CTweenAnimation::DOPlayBackwardsById(std::string_view id) { Tweens::PlayBackwardsById(gameObject(), id); }
void CTweenAnimation::DOPlayBackwardsAllById(std::string_view id) { Tweens::PlayBackwardsById(id); }
void CTweenAnimation::DOPlayForwardById(std::string_view id) { Tweens::PlayForwardById(gameObject(), id); }
void CTweenAnimation::DOPlayForwardAllById(std::string_view id) { Tweens::PlayForwardById(id); }

void CTweenAnimation::DORestartById(std::string_view id) {
    _playCount = -1;
    Tweens::RestartById(gameObject(), id, true);
}

void CTweenAnimation::DORestartAllById(std::string_view id) {
    // Resets this component's cursor only, although tweens of other objects restart as well.
    // DOPlayNext called on another component continues from that one's own index.
    _playCount = -1;
    Tweens::RestartById(id, true);
}

void CTweenAnimation::DORewindAllById(std::string_view id) {
    _playCount = -1;
    Tweens::RewindById(id, true);
}

void CTweenAnimation::DOPlayNext() {
    std::vector<SelfRef> components;
    for (CTweenAnimation* c : gameObject().GetComponents<CTweenAnimation>()) components.emplace_back(c);
    // Converted to int before subtracting, so an empty list gives -1 and the loop is skipped;
    // unsigned arithmetic would wrap round.
    const int last = static_cast<int>(components.size()) - 1;
    // The cursor only moves forward. With three components, a cursor of -1 and a first tween that
    // is complete, index 0 is passed over, index 1 plays and the cursor stays at 1; the next call
    // begins at 2. Once it has reached the last index, calls do nothing until a rewind or restart
    // resets it.
    while (_playCount < last) {
        ++_playCount;
        CTweenAnimation* c = components[static_cast<std::size_t>(_playCount)].Get();
        if (c && c->tween.IsActive() && !c->tween.IsPlaying() && !c->tween.IsComplete()) {
            c->tween.Play();
            return;
        }
    }
}

void CTweenAnimation::DORewindAndPlayNext() {
    _playCount = -1;
    // Must come before DOPlayNext, which passes over playing and complete tweens; once rewound,
    // they qualify again and the search starts from index 0.
    Tweens::Rewind(gameObject(), true);
    DOPlayNext();
}

std::vector<engine::Tween> CTweenAnimation::GetTweens() const {
    std::vector<engine::Tween> out;
    // A component without a live tween adds an empty handle rather than being left out, so an
    // index here matches the index in the component list.
    for (CTweenAnimation* c : gameObject().GetComponents<CTweenAnimation>()) out.push_back(c->tween);
    return out;
}

}  // namespace Lumenfox::Tweening
