#include "game/scenes/splash_scene.hpp"

#include <memory>
#include <utility>

#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/screens/ui_splash.hpp"
#include "game/screens/version_displayer.hpp"

namespace Zephyrcraft {

namespace {

engine::RectTransform& Element(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::GameObject& object = world.CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>());
    return static_cast<engine::RectTransform&>(object.transform());
}

engine::Text& Label(engine::World& world, const std::string& name, engine::GameObject& parent, engine::Vector2 position,
                    engine::Vector2 size, int fontSize) {
    engine::RectTransform& rect = Element(world, name, parent);
    rect.sizeDelta(size);
    rect.anchoredPosition(position);
    auto& text = rect.gameObject().AddComponent<engine::Text>();
    text.fontSize(fontSize);
    text.alignment(engine::TextAnchor::MiddleCenter);
    text.color(engine::Color::White());
    text.raycastTarget(false);
    return text;
}

}  // namespace

void BuildSplashScene(engine::World& world, const std::string& a_VersionTag) {
    engine::GameObject& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.tag("MainCamera");
    cameraObject.AddComponent<engine::Camera>().backgroundColor({0.08f, 0.10f, 0.16f, 1.0f});

    engine::GameObject& root = world.CreateGameObject("Splash", nullptr, std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>();

    engine::RectTransform& backdrop = Element(world, "Backdrop", root);
    backdrop.anchorMin({0.0f, 0.0f});
    backdrop.anchorMax({1.0f, 1.0f});
    backdrop.sizeDelta({0.0f, 0.0f});
    auto& picture = backdrop.gameObject().AddComponent<engine::Image>();
    picture.color({0.12f, 0.30f, 0.70f, 1.0f});
    picture.raycastTarget(false);

    Label(world, "Title", root, {0.0f, 120.0f}, {1000.0f, 200.0f}, 120).text("Zephyrcraft");

    engine::Text& version = Label(world, "Version", root, {0.0f, -860.0f}, {1000.0f, 80.0f}, 40);
    // Set before its first frame, when the label writes itself.
    version.gameObject().AddComponent<VersionDisplayer>().versionText = a_VersionTag;

    world.CreateGameObject("UiSplash").AddComponent<UiSplash>();
}

void RegisterSplashScene(engine::SceneManager& scenes, std::string a_VersionTag) {
    scenes.Register(kSplashScene, [tag = std::move(a_VersionTag)](engine::World& world) { BuildSplashScene(world, tag); });
}

}  // namespace Zephyrcraft
