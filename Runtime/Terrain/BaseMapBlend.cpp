/*
 * Renders a low-detail picture of the whole terrain by walking one fixed-point cursor per splat
 * across the output pixels. Blend first turns each source into a Sampler, then visits the pixels
 * row by row and advances the cursors as it goes, so its loops must run in order. ChooseMipLevel
 * is a separate helper that Blend does not call.
 */
#include "Runtime/Terrain/BaseMapBlend.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Sampler
{
    const uint32_t* pixels;
    int32_t width;
    int32_t stepX, stepY, startX, startY;
    int32_t maskX, maskY;
    int32_t curX, curY;
};

// Needs an address that outlives Blend's setup loop, because samplers of missing textures point at
// it.
const uint32_t kWhite = 0xFFFFFFFFu;
} // namespace

int BaseMapBlend::ChooseMipLevel(int width, int height, int mipCount, const Vector2f& tileSize, float sizeX,
                                 float sizeZ, int resolution)
{
    const float tilesX = sizeX / tileSize.x;
    const float tilesZ = sizeZ / tileSize.y;
    const int px = std::max(1, int(float(resolution) / tilesX));
    const int pz = std::max(1, int(float(resolution) / tilesZ));
    // Texels of the texture per base map pixel it covers, in 64 bits so the products cannot
    // overflow. A 1024 x 1024 texture repeated 100 times each way on a 1024 base map covers 10 x
    // 10 pixels: ratio 10485, half its log2 is 6.68, level 6.
    const int64_t ratio = (int64_t(width) * int64_t(height)) / (int64_t(px) * int64_t(pz));
    int level = ratio > 0 ? int(0.5 * std::log2(double(ratio))) : 0;
    return std::clamp(level, 0, std::max(0, mipCount - 1));
}

void BaseMapBlend::Blend(const std::vector<SplatSource>& splats, const uint8_t* weights, int alphamapResolution,
                         float sizeX, float sizeZ, int resolution, std::vector<uint32_t>& out)
{
    const int R = resolution;
    out.assign(size_t(R) * size_t(R), kWhite);
    const int n = int(splats.size());
    if (n == 0 || R <= 0)
        return;
    std::vector<Sampler> samplers(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const SplatSource& source = splats[size_t(i)];
        Sampler& s = samplers[size_t(i)];
        if (source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        {
            // Zero steps and masks keep the cursor on the single white texel, so the inner loop
            // needs no null test.
            s = Sampler{&kWhite, 1, 0, 0, 0, 0, 0, 0, 0, 0};
            continue;
        }
        const float tilesX = sizeX / source.tileSize.x;
        const float tilesZ = sizeZ / source.tileSize.y;
        const int w = source.width;
        const int h = source.height;
        s.pixels = source.pixels;
        s.width = w;
        s.stepX = int32_t(tilesX * float(w) / float(R) * 65536.0F);
        s.stepY = int32_t(tilesZ * float(h) / float(R) * 65536.0F);
        s.startX = int32_t(tilesX * (source.tileOffset.x / sizeX) * float(w) * 65536.0F);
        s.startY = int32_t(tilesZ * (source.tileOffset.y / sizeZ) * float(h) * 65536.0F);
        // Masking equals wrapping only for power-of-two sizes: width 256 gives 0xFFFFFF, which
        // keeps texels 0 to 255 and their fraction.
        s.maskX = int32_t((uint32_t(w) << 16) - 1);
        s.maskY = int32_t((uint32_t(h) << 16) - 1);
        s.curY = (s.startY + s.stepY / 2) & s.maskY;
    }
    const int A = alphamapResolution;
    // Rounded down, so (R - 1) * alphaStep stays below A << 16 and the alphamap index below A.
    const int32_t alphaStep = int32_t((int64_t(A) << 16) / R);
    for (int y = 0; y < R; ++y)
    {
        const int32_t ay = y * alphaStep;
        // Each row restarts at the centre of its first pixel, half a step in; curY carries on
        // between rows.
        for (Sampler& s : samplers)
            s.curX = (s.startX + s.stepX / 2) & s.maskX;
        for (int x = 0; x < R; ++x)
        {
            const int32_t ax = x * alphaStep;
            const size_t base = (size_t(A) * size_t(ay >> 16) + size_t(ax >> 16)) * size_t(n);
            uint32_t r = 0, g = 0, b = 0;
            for (int i = 0; i < n; ++i)
            {
                Sampler& s = samplers[size_t(i)];
                const uint32_t texel = s.pixels[size_t(s.width) * size_t(s.curY >> 16) + size_t(s.curX >> 16)];
                const uint32_t weight = weights[base + size_t(i)];
                s.curX = (s.curX + s.stepX) & s.maskX;
                r += ((texel & 0xFFu) * weight) >> 8;
                g += (((texel >> 8) & 0xFFu) * weight) >> 8;
                b += (((texel >> 16) & 0xFFu) * weight) >> 8;
            }
            // Weights of a texel may add up past 255: each channel saturates on its own.
            out[size_t(y) * size_t(R) + size_t(x)] = std::min(r, 255u) | (std::min(g, 255u) << 8) | (std::min(b, 255u) << 16);
        }
        for (Sampler& s : samplers)
            s.curY = (s.curY + s.stepY) & s.maskY;
    }
}
