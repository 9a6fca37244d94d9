#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/color.hpp"

namespace engine {

// A picture as RGBA8 pixels in memory, rows bottom-up (row 0 is the bottom, as on screen and in
// OpenGL). The pixels stay on the CPU, so textures work headless; the renderer uploads a copy when
// a drawing context exists and again whenever version() changes. Each texture has a process-unique
// id that interface draw lists use to name it.
class Texture {
public:
    // A texture of that size (at least 1 x 1), every pixel the fill colour.
    explicit Texture(int width, int height, Color fill = Color::Clear());
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture from RGBA8 pixels, rows bottom-up; null (logged) when the size does not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Decodes a PNG file (JPEG, BMP and TGA are read too); null (logged) when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& path);
    // Decodes an image held in memory; null (logged) when it is not one.
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes);
    // A picture decoded into bottom-up RGBA rows but not yet a texture; empty rgba with an error
    // text when it could not be. Made on any thread: nothing is logged or registered.
    struct DecodedPixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        std::string error;
        bool tooLarge = false;  // refused for its size
    };
    // The width and height an encoded picture's header gives, read without decoding it; false when
    // the bytes are no picture that can be read.
    static bool ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height);
    // Decodes a picture of at most maxWidth x maxHeight pixels: a larger one is refused from its
    // header, before any pixel is decoded.
    static DecodedPixels DecodePixels(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight);
    // The live texture with that id, or null.
    static Texture* FindById(std::uint32_t id);

    // Writes the pixels as a PNG file; false (logged) on failure.
    bool SavePng(const std::filesystem::path& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t id() const { return id_; }
    // Bumped by every change of the pixels.
    std::uint64_t version() const { return version_; }
    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }

    // RGBA8, rows bottom-up, width * height * 4 bytes.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The pixel at (x, y) from the bottom-left corner; clear outside the picture.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Replaces every pixel; false (logged, nothing changed) when the size does not match.
    bool SetPixels(std::vector<std::uint8_t> rgba);

private:
    // Takes pixels already made (their size checked by the caller): no fill to throw away.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);
    void Register();

    int width_;
    int height_;
    std::uint32_t id_;
    std::uint64_t version_ = 1;
    std::string name_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
