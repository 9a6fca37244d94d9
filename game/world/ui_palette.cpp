/*
 * Looks up an interface colour by its name, going through a table built at compile time from the
 * header's constants.
 */
#include "game/world/ui_palette.hpp"

#include <array>
#include <utility>

namespace Zephyrcraft::UiPalette {

namespace {

// Takes the text and the value from one identifier, so the two can't differ; a colour left out of
// the table still compiles, but Find misses it.
#define ZC_UI_COLOUR(name) std::pair<std::string_view, Color>{#name, name}
constexpr std::array kNamed{
    ZC_UI_COLOUR(Ink),        ZC_UI_COLOUR(InkSoft),    ZC_UI_COLOUR(DropShadow), ZC_UI_COLOUR(Text),
    ZC_UI_COLOUR(Dim),        ZC_UI_COLOUR(Pill),       ZC_UI_COLOUR(Cream),      ZC_UI_COLOUR(CreamShade),
    ZC_UI_COLOUR(Card),       ZC_UI_COLOUR(CardShade),  ZC_UI_COLOUR(SkyTop),     ZC_UI_COLOUR(SkyBottom),
    ZC_UI_COLOUR(OrangeTop),  ZC_UI_COLOUR(OrangeBottom), ZC_UI_COLOUR(GreenTop), ZC_UI_COLOUR(GreenBottom),
    ZC_UI_COLOUR(BlueTop),    ZC_UI_COLOUR(BlueBottom), ZC_UI_COLOUR(RedTop),     ZC_UI_COLOUR(RedBottom),
    ZC_UI_COLOUR(Gold),       ZC_UI_COLOUR(GoldDark),   ZC_UI_COLOUR(PinkTop),    ZC_UI_COLOUR(PinkBottom),
    ZC_UI_COLOUR(Grey),       ZC_UI_COLOUR(Locked),     ZC_UI_COLOUR(Clear),      ZC_UI_COLOUR(White),
};
#undef ZC_UI_COLOUR

}  // namespace

std::optional<Color> Find(std::string_view name) {
    // The match is exact, case included: "orangetop" gives std::nullopt.
    for (const auto& [known, colour] : kNamed)
        if (known == name) return colour;
    return std::nullopt;
}

}  // namespace Zephyrcraft::UiPalette
