/*
 * Computes gradient noise by hashing the eight corners of the unit cell around the point, taking a
 * gradient's dot product at each corner and blending the eight results with faded weights. The
 * three-dimensional formula is kept, with z fixed at 0.
 */
#include "Runtime/Rendering/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The permutation twice in a row, so p[i + 1] and p[p[i] + j] need no wrap.
struct DoubledPermutation
{
    // 512 entries cover the largest index in use: p[X] + Y is at most 255 + 255 = 510, and the + 1
    // for the neighbouring corner reaches 511.
    int32_t p[512];
    constexpr DoubledPermutation() : p()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kPermutation[size_t(i & 255)];
    }
};
constexpr DoubledPermutation kP;

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero first and second derivatives at both ends, so
// neighbouring cells join without a visible crease.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0F - 15.0F) + 10.0F);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The low four bits of the hash pick a gradient whose components are 0, 1 or -1, so the dot
// product needs no multiplication: hash 0 gives x + y, hash 1 gives -x + y.
float Grad(int hash, float x, float y, float z)
{
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}
} // namespace

float PerlinNoise2D(float x, float y)
{
    // The cell of an infinite coordinate is undefined.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::numeric_limits<float>::quiet_NaN();
    // Must precede the truncation, which rounds toward zero and would leave negative fractions for
    // negative input.
    x = std::fabs(x);
    y = std::fabs(y);
    const float z = 0.0F;
    // The cell stays a float here because a value such as 1e20 does not fit an int. 300.25 gives
    // cell 300, which wraps to 44, and fraction 0.25.
    const float tx = std::trunc(x);
    const float ty = std::trunc(y);
    // Far coordinates keep only their cell within the 256-cell period.
    const int X = int(std::fmod(tx, 256.0F)) & 255;
    const int Y = int(std::fmod(ty, 256.0F)) & 255;
    const int Z = 0;
    x = std::fmin(x - tx, 1.0F);
    y = std::fmin(y - ty, 1.0F);
    const float u = Fade(x);
    const float v = Fade(y);
    // Fade(0) is 0, so the outer Lerp yields its first argument and the four z - 1 corners add
    // nothing to the result.
    const float w = Fade(z);
    const int* p = kP.p;
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    return Lerp(w,
                Lerp(v, Lerp(u, Grad(p[AA], x, y, z), Grad(p[BA], x - 1, y, z)),
                     Lerp(u, Grad(p[AB], x, y - 1, z), Grad(p[BB], x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(p[AA + 1], x, y, z - 1), Grad(p[BA + 1], x - 1, y, z - 1)),
                     Lerp(u, Grad(p[AB + 1], x, y - 1, z - 1), Grad(p[BB + 1], x - 1, y - 1, z - 1))));
}
