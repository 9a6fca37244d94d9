#pragma once

#include <memory>

#include "engine/render/environment.hpp"
#include "engine/render/mesh.hpp"

namespace engine {
class Texture;
}

namespace Zephyrcraft {

// The world's pieces, built from the mesh builders in the palette's colours (carried by their
// corners, so one white material draws them all). Each is made once and shared; sizes are in
// metres, standing on y = 0 unless said.
class Props {
public:
    // A round tree: a trunk under two puffs of leaves, about 4 m tall.
    static const std::shared_ptr<const engine::Mesh>& Tree();
    // A cone-shaped fir, about 5 m tall.
    static const std::shared_ptr<const engine::Mesh>& Fir();
    // A coin standing on its edge, 1 m across, centred on the origin, facing z.
    static const std::shared_ptr<const engine::Mesh>& Coin();
    // A floating island 16 m across: a grass cap over a rocky underside tapering down, its top at y = 0.
    static const std::shared_ptr<const engine::Mesh>& Island();
    // A cloud of soft white puffs, about 8 m long, centred on the origin.
    static const std::shared_ptr<const engine::Mesh>& Cloud();
    // A rounded boulder about 1.5 m across.
    static const std::shared_ptr<const engine::Mesh>& Rock();
    // A distance marker: a white stripe across the track, 6 m wide, lying on y = 0.
    static const std::shared_ptr<const engine::Mesh>& Stripe();
    // A pole with a pennant, 3 m tall.
    static const std::shared_ptr<const engine::Mesh>& Flag();

    // A paper plane 1 m long, its nose along +z.
    static const std::shared_ptr<const engine::Mesh>& PaperPlane();

    // Daisies on a clear ground, for flower patches drawn with a cut-out.
    static const std::shared_ptr<engine::Texture>& Daisies();
    // Two tones of grass in squares, for a ground that repeats (tile it with textureScale).
    static const std::shared_ptr<engine::Texture>& GrassTiles();
    // The sky, the haze and the sun of a bright day; surfaces past 260 m are all haze, so cameras
    // need not draw further.
    static engine::Environment Sky();
};

}  // namespace Zephyrcraft
