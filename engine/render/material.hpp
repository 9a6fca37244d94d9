#pragma once

#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Texture;

// How a surface looks: a colour (with opacity, blended when below 1) times its mesh's corner
// colours, an optional texture (tiled and offset), lit by the scene's light or drawn as it is,
// an emitted colour added on top, a soft rim light on the edges facing away from the camera, and
// an optional cut-out that drops pixels below an opacity.
class Material {
public:
    Material() = default;
    explicit Material(Color color) : color_(color) {}

    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    const std::shared_ptr<Texture>& mainTexture() const { return texture_; }
    void mainTexture(std::shared_ptr<Texture> value) { texture_ = std::move(value); }
    // Repeats of the texture across the surface's texture coordinates, and its shift.
    Vector2 textureScale() const { return textureScale_; }
    void textureScale(Vector2 value) { textureScale_ = value; }
    Vector2 textureOffset() const { return textureOffset_; }
    void textureOffset(Vector2 value) { textureOffset_ = value; }
    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    // Drawn with alpha blending after the opaque surfaces.
    bool transparent() const { return transparent_ || color_.a < 1.0f; }
    void transparent(bool value) { transparent_ = value; }
    // Lit by the scene's light and ambient; unlit surfaces show their colour as it is.
    bool lit() const { return lit_; }
    void lit(bool value) { lit_ = value; }
    // Added to the lit colour: glowing surfaces (coins, lamps).
    Color emission() const { return emission_; }
    void emission(Color value) { emission_ = value; }
    // How much of rimColor lights the silhouette (0: none), and how tight the rim is (higher thinner).
    float rimStrength() const { return rimStrength_; }
    void rimStrength(float value) { rimStrength_ = value; }
    Color rimColor() const { return rimColor_; }
    void rimColor(Color value) { rimColor_ = value; }
    float rimPower() const { return rimPower_; }
    void rimPower(float value) { rimPower_ = value; }
    // Pixels less opaque than this are not drawn at all (0: no cut-out): leaves, fences, decals.
    float alphaCutoff() const { return alphaCutoff_; }
    void alphaCutoff(float value) { alphaCutoff_ = value; }

    // Whether two materials draw the same way but for their colour, so that surfaces of both
    // share one draw.
    bool SameSurface(const Material& other) const {
        return texture_ == other.texture_ && textureScale_ == other.textureScale_ && textureOffset_ == other.textureOffset_ &&
               transparent() == other.transparent() && lit_ == other.lit_ && emission_ == other.emission_ &&
               rimStrength_ == other.rimStrength_ && rimColor_ == other.rimColor_ && rimPower_ == other.rimPower_ &&
               alphaCutoff_ == other.alphaCutoff_;
    }

private:
    Color color_ = Color::White();
    std::shared_ptr<Texture> texture_;
    Vector2 textureScale_{1.0f, 1.0f};
    Vector2 textureOffset_{0.0f, 0.0f};
    std::string name_;
    bool transparent_ = false;
    bool lit_ = true;
    Color emission_ = Color::Clear();
    float rimStrength_ = 0.0f;
    Color rimColor_ = Color::White();
    float rimPower_ = 3.0f;
    float alphaCutoff_ = 0.0f;
};

}  // namespace engine
