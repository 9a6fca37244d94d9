/*
 * Samples single pixels of the generated dot and star to check where each is opaque and where it
 * fades.
 */
#include "engine/render/particle_textures.hpp"

#include <gtest/gtest.h>

#include "engine/render/texture.hpp"

namespace {

TEST(ParticleTextures, SoftRoundFadesOutwardAndStarHasPoints) {
    auto round = engine::ParticleTextures::MakeSoftRound(32);
    EXPECT_GT(round->GetPixel(16, 16).a, 0.95f);
    EXPECT_GT(round->GetPixel(16, 16).a, round->GetPixel(16, 26).a);
    EXPECT_LT(round->GetPixel(0, 0).a, 0.01f);
    EXPECT_EQ(round->GetPixel(16, 16).r, 1.0f) << "white, for the particle's colour to tint";
    auto star = engine::ParticleTextures::MakeStar(64, 5);
    // The centre is row 32, so row 56 being up means that rows count upwards.
    EXPECT_GT(star->GetPixel(32, 56).a, 0.5f) << "a point straight up";
    EXPECT_LT(star->GetPixel(32, 4).a, 0.5f) << "a notch straight down";
    // Repeated calls must share one picture.
    EXPECT_EQ(engine::ParticleTextures::Star().get(), engine::ParticleTextures::Star().get());
}

}  // namespace
