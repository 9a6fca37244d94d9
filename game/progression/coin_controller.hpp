#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/coroutine.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Text;
}

namespace Zephyrcraft {

class UiMainMenu;

// Owns every change of the coin total: stores it, has the main menu show it, and refreshes the
// three upgrade tracks whose affordability depends on it.
class CoinController : public engine::Component {
public:
    // The total after the last change.
    std::int32_t totalCoin = 0;
    // The main menu screen, found before the first frame.
    engine::Ref<UiMainMenu> uiMainMenu;

    // Adds a_coin (negative to pay) to the stored total, shows it and refreshes the tracks.
    void UpdateCoin(std::int32_t a_coin);
    // A count-up on a text for the caller to start on its own screen (see CountUp).
    engine::Coroutine CoinAddAnimation(engine::Text* a_TextField, std::int32_t a_StartCoin, std::int32_t a_FinalCoin,
                                       std::int32_t a_CountUpTime, std::string a_PostFix);

protected:
    void Start() override;

private:
    void RefreshTracks();
};

}  // namespace Zephyrcraft
