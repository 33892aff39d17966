#pragma once
// The base map's blend: every splat's texture, tiled over the terrain and sampled at the
// mip level whose texel density matches the base map, weighted by the alphamaps, summed
// into one RGBA32 picture of the whole terrain for distant patches. Integer-only, 16.16
// fixed-point steps wrapping by masks. Pure; any thread.

#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

namespace BaseMapBlend
{
// One splat's texture level as the blend reads it (RGBA bytes, R lowest).
struct SplatSource
{
    const uint32_t* pixels = nullptr; // null: a missing texture, blended as white
    int width = 0;
    int height = 0;
    Vector2f tileSize{15.0F, 15.0F};
    Vector2f tileOffset{0.0F, 0.0F};
};

// The mip level to read of a texture of width x height tiled tileSize over a terrain of
// size (x, z) on a base map of resolution R.
int ChooseMipLevel(int width, int height, int mipCount, const Vector2f& tileSize, float sizeX, float sizeZ,
                   int resolution);

// Blends into out (R x R pixels). weights holds A x A texels of n bytes (n = splat count),
// splat s of texel p at p * n + s. Channel sums saturate at 255 instead of carrying into
// the next channel; no splats gives opaque white.
void Blend(const std::vector<SplatSource>& splats, const uint8_t* weights, int alphamapResolution, float sizeX,
           float sizeZ, int resolution, std::vector<uint32_t>& out);
} // namespace BaseMapBlend
