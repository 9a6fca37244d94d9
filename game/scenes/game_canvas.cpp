#include "game/scenes/game_canvas.hpp"

#include <memory>

#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Zephyrcraft {

GameCanvas BuildGameCanvas(engine::World& world, const GameSettings& /*settings*/) {
    GameCanvas canvas;
    canvas.root = &world.CreateGameObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas.root->AddComponent<engine::Canvas>();
    return canvas;
}

}  // namespace Zephyrcraft
