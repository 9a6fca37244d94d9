#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/net/web_request.hpp"

namespace engine {
class RawImage;
class SpriteRenderer;
class Texture;
}  // namespace engine

namespace Lumenfox::Utils {

// A picture cut from a texture, with its pivot and scale.
struct Sprite {
    std::shared_ptr<engine::Texture> texture;
    engine::Rect rect;
    engine::Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
};

// Puts a picture on its object's 2D sprite renderer or interface image (the engine's RawImage):
// from a web address, from Base64 text or from encoded image bytes. A download goes to the
// object's SpriteRenderer (else its RawImage), Base64 text and bytes to the RawImage; a second URL
// load stops the first; a failure is logged and the old picture stays. Every picture, downloaded
// or given, is held to the world transport's picture limit, read from its header before decoding.
class WebImageLoader : public engine::Component {
public:
    // A URL is downloaded (stopping a download in progress); otherwise the text is Base64.
    void LoadImage(const std::string& imageData, bool isUrl);
    // PNG or JPEG bytes, shown on the interface image.
    void LoadImage(std::span<const std::uint8_t> imageData);

    // The picture last shown, if any.
    const std::optional<Sprite>& sprite() const { return sprite_; }
    bool Downloading() const { return static_cast<bool>(m_ImageRequest); }

protected:
    void OnDisable() override;

private:
    void FindTargets();
    void ShowDecoded(std::span<const std::uint8_t> bytes);
    engine::Coroutine Download(std::string url);
    static Sprite MakeSprite(std::shared_ptr<engine::Texture> texture);

    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    engine::RawImage* m_Image = nullptr;
    engine::CoroutineHandle m_ImageRequest;
    std::shared_ptr<engine::WebRequest> request_;
    std::optional<Sprite> sprite_;
};

}  // namespace Lumenfox::Utils
