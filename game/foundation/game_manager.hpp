#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/coroutine.hpp"
#include "engine/core/object.hpp"
#include "game/foundation/tuning_values.hpp"
#include "lumenfox/gui/singleton.hpp"

class CloudHandler;

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine
namespace Lumenfox::Csv {
class CsvReaderWriter;
}

namespace Zephyrcraft {

class BonusController;
class BoostController;
class CoinController;
class GearController;
class GearMileStone;
class JetpackController;
class JetpackMilestone;
class OfflineBonusController;
class PlayerController;
class ProbablityCalculation;
class RampController;

// The scene's hub and the one way the game's components reach each other. At its creation it
// loads the tuning table; before the first frame it starts cloud messaging, opens the main menu
// and, a second later, the consent popup and the offline earning screen when they are due, then
// plays the greeting.
class GameManager : public Lumenfox::Singleton<GameManager> {
public:
    GameManager();
    ~GameManager() override;

    engine::Ref<PlayerController> playerController;
    engine::Ref<BoostController> boostController;
    engine::Ref<RampController> rampController;
    engine::Ref<BonusController> bonusController;
    engine::Ref<OfflineBonusController> offlineBonusController;
    engine::Ref<CoinController> coinController;
    engine::Ref<GearController> gearController;
    engine::Ref<JetpackController> jetpackController;
    engine::Ref<CloudHandler> cloudHandler;
    engine::Ref<ProbablityCalculation> probablityCalculation;
    engine::Ref<GearMileStone> gearMileStone;
    engine::Ref<JetpackMilestone> jetpackMilestone;
    // The reveal box and its particles.
    engine::Ref<engine::GameObject> gearBox;
    engine::Ref<engine::ParticleSystem> gearBoxParticleSystem;
    // How many times the environment has been moved forward, and the length of one move.
    std::int32_t gameRoration = 0;
    float gameRorationValue = 0.0f;
    // The loaded tuning record.
    Tuning_Values tuning_Values;

    // Opens the offline earning screen.
    void ShowOfflineEarning();
    // Starts cloud messaging's dependency check.
    void InitalizeCloud();

protected:
    void Awake() override;
    void Start() override;

private:
    void loadData();
    engine::Coroutine StartUp();

    std::unique_ptr<Lumenfox::Csv::CsvReaderWriter> csvReaderWriter;
};

}  // namespace Zephyrcraft
