#pragma once
// Software decoders of ETC2 images into RGBA32 pixels (bytes R, G, B, A). The source
// holds ceil(width / 4) x ceil(height / 4) blocks row after row; block row r fills
// destination rows 4r..4r+3 in memory order. Pixels outside dstWidth x dstHeight are
// not written. Any thread.

#include <cstdint>

void DecodeETC2RGBImage(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeETC2RGBA1Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeETC2RGBA8Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);

// One 8-byte colour block into 16 RGB triples and, with punchThrough, 16 alpha values
// (alpha may be null otherwise); pixels are stored row by row.
void DecodeETC2ColorBlock(const uint8_t* block, uint8_t colors[16][3], uint8_t* alpha, bool punchThrough);
// One 8-byte EAC block into 16 8-bit values, row by row.
void DecodeEACAlphaBlock(const uint8_t* block, uint8_t alpha[16]);
