#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
}

namespace Zephyrcraft {

// The world under the flight is a loop of background segments: the next one is switched on as
// the player passes its loading distance, at most four stay on, the last one starts a new lap
// (every loading distance then moves gameRorationValue further per lap), and a reset puts
// everything back. Segments are switched on and off, never created or moved.
class EnvironmentManager : public engine::Component {
public:
    // Every segment, in loading order (direct children of this object).
    std::vector<engine::Ref<engine::GameObject>> allBgReferance;
    // The segments on now, oldest first.
    std::vector<engine::Ref<engine::GameObject>> allBg;
    // Entry i: the player's z beyond which segment i + 1 loads in the first lap.
    std::vector<float> instantiateDistance;
    // The segment loaded last.
    std::int32_t bgNo = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void loadBg();
    void onReset();

    engine::Subscription resetListener_;
};

// A decoration that places itself by the current lap whenever it is switched on.
class Island : public engine::Component {
public:
    engine::Vector3 defaultPosition{0.0f};

protected:
    void OnEnable() override;
};

}  // namespace Zephyrcraft
