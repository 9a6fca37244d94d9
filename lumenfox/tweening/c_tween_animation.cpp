#include "lumenfox/tweening/c_tween_animation.hpp"

#include <stdexcept>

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

namespace Lumenfox::Tweening {

using engine::Tween;
using engine::Tweens;

namespace {

// A tween whose callbacks may outlive the component reach it through this reference.
using SelfRef = engine::Ref<CTweenAnimation>;

}  // namespace

std::string CTweenAnimation::Prefixed(std::string_view message) const {
    std::string text = gameObject().Name();
    text += " :: ";
    text += message;
    return text;
}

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

engine::GameObject* CTweenAnimation::GetTweenGO() const {
    return TargetIsSelf ? &gameObject() : TargetGO.Get();
}

engine::GameObject* CTweenAnimation::RegisteredTarget() const {
    return !TargetIsSelf && TweenTargetIsTargetGO ? TargetGO.Get() : &gameObject();
}

// ---- engine-driven steps -----------------------------------------------------------------------

void CTweenAnimation::Awake() {
    if (!IsActive || !IsValid) return;
    // A move to another object's position waits until every object has been placed.
    if (AnimationType == EAnimationType::Move && UseTargetAsVectorThree) return;
    CreateTween();
    _tweenCreated = true;
}

void CTweenAnimation::Start() {
    if (_tweenCreated || !IsActive || !IsValid) return;
    CreateTween();
    _tweenCreated = true;
}

void CTweenAnimation::OnDestroy() {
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
    throw std::invalid_argument("The component on '" + t.Name() + "' is of a kind that tweens can't animate");
}

void CTweenAnimation::ResolveMoveTarget() {
    IsRelative = false;
    engine::Transform* to = EndValueTransform.Get();
    if (!to) {
        engine::Debug::LogWarning(
            Prefixed("This tween's TO target is NULL, a Vector3 of (0,0,0) will be used instead"), &gameObject());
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
        return;
    }
    EndValueVectorThree = engine::Vector3(rect->WorldToAnchoredPosition(to->position()), 0.0f);
}

Tween CTweenAnimation::BuildTween(engine::Component& target, engine::GameObject& tweenObject) {
    // A forced kind may not match the component it names: answer with no tween rather than a bad cast.
    bool mismatch = false;
    auto as = [&]<class T>(T* /*tag*/) -> T* {
        T* typed = dynamic_cast<T*>(&target);
        if (!typed) mismatch = true;
        return typed;
    };
    auto* const kRect = static_cast<engine::RectTransform*>(nullptr);
    auto* const kTransform = static_cast<engine::Transform*>(nullptr);
    auto* const kBody = static_cast<engine::Rigidbody*>(nullptr);
    auto* const kBody2D = static_cast<engine::Rigidbody2D*>(nullptr);
    auto* const kGraphic = static_cast<engine::Graphic*>(nullptr);
    auto* const kCamera = static_cast<engine::Camera*>(nullptr);

    engine::Transform& own = tweenObject.transform();
    const engine::Vector3& v3 = EndValueVectorThree;
    const float d = Duration;
    const bool snap = OptionalBoolZero;
    Tween built;
    switch (AnimationType) {
        case EAnimationType::None: break;
        case EAnimationType::Move:
            if (UseTargetAsVectorThree) ResolveMoveTarget();
            switch (TargetType) {
                case ETargetType::UiRect:
                    if (auto* t = as(kRect)) built = Tweens::AnchorPos3D(*t, v3, d, snap);
                    break;
                case ETargetType::Body3D:
                    if (auto* t = as(kBody)) built = Tweens::Move(*t, v3, d, snap);
                    break;
                case ETargetType::Body2D:
                    if (auto* t = as(kBody2D)) built = Tweens::Move(*t, engine::Vector2(v3), d, snap);
                    break;
                case ETargetType::Transform:
                    if (auto* t = as(kTransform)) built = Tweens::Move(*t, v3, d, snap);
                    break;
                default: break;
            }
            break;
        case EAnimationType::LocalMove: built = Tweens::LocalMove(own, v3, d, snap); break;
        case EAnimationType::Rotate:
            switch (TargetType) {
                case ETargetType::Body3D:
                    if (auto* t = as(kBody)) built = Tweens::Rotate(*t, v3, d, OptionalRotationMode);
                    break;
                case ETargetType::Body2D:
                    if (auto* t = as(kBody2D)) built = Tweens::Rotate(*t, EndValueFloat, d);
                    break;
                case ETargetType::Transform:
                    if (auto* t = as(kTransform)) built = Tweens::Rotate(*t, v3, d, OptionalRotationMode);
                    break;
                default: break;
            }
            break;
        case EAnimationType::LocalRotate: built = Tweens::LocalRotate(own, v3, d, OptionalRotationMode); break;
        case EAnimationType::Scale:
            built = OptionalBoolZero ? Tweens::Scale(own, EndValueFloat, d) : Tweens::Scale(own, v3, d);
            break;
        case EAnimationType::Color:
            IsRelative = false;
            switch (TargetType) {
                case ETargetType::Image:
                case ETargetType::Text:
                    if (auto* t = as(kGraphic)) built = Tweens::Color(*t, EndValueColor, d);
                    break;
                case ETargetType::Light:
                    if (auto* t = as(static_cast<engine::Light*>(nullptr))) built = Tweens::Color(*t, EndValueColor, d);
                    break;
                case ETargetType::Renderer:
                    if (auto* t = as(static_cast<engine::Renderer*>(nullptr)))
                        built = Tweens::Color(*t, EndValueColor, d);
                    break;
                case ETargetType::Sprite:
                    if (auto* t = as(static_cast<engine::SpriteRenderer*>(nullptr)))
                        built = Tweens::Color(*t, EndValueColor, d);
                    break;
                default: break;
            }
            break;
        case EAnimationType::Fade:
            IsRelative = false;
            switch (TargetType) {
                case ETargetType::VisibilityGroup:
                    if (auto* t = as(static_cast<engine::CanvasGroup*>(nullptr)))
                        built = Tweens::Fade(*t, EndValueFloat, d);
                    break;
                case ETargetType::Image:
                case ETargetType::Text:
                    if (auto* t = as(kGraphic)) built = Tweens::Fade(*t, EndValueFloat, d);
                    break;
                case ETargetType::Light:
                    if (auto* t = as(static_cast<engine::Light*>(nullptr))) built = Tweens::Intensity(*t, EndValueFloat, d);
                    break;
                case ETargetType::Renderer:
                    if (auto* t = as(static_cast<engine::Renderer*>(nullptr))) built = Tweens::Fade(*t, EndValueFloat, d);
                    break;
                case ETargetType::Sprite:
                    if (auto* t = as(static_cast<engine::SpriteRenderer*>(nullptr)))
                        built = Tweens::Fade(*t, EndValueFloat, d);
                    break;
                default: break;
            }
            break;
        case EAnimationType::Text:
            if (TargetType == ETargetType::Text) {
                if (auto* t = as(static_cast<engine::Text*>(nullptr)))
                    built = Tweens::Text(*t, EndValueString, d, OptionalBoolZero, OptionalScrambleMode, OptionalString);
            }
            break;
        case EAnimationType::PunchPosition:
            if (TargetType == ETargetType::UiRect) {
                if (auto* t = as(kRect))
                    built = Tweens::PunchAnchorPos(*t, engine::Vector2(v3), d, OptionalIntZero, OptionalFloatZero, snap);
            } else if (TargetType == ETargetType::Transform) {
                if (auto* t = as(kTransform))
                    built = Tweens::PunchPosition(*t, v3, d, OptionalIntZero, OptionalFloatZero, snap);
            }
            break;
        case EAnimationType::PunchRotation:
            built = Tweens::PunchRotation(own, v3, d, OptionalIntZero, OptionalFloatZero);
            break;
        case EAnimationType::PunchScale:
            built = Tweens::PunchScale(own, v3, d, OptionalIntZero, OptionalFloatZero);
            break;
        case EAnimationType::ShakePosition:
            if (TargetType == ETargetType::UiRect) {
                if (auto* t = as(kRect))
                    built = Tweens::ShakeAnchorPos(*t, engine::Vector2(v3), d, OptionalIntZero, OptionalFloatZero, snap,
                                                   true);
            } else if (TargetType == ETargetType::Transform) {
                if (auto* t = as(kTransform))
                    built = Tweens::ShakePosition(*t, v3, d, OptionalIntZero, OptionalFloatZero, snap, true);
            }
            break;
        case EAnimationType::ShakeRotation:
            built = Tweens::ShakeRotation(own, v3, d, OptionalIntZero, OptionalFloatZero, true);
            break;
        case EAnimationType::ShakeScale:
            built = Tweens::ShakeScale(own, v3, d, OptionalIntZero, OptionalFloatZero, true);
            break;
        case EAnimationType::CameraAspect:
        case EAnimationType::CameraBackgroundColor:
        case EAnimationType::CameraFieldOfView:
        case EAnimationType::CameraOrthoSize:
        case EAnimationType::CameraPixelRect:
        case EAnimationType::CameraRect:
            if (TargetType != ETargetType::Camera) break;
            if (auto* t = as(kCamera)) {
                switch (AnimationType) {
                    case EAnimationType::CameraAspect: built = Tweens::Aspect(*t, EndValueFloat, d); break;
                    case EAnimationType::CameraBackgroundColor:
                        built = Tweens::BackgroundColor(*t, EndValueColor, d);
                        break;
                    case EAnimationType::CameraFieldOfView: built = Tweens::FieldOfView(*t, EndValueFloat, d); break;
                    case EAnimationType::CameraOrthoSize: built = Tweens::OrthoSize(*t, EndValueFloat, d); break;
                    case EAnimationType::CameraPixelRect: built = Tweens::PixelRect(*t, EndValueRect, d); break;
                    default: built = Tweens::ViewportRect(*t, EndValueRect, d); break;
                }
            }
            break;
        case EAnimationType::UIWidthHeight:
            if (TargetType == ETargetType::UiRect) {
                if (auto* t = as(kRect)) {
                    const engine::Vector2 size =
                        OptionalBoolZero ? engine::Vector2(EndValueFloat, EndValueFloat) : EndValueVectorTwo;
                    built = Tweens::SizeDelta(*t, size, d, false);
                }
            }
            break;
    }
    if (mismatch) {
        engine::Debug::LogWarning(
            Prefixed("This tween's target is not of the kind its target type names, the tween will not be created"),
            &gameObject());
    }
    return built;
}

void CTweenAnimation::CreateTween() {
    engine::GameObject* tweenObject = GetTweenGO();
    engine::Component* target = Target.Get();
    if (!target || !tweenObject) {
        WarnUnsetTarget();
        return;
    }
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

    Tween built = BuildTween(*target, *tweenObject);
    if (!built.IsActive()) return;
    tween = built;

    if (IsFrom)
        tween.From(IsRelative);
    else if (IsRelative)
        tween.SetRelative(true);

    tween.SetTarget(*RegisteredTarget())
        .SetDelay(Delay)
        .SetLoops(Loops, Loop)
        .SetAutoKill(AutoKill)
        .OnKill([self = SelfRef(this), handle = tween] {
            // Only this tween's own death clears the handle (a preview may have made a newer one).
            if (CTweenAnimation* c = self.Get(); c && c->tween == handle) c->tween = {};
        });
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
    static constexpr Wiring kWirings[] = {
        {&AnimationComponentBase::hasOnStart, &AnimationComponentBase::onStart, &Tween::OnStart},
        {&AnimationComponentBase::hasOnPlay, &AnimationComponentBase::onPlay, &Tween::OnPlay},
        {&AnimationComponentBase::hasOnUpdate, &AnimationComponentBase::onUpdate, &Tween::OnUpdate},
        {&AnimationComponentBase::hasOnStepComplete, &AnimationComponentBase::onStepComplete, &Tween::OnStepComplete},
        {&AnimationComponentBase::hasOnComplete, &AnimationComponentBase::onComplete, &Tween::OnComplete},
        {&AnimationComponentBase::hasOnRewind, &AnimationComponentBase::onRewind, &Tween::OnRewind},
    };
    for (const Wiring& w : kWirings) {
        if (!(this->*w.flag)) {
            (this->*w.event).reset();
            continue;
        }
        if (!(this->*w.event)) continue;
        (tween.*w.set)([self = SelfRef(this), event = w.event] {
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
    std::vector<SelfRef> components;
    for (CTweenAnimation* c : gameObject().GetComponents<CTweenAnimation>()) components.emplace_back(c);
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        CTweenAnimation* c = it->Get();
        if (c && c->tween.IsActive() && c->tween.HasStartedOnce()) c->tween.Rewind(true);
    }
}

void CTweenAnimation::DORestart() { DORestart(false); }

void CTweenAnimation::DORestart(bool fromHere) {
    _playCount = -1;
    if (!tween.IsActive()) return;
    if (fromHere && IsRelative) {
        engine::GameObject* tweenObject = GetTweenGO();
        if (!tweenObject) {
            WarnUnsetTarget();
        } else if (AnimationType == EAnimationType::Move) {
            const engine::Vector3 here = tweenObject->transform().position() + EndValueVectorThree;
            // The tween's values live in the property's own space: an anchored position or a 2D body.
            if (auto* rect = dynamic_cast<engine::RectTransform*>(Target.Get()); rect && TargetType == ETargetType::UiRect)
                tween.ChangeEndValue(engine::TweenValue(rect->anchoredPosition3D() + EndValueVectorThree), true);
            else if (TargetType == ETargetType::Body2D)
                tween.ChangeEndValue(engine::TweenValue(engine::Vector2(here)), true);
            else
                tween.ChangeEndValue(engine::TweenValue(here), true);
        } else if (AnimationType == EAnimationType::LocalMove) {
            tween.ChangeEndValue(
                engine::TweenValue(tweenObject->transform().localPosition() + EndValueVectorThree), true);
        }
    }
    Tweens::Restart(gameObject(), true);
}

void CTweenAnimation::DOComplete() { Tweens::Complete(gameObject(), false); }

void CTweenAnimation::DOKill() {
    Tweens::Kill(gameObject(), false);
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
    const int last = static_cast<int>(components.size()) - 1;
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
    Tweens::Rewind(gameObject(), true);
    DOPlayNext();
}

std::vector<engine::Tween> CTweenAnimation::GetTweens() const {
    std::vector<engine::Tween> out;
    for (CTweenAnimation* c : gameObject().GetComponents<CTweenAnimation>()) out.push_back(c->tween);
    return out;
}

}  // namespace Lumenfox::Tweening
