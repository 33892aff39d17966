#pragma once
// Reading and writing pixels of one texture level held as a bare pixel block (rows of
// width x pixel bytes, row 0 at the bottom). Failures are logged as errors and leave
// the pixels untouched. Any thread; the caller keeps the block alive.

#include <cstdint>

struct ColorRGBAf;

// Bilinear sample at normalised (u, v) with pixel centres on whole coordinates; clamp
// nonzero clamps at the edges, 0 repeats. Writes opaque white for unsupported formats.
void GetImagePixelBilinear(ColorRGBAf* color, const uint8_t* data, int width, int height, int format, int clamp,
                           float u, float v);
// Writes blockWidth x blockHeight colours, row by row, from pixel (x, y); false after logging.
bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                        int colorCount, const ColorRGBAf* colors);
