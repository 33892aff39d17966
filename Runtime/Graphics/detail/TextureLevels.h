#pragma once
// Size arithmetic and bounded level operations shared by the texture classes. Reads of
// a CPU copy never go past the bytes it holds, and decoded or padded images are fully
// written, so nothing uninitialised reaches the device. Any thread.

#include <cstddef>
#include <cstdint>

namespace graphics_detail
{
// 0 counts as a power of two.
inline bool IsPowerOfTwoOrZero(uint32_t value)
{
    return (value & (value - 1)) == 0;
}
// The smallest power of two not below value (value itself when it is one; 0 stays 0).
int NextPowerOfTwo(int value);
// Position of the highest set bit; 0 for 0 and 1.
int HighestBit(uint32_t value);
// round up to a multiple (multiple >= 1).
inline int RoundUp(int value, int multiple)
{
    return multiple <= 1 ? value : (value + multiple - 1) / multiple * multiple;
}

// Bytes the software decoders read for one width x height level of a compressed format
// (whole blocks); 0 for formats they cannot decode.
int64_t CompressedLevelReadSize(int format, int width, int height);
// Decodes one level into RGBA32 pixels (dstWidth x dstHeight, rows in memory order). The
// source holds available bytes; a short source is decoded from a zero-padded copy. The
// destination is cleared first. False for formats or sizes the decoders refuse.
bool DecompressLevelToRGBA32(int format, int width, int height, const uint8_t* source, size_t available, int dstWidth,
                             int dstHeight, uint8_t* dst);
// Copies the 4x4 blocks of a compressed level into the corner of a larger (or smaller)
// block image, clipped to both, and zeroes the rest of the destination. Formats that are
// not stored in 4x4 blocks leave the destination zero.
void CopyCompressedLevelPadded(int format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                               int dstHeight);
} // namespace graphics_detail
