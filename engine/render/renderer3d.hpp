#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/world_extension.hpp"

namespace engine {

class UiDrawList;
class World;
struct UiAtlasImage;

// The world's renderer: draws every enabled camera's view of the scene (by camera depth; the sky
// after the opaque surfaces, where the depth test leaves it only the pixels they did not cover),
// then the interface over it, into the drawing context a window lends it. Without a context (headless
// runs) it draws nothing and the rest of the game runs the same.
class Renderer3D : public WorldExtension {
public:
    explicit Renderer3D(World& world);
    ~Renderer3D() override;
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    // The interface drawn over the 3D view, read at every frame's drawing (fill it before the
    // Render phase). The caller keeps both alive until it sets others or nulls; the atlas may be
    // null when no batch samples it.
    void SetInterface(const UiDrawList* list, const UiAtlasImage* atlas);
    // Writes the next drawn frame to a PNG file at the end of its drawing; false (logged) when
    // there is no drawing context to take it from.
    bool RequestScreenshot(std::filesystem::path path);
    // The path of a screenshot asked for and not yet written.
    const std::optional<std::filesystem::path>& pendingScreenshot() const { return screenshot_; }

    // Whether a drawing context is attached.
    bool hasContext() const { return gpu_ != nullptr; }
    // Draw calls of the last frame drawn (scene and interface).
    int drawCalls() const { return drawCalls_; }

    // For the window: takes the current OpenGL 3.3 context; false (logged) when its shaders do
    // not build there.
    bool AttachContext();
    // For the window: frees every OpenGL object while the context is still current.
    void DetachContext();
    // For the window: draws the frame into the current context, full screen, and writes a pending
    // screenshot.
    void RenderFrame();

private:
    struct Gpu;

    World& world_;
    std::unique_ptr<Gpu> gpu_;
    const UiDrawList* interface_ = nullptr;
    const UiAtlasImage* atlas_ = nullptr;
    std::optional<std::filesystem::path> screenshot_;
    int drawCalls_ = 0;
};

}  // namespace engine
