#pragma once

#include "engine/core/color.hpp"

// The game's colours, in one place: the world, the character and the demos all take theirs from
// here, so the look stays one look. Bright and soft, as casual games are.
namespace Zephyrcraft::Palette {

// The sky, from the top of the screen down to the haze at the horizon.
inline constexpr engine::Color SkyTop{0.29f, 0.62f, 0.96f, 1.0f};
inline constexpr engine::Color SkyHorizon{0.78f, 0.91f, 1.00f, 1.0f};
inline constexpr engine::Color Sun{1.00f, 0.97f, 0.82f, 1.0f};
// Grass in two tones (the ground's tiles alternate), earth under the islands.
inline constexpr engine::Color Grass{0.49f, 0.82f, 0.36f, 1.0f};
inline constexpr engine::Color GrassLight{0.55f, 0.86f, 0.40f, 1.0f};
inline constexpr engine::Color Earth{0.72f, 0.50f, 0.33f, 1.0f};
inline constexpr engine::Color Rock{0.80f, 0.78f, 0.86f, 1.0f};
// The ramp and the main button.
inline constexpr engine::Color RampOrange{1.00f, 0.58f, 0.22f, 1.0f};
inline constexpr engine::Color RampStripe{1.00f, 0.86f, 0.45f, 1.0f};
inline constexpr engine::Color Coin{1.00f, 0.80f, 0.16f, 1.0f};
inline constexpr engine::Color CoinGlow{0.35f, 0.24f, 0.02f, 1.0f};
// Jetpack reveals and accents.
inline constexpr engine::Color Pink{1.00f, 0.45f, 0.70f, 1.0f};
inline constexpr engine::Color Mint{0.45f, 0.92f, 0.80f, 1.0f};
inline constexpr engine::Color Violet{0.62f, 0.50f, 0.98f, 1.0f};
inline constexpr engine::Color Cloud{1.00f, 1.00f, 1.00f, 1.0f};
inline constexpr engine::Color White{1.00f, 1.00f, 1.00f, 1.0f};
// Text outlines and the blob shadows.
inline constexpr engine::Color Outline{0.16f, 0.14f, 0.28f, 1.0f};
inline constexpr engine::Color Shadow{0.10f, 0.14f, 0.22f, 0.38f};
// The character.
inline constexpr engine::Color Suit{0.20f, 0.55f, 0.98f, 1.0f};
inline constexpr engine::Color Skin{1.00f, 0.82f, 0.66f, 1.0f};
inline constexpr engine::Color Boots{0.98f, 0.98f, 1.00f, 1.0f};
inline constexpr engine::Color Helmet{1.00f, 0.45f, 0.70f, 1.0f};
inline constexpr engine::Color Jetpack{0.92f, 0.92f, 0.96f, 1.0f};
inline constexpr engine::Color Flame{1.00f, 0.62f, 0.18f, 1.0f};
// Trees and props.
inline constexpr engine::Color Leaves{0.30f, 0.74f, 0.42f, 1.0f};
inline constexpr engine::Color Trunk{0.62f, 0.42f, 0.28f, 1.0f};
// The sun's light and the sky's and the ground's ambient light.
inline constexpr engine::Color SunLight{1.00f, 0.96f, 0.88f, 1.0f};
inline constexpr engine::Color AmbientSky{0.62f, 0.70f, 0.86f, 1.0f};
inline constexpr engine::Color AmbientGround{0.48f, 0.50f, 0.40f, 1.0f};

}  // namespace Zephyrcraft::Palette
