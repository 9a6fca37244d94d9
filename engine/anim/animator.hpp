#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_parameter.hpp"
#include "engine/anim/pose.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {

// What a transition waits for: a trigger set, or a boolean with a given value.
struct AnimatorCondition {
    std::string parameter;
    // For booleans: the value that lets the transition through. Triggers ignore it.
    bool value = true;
};

// A move from one state (or from any state, when `from` is empty) to another once every
// condition holds; the triggers it names are consumed as it fires.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // How long the two poses are blended so that the change reads well on screen.
    float blendSeconds = 0.15f;
};

// A state of the graph and the pose its rig takes there.
struct AnimatorState {
    std::string name;
    PoseWriter pose;
};

// Drives a rig of named child objects through a small state graph on trigger and boolean
// parameters, blending procedural poses. Evaluated after the frame updates (in its late update),
// so parameters set during a frame take effect in the same frame.
class Animator : public Component {
public:
    // Parameters. Setting or reading an unknown name logs a warning and changes nothing.
    void AddParameter(std::string name, AnimatorParameterType type, bool initial = false);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Whether a trigger is set (for tests and tools).
    bool IsTriggerSet(std::string_view name) const;
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    // The parameters of one kind, in the order they were added.
    std::vector<AnimatorParameter> GetParameters(AnimatorParameterType type) const;

    // The graph. The first state added is the entry state.
    void AddState(std::string name, PoseFunction pose);
    // The same with a pose written in place (no allocation a frame).
    void AddState(std::string name, PoseWriter pose);
    void AddTransition(AnimatorTransition transition);
    const std::string& currentState() const { return current_; }
    // The rest pose: the rig's placement when no state names a part.
    void restPose(Pose pose) { rest_ = std::move(pose); }

    // Fires due transitions and applies the blended pose; called once a frame by the engine.
    void Evaluate(float deltaTime);

protected:
    void LateUpdate() override;

private:
    AnimatorParameter* Find(std::string_view name, AnimatorParameterType type, bool warn);
    const AnimatorParameter* Find(std::string_view name, AnimatorParameterType type, bool warn) const;
    const AnimatorState* State(std::string_view name) const;
    // The poses of the frame, kept with their room from frame to frame.
    Pose pose_, previousPose_, blended_;
    bool Holds(const AnimatorTransition& transition) const;
    void Apply(const Pose& pose);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    Pose rest_;
    std::string current_;
    std::string previous_;
    float secondsInState_ = 0.0f;
    float secondsInPrevious_ = 0.0f;
    float blendElapsed_ = 0.0f;
    float blendSeconds_ = 0.0f;
};

}  // namespace engine
