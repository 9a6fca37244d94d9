#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Zephyrcraft {

// A burst of coins, played each time its object is shown: the pictures below it pop out from
// their middle to where the layout put them, hang a moment, then fly one after another to a
// point (the menu's coin counter) and fade; when the last has arrived the object hides itself.
// The scene lifts its object ("CoinEffect") out of its screen into a layer of its own over every
// screen, so the coins fly over the menu that opens.
class CoinBurst : public engine::Component {
public:
    // Where the coins fly to: a point of this object's rectangle (0..1 from its lower left) and
    // an offset from it in reference units.
    engine::Vector2 targetAnchor{0.0f, 1.0f};
    engine::Vector2 targetOffset{0.0f, 0.0f};
    // Seconds: the pop, the hang, the flight, and the delay between one coin and the next.
    float popTime = 0.3f;
    float holdTime = 0.1f;
    float flyTime = 0.55f;
    float stagger = 0.04f;

    // How long a burst lasts from its showing until it hides itself.
    float Duration() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Piece {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::Image> image;
        engine::Vector2 rest{0.0f};
    };
    void Collect();
    void Pose(float elapsed);

    std::vector<Piece> pieces_;
    engine::Vector2 origin_{0.0f};
    float elapsed_ = 0.0f;
};

}  // namespace Zephyrcraft
