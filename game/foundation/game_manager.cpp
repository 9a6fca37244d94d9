/*
 * Brings the game up in two steps: Awake loads the tuning table, and Start launches a coroutine
 * that opens the first screens. A duplicate instance leaves both steps early. References to other
 * components may be empty and are checked before use, so a missing one skips only its own part.
 */
#include "game/foundation/game_manager.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/resources.hpp"
#include "engine/fx/particle_system.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "game/progression/offline_bonus_controller.hpp"
#include "game/progression/sound_controller.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"
#include "services/cloud/cloud_handler.hpp"

namespace Zephyrcraft {

namespace {
using Lumenfox::GUI::Assembly::Gameplay::ECanvasScreen;
using Lumenfox::GUI::Assembly::Gameplay::ToString;

void Open(ECanvasScreen screen) {
    // Without a canvas controller the request is dropped and the caller carries on.
    if (auto* controller = Lumenfox::GUI::CanvasController::Instance()) controller->LoadScreen(ToString(screen), true);
}
}  // namespace

GameManager::GameManager() = default;
// Defined here because the header only forward-declares CsvReaderWriter, and unique_ptr needs the
// complete type to delete it.
GameManager::~GameManager() = default;

void GameManager::Awake() {
    Singleton::Awake();
    if (IsDuplicate()) return;
    auto text = engine::Resources::LoadText(TuningLoader::kResourceName);
    if (!text) {
        engine::Debug::LogError("GameManager: the tuning table \"TuningValues\" is not among the assets", this);
        // Leaves the reader null and the tuned values untouched.
        return;
    }
    csvReaderWriter = std::make_unique<Lumenfox::Csv::CsvReaderWriter>(std::move(*text));
    // An error here ends the creation step; the start-up still runs, with zero tuned values.
    csvReaderWriter->Read();
    loadData();
}

// Dereferences the reader unchecked, so it may run only after Awake has created it and read the
// table.
void GameManager::loadData() { TuningLoader::Load(*csvReaderWriter, tuning_Values); }

void GameManager::Start() {
    if (IsDuplicate()) return;
    // A coroutine, so the one-second wait does not hold up the frames.
    StartCoroutine(StartUp());
}

engine::Coroutine GameManager::StartUp() {
    if (CloudHandler* cloud = cloudHandler.Get()) cloud->Initialize();
    Open(ECanvasScreen::MainMenu);
    co_await engine::WaitSeconds{1.0f};
    // A missing entry reads as FALSE, so the popup also opens on a first launch.
    if (engine::PlayerPrefs::GetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::FALSE) == Constant::FALSE)
        Open(ECanvasScreen::PersonalizeAd);
    // No wait separates this from the popup, so when both are due both are opened in the same
    // step.
    if (OfflineBonusController* offline = offlineBonusController.Get(); offline && offline->ReadyToCollectOfflineBonus()) {
        engine::Debug::Log("Show Offline Reward...");
        ShowOfflineEarning();
    }
    if (SoundController* sound = SoundController::GetInstance()) sound->PlayVoiceHover(0);
}

void GameManager::ShowOfflineEarning() { Open(ECanvasScreen::OfflineEarning); }

void GameManager::InitalizeCloud() {
    if (CloudHandler* cloud = cloudHandler.Get()) cloud->Initialize();
}

}  // namespace Zephyrcraft
