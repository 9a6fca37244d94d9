/*
 * Builds the splash screen in code, straight from engine objects instead of a layout file.
 * RegisterSplashScene stores a builder under the scene's name, and when that builder is called
 * with a world it runs BuildSplashScene. That creates a camera, a canvas and the elements beneath
 * it, mostly through Label and Panel, which fix the shared look and return the new component for
 * further changes. The UiSplash component is added last, on an object of its own outside the
 * canvas.
 */
#include "game/scenes/splash_scene.hpp"

#include <memory>
#include <utility>

#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_element.hpp"
#include "game/screens/ui_splash.hpp"
#include "game/screens/version_displayer.hpp"
#include "game/world/ui_palette.hpp"

namespace Zephyrcraft {

namespace {

// A title in the display face with an outline and a drop shadow, or (no outline) plain text.
engine::Text& Label(engine::World& world, const std::string& name, engine::GameObject& parent, engine::Vector2 position,
                    engine::Vector2 size, int fontSize, std::shared_ptr<const engine::Font> face, float outline) {
    engine::TextLook look{.size = fontSize, .color = UiPalette::Text, .font = std::move(face)};
    // The shadow drops by 0.8 of the outline's width, so it grows with the lettering: 12 gives an
    // offset of -9.6 and 5 gives -4. With an outline of 0 the look keeps its own defaults for all
    // four fields.
    if (outline > 0.0f) {
        look.outline = outline;
        look.outlineColor = UiPalette::Ink;
        look.shadowOffset = {0.0f, -outline * 0.8f};
        look.shadowColor = UiPalette::DropShadow;
    }
    // Starts empty; the words are set through the returned reference or, for the version, by
    // another component.
    return engine::AddText(engine::CreateUiElement(world, name, parent, position, size).gameObject(), "", look);
}

// A rounded, bordered panel with a drop shadow, as the game's screens draw them.
engine::Image& Panel(engine::World& world, const std::string& name, engine::GameObject& parent, engine::Vector2 position,
                     engine::Vector2 size, engine::Color top, engine::Color bottom, float radius) {
    return engine::AddPanel(engine::CreateUiElement(world, name, parent, position, size).gameObject(),
                            {.top = top,
                             .bottom = bottom,
                             .radius = radius,
                             .border = 8.0f,
                             .edge = UiPalette::Ink,
                             .shadow = {{0.0f, -12.0f}, 10.0f, UiPalette::DropShadow},
                             .catchesPointer = false});
}

}  // namespace

// The game's own look before its world has loaded: its sky, its title in the display face, the
// jetpack on a pink tile and the version label, on the 1080 x 1920 reference canvas.
void BuildSplashScene(engine::World& world, const std::string& a_VersionTag) {
    engine::GameObject& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.tag("MainCamera");
    cameraObject.AddComponent<engine::Camera>().backgroundColor(UiPalette::SkyTop);

    engine::GameObject& root = world.CreateGameObject("Splash", nullptr, std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>().screenMatchMode(engine::Canvas::ScreenMatchMode::Expand);

    // Created before the other children of the canvas, which are meant to appear in front of it.
    engine::RectTransform& backdrop = engine::CreateStretchedUiElement(world, "Backdrop", root);
    auto& sky = backdrop.gameObject().AddComponent<engine::Image>();
    sky.color(UiPalette::SkyTop);
    sky.gradient(UiPalette::SkyBottom);
    // The backdrop covers the whole canvas, so it is told not to take part in pointer hits.
    sky.raycastTarget(false);

    engine::Image& tile = Panel(world, "Icon", root, {0.0f, 330.0f}, {320.0f, 320.0f}, UiPalette::PinkTop,
                                UiPalette::PinkBottom, 72.0f);
    engine::RectTransform& icon = engine::CreateStretchedUiElement(world, "Jetpack", tile.gameObject());
    // On a stretched element the size is relative to the parent: 320 - 70 leaves a picture area of
    // 250 x 250 inside the tile.
    icon.sizeDelta({-70.0f, -70.0f});
    auto& jetpack = icon.gameObject().AddComponent<engine::Image>();
    jetpack.sprite("jetpack");
    jetpack.preserveAspect(true);
    jetpack.raycastTarget(false);

    const std::shared_ptr<const engine::Font> display = engine::Font::Display();
    engine::Text& title = Label(world, "Title", root, {0.0f, 20.0f}, {1060.0f, 220.0f}, 136, display, 12.0f);
    title.text("ZEPHYRCRAFT");
    title.transform().localEulerAngles({0.0f, 0.0f, 4.0f});
    // The radius of 42 is half the height of 84, which rounds the ends into half circles.
    engine::Image& tagline = Panel(world, "Tagline", root, {0.0f, -170.0f}, {600.0f, 84.0f}, UiPalette::PinkTop,
                                   UiPalette::PinkBottom, 42.0f);
    // Overrides the border of 8 that Panel gives, as this strip is much lower than the icon's
    // tile.
    tagline.border(6.0f, UiPalette::Ink);
    // Has the size of the strip and no offset from it, so the words sit in its middle.
    Label(world, "TaglineText", tagline.gameObject(), {0.0f, 0.0f}, {600.0f, 84.0f}, 42, display, 5.0f)
        .text("SLIDE  LAUNCH  FLY");

    // At -860 the label lies 100 units above the bottom edge, which is 960 below the middle of the
    // reference canvas. The outline of 0 selects Label's plain form, and no font is named.
    engine::Text& version =
        Label(world, "Version", root, {0.0f, -860.0f}, {1000.0f, 80.0f}, 40, nullptr, 0.0f);
    // Replaces the text colour that Label has just applied.
    version.color(UiPalette::Ink);
    // Set before its first frame, when the label writes itself.
    version.gameObject().AddComponent<VersionDisplayer>().versionText = a_VersionTag;

    world.CreateGameObject("UiSplash").AddComponent<UiSplash>();
}

void RegisterSplashScene(engine::SceneManager& scenes, std::string a_VersionTag) {
    // The tag is moved into the closure, which then owns it, because the builder can run long
    // after this call has returned. It is only read there, so the scene can be built more than
    // once.
    scenes.Register(kSplashScene, [tag = std::move(a_VersionTag)](engine::World& world) { BuildSplashScene(world, tag); });
}

}  // namespace Zephyrcraft
