/*
 * Changes the coin total by reading the saved value, adding to it and writing it back, then passes
 * the result to the journal's listeners, the main menu and the three upgrade tracks. Startup looks
 * up the menu once and refreshes the tracks against the coins already saved. The count-up only
 * hands a coroutine back to its caller and changes no coins.
 */
#include "game/progression/coin_controller.hpp"

#include "engine/core/math.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/count_up.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/screens/ui_main_menu.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::ECanvasScreen;

void CoinController::Start() {
    if (auto* controller = Lumenfox::GUI::CanvasController::Instance()) {
        // The cast gives null when the view of that name is of another type, and UpdateCoin then
        // skips the display.
        uiMainMenu = dynamic_cast<UiMainMenu*>(
            controller->GetAnyCanvasByName(Lumenfox::GUI::Assembly::Gameplay::ToString(ECanvasScreen::MainMenu)));
    }
    RefreshTracks();
}

void CoinController::UpdateCoin(std::int32_t a_coin) {
    // The sum starts from the save, not from totalCoin, which Start does not fill in; at the
    // integer limits it holds instead of wrapping.
    const std::int32_t total = engine::SaturatingAdd(engine::PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0), a_coin);
    totalCoin = total;
    engine::PlayerPrefs::SetInt(Constant::TOTAL_COIN, total);
    PlayJournal::CoinsChanged.Invoke(total);
    if (UiMainMenu* menu = uiMainMenu.Get()) menu->TotalCoin(total);
    RefreshTracks();
}

void CoinController::RefreshTracks() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (auto* bonus = manager->bonusController.Get()) bonus->CheckAndSetAll();
    if (auto* boost = manager->boostController.Get()) boost->CheckAndSetAll();
    if (auto* ramp = manager->rampController.Get()) ramp->CheckAndSetAll();
}

engine::Coroutine CoinController::CoinAddAnimation(engine::Text* a_TextField, std::int32_t a_StartCoin,
                                                   std::int32_t a_FinalCoin, std::int32_t a_CountUpTime,
                                                   std::string a_PostFix) {
    return CountUp(a_TextField, a_StartCoin, a_FinalCoin, a_CountUpTime, std::move(a_PostFix));
}

}  // namespace Zephyrcraft
