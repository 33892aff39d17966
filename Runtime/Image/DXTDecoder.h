#pragma once
// Software decoders of S3TC (DXT1, DXT3, DXT5) images into RGBA32 pixels, for devices
// that cannot sample the format and for pixel reads. Same block order and clipping
// rules as the ETC2 decoders. Any thread.

#include <cstdint>

// One block (8 bytes for DXT1, 16 for DXT3 and DXT5) into 16 RGBA pixels, row by row.
// Returns false (and writes nothing) for other formats.
bool DecodeDXTBlock(int format, const uint8_t* block, uint8_t pixels[16][4]);

void DecodeDXT1Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeDXT3Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeDXT5Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
