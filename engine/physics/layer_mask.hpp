#pragma once

namespace engine {

// Bit masks over scene-object layers: bit n stands for layer n (0 to 31).
struct LayerMask {
    // Every layer.
    static constexpr int Everything = ~0;
    // No layer.
    static constexpr int Nothing = 0;

    // The mask of one layer; empty for a layer outside 0 to 31.
    static constexpr int Of(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0; }
    // Whether the mask includes the layer.
    static constexpr bool Contains(int mask, int layer) { return (mask & Of(layer)) != 0; }
};

}  // namespace engine
