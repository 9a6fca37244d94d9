#pragma once

#include "engine/core/component.hpp"

namespace engine {
class CanvasGroup;
class World;
}  // namespace engine

namespace Zephyrcraft {

// Tells the player when progress stops reaching the save (a full disk, the file removed): a small
// notice at the top of the window, over every screen, for a few seconds, once a session. The
// session keeps it across scene loads; it reads the installed store each frame.
class SaveNotice : public engine::Component {
public:
    static constexpr const char* kText = "Progress could not be saved";
    // How long the notice stays, the last part of it fading out.
    static constexpr float kShownSeconds = 4.0f;
    static constexpr float kFadeSeconds = 0.6f;

    // Adds the notice's canvas to a world, kept across scene loads.
    static SaveNotice& Attach(engine::World& world);

    // Whether the notice is on screen now.
    bool Showing() const;
    // Whether it has been shown this session.
    bool Shown() const { return shown_; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::CanvasGroup* group_ = nullptr;
    engine::GameObject* pill_ = nullptr;
    bool shown_ = false;
    float left_ = 0.0f;
};

}  // namespace Zephyrcraft
