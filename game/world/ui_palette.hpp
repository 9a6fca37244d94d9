#pragma once

#include <optional>
#include <string_view>

#include "engine/core/color.hpp"
#include "game/world/palette.hpp"

// The interface's colours, beside the world's: the panels, buttons, badges and texts of the game's
// screens. Where a colour is the world's (the sky, the coins, the ramp's orange) it is taken from
// the world's palette, so the menu and the world stay one look. The screens' layout files name
// these colours; UiPalette::Find reads the names.
namespace Zephyrcraft::UiPalette {

using engine::Color;

// Texts and outlines: white on a dark plum, as the icons are drawn.
inline constexpr Color Ink{0.176f, 0.106f, 0.271f, 1.0f};
inline constexpr Color InkSoft{0.176f, 0.106f, 0.271f, 0.60f};
inline constexpr Color DropShadow{0.176f, 0.106f, 0.271f, 0.45f};
inline constexpr Color Text = Palette::White;
// The dim behind a popup and the pill behind a counter.
inline constexpr Color Dim{0.10f, 0.08f, 0.20f, 0.55f};
inline constexpr Color Pill{0.176f, 0.106f, 0.271f, 0.55f};
// Panels: a cream card and a pale blue inner card.
inline constexpr Color Cream{1.00f, 0.98f, 0.93f, 1.0f};
inline constexpr Color CreamShade{0.92f, 0.89f, 0.82f, 1.0f};
inline constexpr Color Card{0.88f, 0.95f, 1.00f, 1.0f};
inline constexpr Color CardShade{0.74f, 0.86f, 0.98f, 1.0f};
// The sky behind full screens.
inline constexpr Color SkyTop = Palette::SkyTop;
inline constexpr Color SkyBottom = Palette::SkyHorizon;
// The main button: the ramp's warm orange.
inline constexpr Color OrangeTop{1.00f, 0.72f, 0.26f, 1.0f};
inline constexpr Color OrangeBottom{0.95f, 0.42f, 0.02f, 1.0f};
// Go and confirm: grass green.
inline constexpr Color GreenTop{0.55f, 0.90f, 0.35f, 1.0f};
inline constexpr Color GreenBottom{0.22f, 0.66f, 0.18f, 1.0f};
// Secondary buttons: sky blue.
inline constexpr Color BlueTop{0.38f, 0.70f, 1.00f, 1.0f};
inline constexpr Color BlueBottom{0.16f, 0.42f, 0.88f, 1.0f};
// Refusals: a soft red.
inline constexpr Color RedTop{1.00f, 0.46f, 0.42f, 1.0f};
inline constexpr Color RedBottom{0.86f, 0.20f, 0.22f, 1.0f};
// Coins and their prices.
inline constexpr Color Gold = Palette::Coin;
inline constexpr Color GoldDark{0.90f, 0.58f, 0.05f, 1.0f};
// Videos, jetpacks and ribbons: pink.
inline constexpr Color PinkTop{1.00f, 0.45f, 0.70f, 1.0f};
inline constexpr Color PinkBottom{0.86f, 0.16f, 0.45f, 1.0f};
// Greyed: a locked button's overlay and switches that are off.
inline constexpr Color Grey{0.62f, 0.66f, 0.74f, 1.0f};
inline constexpr Color Locked{0.30f, 0.30f, 0.38f, 0.55f};
inline constexpr Color Clear = Color::Clear();
inline constexpr Color White = Palette::White;

// The colour of that name ("OrangeTop"), if the palette has one.
std::optional<Color> Find(std::string_view name);

}  // namespace Zephyrcraft::UiPalette
