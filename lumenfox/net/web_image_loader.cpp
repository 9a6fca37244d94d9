/*
 * Turns a downloaded, Base64 or encoded picture into a texture, remembers it as a sprite and shows
 * it on a component of the same object. Given data is decoded within the call by ShowDecoded,
 * while a URL runs through the Download sequence. That sequence's handle and request are kept as
 * members so that a new URL load or OnDisable can cancel it.
 */
#include "lumenfox/net/web_image_loader.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "engine/net/web_transport.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/image.hpp"
#include "lumenfox/net/base64.hpp"

namespace Lumenfox::Utils {

void WebImageLoader::FindTargets() {
    m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
    m_Image = GetComponent<engine::RawImage>();
}

Sprite WebImageLoader::MakeSprite(std::shared_ptr<engine::Texture> texture) {
    Sprite sprite;
    // The rect covers the whole texture (64 by 32 pixels gives 0, 0, 64, 32) and is read before
    // the move below empties the pointer.
    sprite.rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    sprite.texture = std::move(texture);
    return sprite;
}

void WebImageLoader::LoadImage(const std::string& imageData, bool isUrl) {
    FindTargets();
    if (isUrl) {
        // The sequence is stopped before its transfer is aborted, so the old Download does not
        // resume to log the abort as a failure.
        if (m_ImageRequest) StopCoroutine(m_ImageRequest);
        if (request_) request_->Abort();
        m_ImageRequest = {};
        m_ImageRequest = StartCoroutine(Download(imageData));
        return;
    }
    auto bytes = DecodeBase64(imageData);
    if (!bytes) {
        engine::Debug::LogError("WebImageLoader: the image data is not Base64", this);
        return;
    }
    ShowDecoded(*bytes);
}

void WebImageLoader::LoadImage(std::span<const std::uint8_t> imageData) {
    m_Image = GetComponent<engine::RawImage>();
    ShowDecoded(imageData);
}

void WebImageLoader::ShowDecoded(std::span<const std::uint8_t> bytes) {
    // The same picture limit as downloads: a small file can announce a huge picture.
    auto* transport = world().FindExtension<engine::WebTransport>();
    engine::WebTransportSettings limits = transport ? transport->settings() : engine::WebTransportSettings{};
    auto decoded = engine::Texture::DecodePixels(bytes, limits.maxPictureWidth, limits.maxPictureHeight);
    // A decoding error and a failed texture creation both end as null, so one check below covers
    // them before the old sprite is touched.
    auto texture = decoded.error.empty() ? engine::Texture::FromPixels(decoded.width, decoded.height, std::move(decoded.rgba)) : nullptr;
    if (!texture) {
        engine::Debug::LogError(decoded.tooLarge ? "WebImageLoader: " + decoded.error : "WebImageLoader: the image data is not a picture",
                                this);
        return;
    }
    // Stored even when the object has no RawImage, so sprite() still returns the decoded picture.
    sprite_ = MakeSprite(texture);
    if (m_Image) {
        m_Image->texture(texture);
        m_Image->textureId(texture->id());
    }
}

// The address is taken by value because the sequence can outlive the string that LoadImage was
// given by reference.
engine::Coroutine WebImageLoader::Download(std::string url) {
    auto request = engine::WebRequest::GetTexture(url);
    request_ = request;
    co_await request->SendWebRequest();
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Debug::Log(request->error(), this);
    } else if (auto* handler = dynamic_cast<engine::DownloadHandlerTexture*>(request->downloadHandler().get());
               handler && handler->texture()) {
        sprite_ = MakeSprite(handler->texture());
        if (m_SpriteRenderer) {
            m_SpriteRenderer->sprite(handler->texture());
        } else if (m_Image) {
            m_Image->texture(handler->texture());
            m_Image->textureId(handler->texture()->id());
        }
    }
    // Cleared only if it is still this download's request: one stored by a newer load must stay
    // reachable for Abort.
    if (request_ == request) request_.reset();
    m_ImageRequest = {};
}

void WebImageLoader::OnDisable() {
    // The sequence stops with the object; its transfer goes too.
    if (request_) request_->Abort();
    request_.reset();
    m_ImageRequest = {};
}

}  // namespace Lumenfox::Utils
