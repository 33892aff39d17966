#pragma once
// Two-dimensional Perlin noise: the improved noise (reference permutation and gradients)
// at (|x|, |y|, 0). 0 on every lattice point; the scripting noise returns
// (PerlinNoise2D + 0.69) / 1.483. Non-finite coordinates give NaN. Pure; any thread.

float PerlinNoise2D(float x, float y);
