#pragma once
// Software decoder of first-generation PVRTC images (2 and 4 bits per pixel, twiddled
// block order, power-of-two sides) into RGBA32 pixels, rows top to bottom with a
// stride of dstWidth pixels. Pixels outside dstWidth x dstHeight are not written.
// Any thread.

#include <cstdint>

void DecodePVRTCImage(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight,
                      bool twoBitsPerPixel);
