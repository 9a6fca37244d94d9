#pragma once

#include <atomic>

#include "engine/core/component.hpp"

namespace engine {

// Visibility of an interface subtree: its opacity, whether it catches the pointer and whether its
// controls respond. The settings multiply (opacity) or combine (the flags) down the hierarchy.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void alpha(float value) { alpha_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }
    // Stops the settings of groups above from reaching this subtree.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool value);
    // Whether any group anywhere ignores its parents: only then can a subtree that a group hides
    // (transparent, letting the pointer through) hold something seen. The layout skips hidden
    // subtrees otherwise.
    static bool AnyIgnoresParents() { return ignoringParents_.load(std::memory_order_relaxed) > 0; }

    ~CanvasGroup() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float alpha_ = 1.0f;
    bool blocksRaycasts_ = true;
    bool interactable_ = true;
    bool ignoreParentGroups_ = false;
    static inline std::atomic<int> ignoringParents_{0};
};

}  // namespace engine
