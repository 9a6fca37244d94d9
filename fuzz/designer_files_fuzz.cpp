// The designer files: the first byte picks the reader (Gameplay.json, a screen's layout,
// GameSettings.json, the ad key among its settings), the rest is the file. Each reader refuses a bad file with
// std::invalid_argument naming the file and the field; anything else is a fault.
#include <stdexcept>

#include "fuzz/fuzz_target.hpp"
#include "game/scenes/scene_data.hpp"
#include "game/scenes/screen_layout.hpp"
#include "game/screens/game_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zcfuzz::Quiet();
    if (size == 0) return 0;
    const std::string text = zcfuzz::Text(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
            case 0: Zephyrcraft::ReadGameplaySceneData(text, "Gameplay.json"); break;
            case 1: Zephyrcraft::ReadScreenLayout(text, "screens/Fuzz.json"); break;
            default: Zephyrcraft::ReadGameSettings(text, "GameSettings.json"); break;
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
