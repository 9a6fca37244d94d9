#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include <cstdint>

#include "engine/core/color.hpp"

namespace engine {
class Texture;
}

namespace Zephyrcraft {

// The patterns a garment or a jetpack is printed with.
enum class OutfitPattern { Plain, Stripes, Bands, Dots, Checks, Diagonal, Zigzag, Stars };

// The pattern named so in scene data ("stripes"), or nothing.
std::optional<OutfitPattern> OutfitPatternFromName(std::string_view name);

// A gear's look: the cloth, the print's colour and the print.
struct GarmentScheme {
    engine::Color base = engine::Color::White();
    engine::Color accent = engine::Color::White();
    OutfitPattern pattern = OutfitPattern::Plain;
};

// A jetpack's look: its tanks, their print, and the colour of its flame and trail.
struct JetpackScheme {
    engine::Color body = engine::Color::White();
    engine::Color accent = engine::Color::White();
    engine::Color flame = engine::Color::White();
    OutfitPattern pattern = OutfitPattern::Plain;
};

// The textures the gear and jetpack models wear, made in code from their schemes: u runs round
// the garment (or tank), v up it. Hems and collars are the accent colour, so two gears of one
// print still differ at a glance.
class OutfitTextures {
public:
    static constexpr int kSize = 64;
    static std::shared_ptr<engine::Texture> Garment(const GarmentScheme& scheme);
    static std::shared_ptr<engine::Texture> Jetpack(const JetpackScheme& scheme);

    // The outline a change button's picture shows.
    enum class Shape { TShirt, Hoodie, Sweater, Jetpack };
    static constexpr int kPictureSize = 96;
    // A picture of the item for the interface: its shape filled with its texture, outlined;
    // RGBA8, kPictureSize square, rows top-down (as the atlas takes them).
    static std::vector<std::uint8_t> Picture(const engine::Texture& print, Shape shape);
};

}  // namespace Zephyrcraft
