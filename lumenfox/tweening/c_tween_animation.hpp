#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/rect.hpp"
#include "engine/core/world_context.hpp"
#include "engine/tween/animation_curve.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/loop_type.hpp"
#include "engine/tween/rotate_mode.hpp"
#include "engine/tween/scramble_mode.hpp"
#include "engine/tween/tween.hpp"
#include "lumenfox/tweening/animation_component_base.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Lumenfox::Tweening {

// One tween described in data: what to animate, to which end value, how, under which id. The
// tween is built at creation (or before the first frame, when it needs other objects placed) and
// driven by the control operations, alone or together with every tween of the same id.
class CTweenAnimation : public AnimationComponentBase {
public:
    // Marks a component as part of a screen's entry or exit animation; the name is also its id there.
    enum class EAnimationMode { None = 0, OnEntry = 1, OnExit = 2 };

    // What is animated.
    enum class EAnimationType {
        None = 0,
        Move = 1,
        LocalMove = 2,
        Rotate = 3,
        LocalRotate = 4,
        Scale = 5,
        Color = 6,
        Fade = 7,
        Text = 8,
        PunchPosition = 9,
        PunchRotation = 10,
        PunchScale = 11,
        ShakePosition = 12,
        ShakeRotation = 13,
        ShakeScale = 14,
        CameraAspect = 15,
        CameraBackgroundColor = 16,
        CameraFieldOfView = 17,
        CameraOrthoSize = 18,
        CameraPixelRect = 19,
        CameraRect = 20,
        UIWidthHeight = 21,
    };

    // The kind of the target component.
    enum class ETargetType {
        Unset = 0,
        Camera = 1,
        VisibilityGroup = 2,
        Image = 3,
        Light = 4,
        UiRect = 5,
        Renderer = 6,
        Sprite = 7,
        Body3D = 8,
        Body2D = 9,
        Text = 10,
        Transform = 11,
        ToolkitSprite = 12,
        ToolkitTextMesh = 13,
        TextWidget = 14,
        TextWidgetUi = 15,
    };

    // Raised with the component when its settings are reset to their defaults by the authoring tool.
    static inline engine::WorldEvent<CTweenAnimation&> OnReset;

    // ---- settings (scene data)
    EAnimationMode AnimationMode = EAnimationMode::None;
    // The tween object is this component's own scene object; else it is TargetGO.
    bool TargetIsSelf = true;
    engine::Ref<engine::GameObject> TargetGO;
    // With TargetIsSelf off: register the tween under TargetGO rather than the own object.
    bool TweenTargetIsTargetGO = true;
    float Delay = 0.0f;
    // Seconds, or units per second when isSpeedBased.
    float Duration = 1.0f;
    engine::Ease EaseType = engine::Ease::OutQuad;
    // The ease when EaseType is Ease::CustomCurve.
    engine::AnimationCurve EaseCurve{engine::Keyframe(0.0f, 0.0f, 0.0f, 0.0f), engine::Keyframe(1.0f, 1.0f, 0.0f, 0.0f)};
    engine::LoopType Loop = engine::LoopType::Restart;
    // Passed to the library unchanged (-1 loops for ever).
    int Loops = 1;
    // Empty means no id.
    std::string Id;
    bool IsRelative = false;
    // Run from the end value to the current value.
    bool IsFrom = false;
    bool IsIndependentUpdate = false;
    bool AutoKill = false;
    // The component creates its tween; also read by rewind and stop requests of screens.
    bool IsActive = true;
    // The settings are complete; without it no tween is made.
    bool IsValid = false;
    // The component whose property is animated.
    engine::Ref<engine::Component> Target;
    EAnimationType AnimationType = EAnimationType::None;
    // Worked out from Target at creation when unset.
    ETargetType TargetType = ETargetType::Unset;
    // Overrides TargetType when set.
    ETargetType ForcedTargetType = ETargetType::Unset;
    // Play at creation; otherwise the tween is made paused.
    bool AutoPlay = false;
    // For Move: the end position comes from EndValueTransform, read before the first frame.
    bool UseTargetAsVectorThree = false;
    float EndValueFloat = 0.0f;
    engine::Vector3 EndValueVectorThree{0.0f};
    engine::Vector2 EndValueVectorTwo{0.0f};
    engine::Color EndValueColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string EndValueString;
    engine::Rect EndValueRect{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Transform> EndValueTransform;
    // Snapping, uniform scale, rich text or uniform size, by animation type.
    bool OptionalBoolZero = false;
    // Elasticity of punches, randomness of shakes.
    float OptionalFloatZero = 0.0f;
    // Vibrato of punches and shakes.
    int OptionalIntZero = 0;
    engine::RotateMode OptionalRotationMode = engine::RotateMode::Shortest;
    engine::ScrambleMode OptionalScrambleMode = engine::ScrambleMode::None;
    // Custom scramble characters.
    std::string OptionalString;

    // ---- state
    // The tween has been created (or its creation tried); never reset, so no second tween is made.
    bool _tweenCreated = false;
    // Index of the last component started by DOPlayNext.
    int _playCount = -1;

    // ---- control by the own scene object
    void DOPlay() override;
    void DOPlayBackwards() override;
    void DOPlayForward() override;
    void DOPause() override;
    void DOTogglePause() override;
    // Rewinds, last to first, the tweens of the components on the own object that have started once.
    void DORewind() override;
    void DORestart() override;
    // Restarts the own object's tweens; fromHere re-bases a relative move on the current position.
    void DORestart(bool fromHere) override;
    // Completes the own object's tweens without callbacks.
    void DOComplete() override;
    // Kills the own object's tweens without completing them.
    void DOKill() override;

    // ---- control by id: the own object's tweens, or with "All" every tween of the id
    void DOPlayById(std::string_view id);
    void DOPlayAllById(std::string_view id);
    void DOPauseAllById(std::string_view id);
    void DOPlayBackwardsById(std::string_view id);
    void DOPlayBackwardsAllById(std::string_view id);
    void DOPlayForwardById(std::string_view id);
    void DOPlayForwardAllById(std::string_view id);
    void DORestartById(std::string_view id);
    void DORestartAllById(std::string_view id);
    void DORewindAllById(std::string_view id);
    // Plays the next tween of the own object's components that is neither playing nor complete.
    void DOPlayNext();
    // Rewinds the own object's tweens, then plays the first of them.
    void DORewindAndPlayNext();

    // The tween of every tween animation component on the own object, in component order.
    std::vector<engine::Tween> GetTweens() const;
    // Builds the tween from the settings; public so that an authoring tool can preview it.
    void CreateTween();
    // The previewed tween in an authoring tool; empty while the application runs as a game, which
    // is always the case in this engine.
    engine::Tween CreateEditorPreview();
    // The target kind of a component; throws std::invalid_argument for a kind that can't be tweened.
    static ETargetType TypeToDOTargetType(const engine::Component& t);
    // Raises OnReset with this component (the authoring tool's reset).
    void DispatchOnReset();

    // The object whose transform the tween moves: the own object, or TargetGO.
    engine::GameObject* GetTweenGO() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The object the tween is registered under.
    engine::GameObject* RegisteredTarget() const;
    // The end value of a Move to EndValueTransform.
    void ResolveMoveTarget();
    void WireEvents();
    void WarnUnsetTarget() const;
    // "{0} :: " with the own object's name before a message.
    std::string Prefixed(std::string_view message) const;
};

}  // namespace Lumenfox::Tweening
