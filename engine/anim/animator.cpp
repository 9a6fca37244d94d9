/*
 * Drives a small state machine that poses the transform of its object and those found by name from
 * it. Callers set parameters between frames; once a frame LateUpdate hands the frame's delta to
 * Evaluate, which advances the clocks, takes a transition if one holds, samples the current
 * state's pose and writes it to the transforms, blended with the state just left while the blend
 * lasts. States are linked by name alone, so the names in transitions must match those given to
 * AddState.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
const char* KindName(AnimatorParameterType type) { return type == AnimatorParameterType::Trigger ? "trigger" : "bool"; }
}  // namespace

// Adding the same name and type again changes nothing, so the present value survives. A bool and a
// trigger may share a name, and a trigger starts unset whatever `initial` says.
void Animator::AddParameter(std::string name, AnimatorParameterType type, bool initial) {
    if (Find(name, type, false)) return;
    parameters_.push_back({std::move(name), type, type == AnimatorParameterType::Bool && initial});
}

AnimatorParameter* Animator::Find(std::string_view name, AnimatorParameterType type, bool warn) {
    return const_cast<AnimatorParameter*>(std::as_const(*this).Find(name, type, warn));
}

const AnimatorParameter* Animator::Find(std::string_view name, AnimatorParameterType type, bool warn) const {
    for (const AnimatorParameter& p : parameters_) {
        if (p.name == name && p.type == type) return &p;
    }
    if (warn) {
        Debug::LogWarning("Animator: no " + std::string(KindName(type)) + " parameter named \"" + std::string(name) + "\"",
                          this);
    }
    return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Find(name, AnimatorParameterType::Trigger, true)) p->value = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Find(name, AnimatorParameterType::Trigger, true)) p->value = false;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Find(name, AnimatorParameterType::Bool, true)) p->value = value;
}
bool Animator::GetBool(std::string_view name) const {
    const auto* p = Find(name, AnimatorParameterType::Bool, true);
    return p && p->value;
}
// Unlike GetBool, asking for an unknown name gives false without a warning.
bool Animator::IsTriggerSet(std::string_view name) const {
    const auto* p = Find(name, AnimatorParameterType::Trigger, false);
    return p && p->value;
}

std::vector<AnimatorParameter> Animator::GetParameters(AnimatorParameterType type) const {
    std::vector<AnimatorParameter> out;
    std::copy_if(parameters_.begin(), parameters_.end(), std::back_inserter(out),
                 [type](const AnimatorParameter& p) { return p.type == type; });
    return out;
}

void Animator::AddState(std::string name, PoseFunction pose) {
    AddState(std::move(name), PoseWriter([made = std::move(pose)](float t, Pose& out) { out = made(t); }));
}

void Animator::AddState(std::string name, PoseWriter pose) {
    // The first state added is the starting one; its name has to be copied here, before the next
    // line moves it away.
    if (current_.empty()) current_ = name;
    states_.push_back({std::move(name), std::move(pose)});
}

void Animator::AddTransition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }

const AnimatorState* Animator::State(std::string_view name) const {
    for (const AnimatorState& s : states_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Every condition must be met, so a transition without conditions holds at once. A name is looked
// up as a trigger first, where `c.value` is ignored; an unknown name blocks the transition.
bool Animator::Holds(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& c : transition.conditions) {
        if (const auto* trigger = Find(c.parameter, AnimatorParameterType::Trigger, false)) {
            if (!trigger->value) return false;
        } else if (const auto* flag = Find(c.parameter, AnimatorParameterType::Bool, false)) {
            if (flag->value != c.value) return false;
        } else {
            return false;
        }
    }
    return true;
}

void Animator::Evaluate(float deltaTime) {
    secondsInState_ += deltaTime;
    secondsInPrevious_ += deltaTime;
    blendElapsed_ += deltaTime;
    // At most one transition a frame: the first that holds, transitions from this state first.
    for (int pass = 0; pass < 2; ++pass) {
        auto it = std::find_if(transitions_.begin(), transitions_.end(), [&](const AnimatorTransition& t) {
            bool fromHere = pass == 0 ? t.from == current_ : t.from.empty();
            // A transition from any state never re-enters the state it leads to.
            return fromHere && !(t.from.empty() && t.to == current_) && Holds(t);
        });
        if (it == transitions_.end()) continue;
        for (const AnimatorCondition& c : it->conditions) {
            // Only the triggers of the transition taken are used up; others stay set for later
            // frames.
            if (auto* trigger = Find(c.parameter, AnimatorParameterType::Trigger, false)) trigger->value = false;
        }
        previous_ = std::exchange(current_, it->to);
        // The state left keeps its own clock, so it goes on moving while it fades out.
        secondsInPrevious_ = secondsInState_;
        secondsInState_ = 0.0f;
        blendElapsed_ = deltaTime;  // the change shows in the frame it happens
        blendSeconds_ = it->blendSeconds;
        break;
    }

    const AnimatorState* now = State(current_);
    if (!now || !now->pose) return;
    now->pose(secondsInState_, pose_);
    const AnimatorState* before = State(previous_);
    // With a blend of 1 s and frames of 0.25 s, the weights are 0.25, 0.5 and 0.75, then the new
    // pose applies alone. The strict comparison also keeps a blend of zero seconds from dividing
    // by zero.
    if (before && before->pose && blendElapsed_ < blendSeconds_) {
        before->pose(secondsInPrevious_, previousPose_);
        Pose::Blend(previousPose_, pose_, blendElapsed_ / blendSeconds_, rest_, blended_);
        Apply(blended_);
    } else {
        Apply(pose_);
    }
}

void Animator::Apply(const Pose& pose) {
    for (const BonePose& bone : pose.bones) {
        // An empty bone name means the animator's own transform; a bone that isn't found is
        // skipped, and the rest still apply.
        Transform* part = bone.bone.empty() ? &transform() : transform().Find(bone.bone);
        if (!part) continue;
        part->localPosition(bone.position);
        part->localEulerAngles(bone.eulerDegrees);
    }
}

void Animator::LateUpdate() { Evaluate(world().time().deltaTime()); }

}  // namespace engine
