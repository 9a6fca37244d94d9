#include "game/player/arrow.hpp"

#include <cmath>
#include <utility>

#include "engine/core/debug.hpp"
#include "engine/core/input.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tweens.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/dev_shortcuts.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/player_controller.hpp"

namespace Zephyrcraft {

namespace {
constexpr const char* kTapLine = "Tap,,,,,,,,,,,";
// An angle read back from the turn differs from the one written by float rounding; the rest at the
// far end must still count as 180, or the swing would aim at where it already is.
constexpr float kSameAngle = 1.0e-3f;
}  // namespace

LaunchType Arrow::Band(float a) {
    if (a >= 0.0f && a < 10.0f) return LaunchType::Ok;
    if (a >= 90.0f && a <= 180.0f) return LaunchType::Ok;
    if (a >= 45.0f && a < 90.0f) return LaunchType::Awesome;
    if (a >= 20.0f && a < 45.0f) return LaunchType::Epic;
    return LaunchType::Totally_Epic;
}

const char* Arrow::BandLine(LaunchType type) {
    switch (type) {
        case LaunchType::Ok: return "Ok";
        case LaunchType::Awesome: return "Awsome";
        case LaunchType::Epic: return "Epic";
        default: return "Totally Epic";
    }
}

float Arrow::angle() const {
    const float z = transform().localEulerAngles().z;
    return std::fabs(z - 180.0f) < kSameAngle ? 180.0f : z;
}

void Arrow::OnEnable() {
    canTap = true;
    // A swing left from a run that ended without a tap must not fight the new one.
    mySequence.Kill(false);
    rotateArrow();
    if (engine::PlayerPrefs::GetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::FALSE) == Constant::FALSE) {
        engine::Debug::Log(kTapLine);
        engine::PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    }
}

void Arrow::rotateArrow() {
    const engine::Vector3 target = angle() == 180.0f ? engine::Vector3(0.0f) : engine::Vector3(0.0f, 0.0f, 180.0f);
    if (!canTap) return;
    mySequence = engine::Tweens::CreateSequence();
    const engine::Ref<Arrow> self(this);
    // Over the top, through the angles between the ends: 0 and 180 are half a turn apart, where the
    // shortest way is a tie that rounding may settle under the dial.
    mySequence.Append(engine::Tweens::LocalRotate(transform(), target, kHalfSwingSeconds, engine::RotateMode::Full).OnComplete([self] {
        if (Arrow* arrow = self.Get()) arrow->rotateArrow();
    }));
}

void Arrow::Update() {
    const engine::Input& input = world().input();
    if (canTap && input.PointerDown()) {
        canTap = false;
        engine::Debug::Log(kTapLine);
        mySequence.Kill(false);
        tapIvaluation();
    }
    // Development shortcuts, tap or not; only where the game was started for development.
    if (!DevShortcuts::On(world())) return;
    constexpr std::pair<engine::KeyCode, LaunchType> kKeys[] = {{engine::KeyCode::T, LaunchType::Totally_Epic},
                                                                {engine::KeyCode::E, LaunchType::Epic},
                                                                {engine::KeyCode::A, LaunchType::Awesome},
                                                                {engine::KeyCode::O, LaunchType::Ok}};
    for (const auto& [key, type] : kKeys)
        if (input.GetKeyDown(key)) launchWith(type);
}

void Arrow::tapIvaluation() {
    const LaunchType type = Band(angle());
    engine::Debug::Log(BandLine(type));
    launchWith(type);
}

void Arrow::launchWith(LaunchType type) {
    GameManager* manager = GameManager::Instance();
    PlayerController* player = manager ? manager->playerController.Get() : nullptr;
    if (!player) return;
    player->TapIvaluation(type);
    StartCoroutine(player->StartSlide());
}

}  // namespace Zephyrcraft
