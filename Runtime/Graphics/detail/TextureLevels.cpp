/*
 * Does the size arithmetic for texture levels and moves their data on the CPU, either decoding a
 * level to RGBA32 or copying its 4x4 blocks into a block image of another size. Decoding first
 * asks for the read size, which also settles whether the format is accepted.
 */
#include "Runtime/Graphics/detail/TextureLevels.h"

#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/SoftwareDecompression.h"
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace graphics_detail
{
int NextPowerOfTwo(int value)
{
    if (value <= 0)
        return 0;
    uint32_t power = 1;
    // 5 passes 1, 2 and 4 and stops at 8, while 8 itself also stops at 8.
    while (power < uint32_t(value))
        power <<= 1;
    return int(power);
}

int HighestBit(uint32_t value)
{
    int bit = 0;
    while (value > 1)
    {
        value >>= 1;
        ++bit;
    }
    return bit;
}

int64_t CompressedLevelReadSize(int format, int width, int height)
{
    if (!CanDecompressTextureFormat(format) || width <= 0 || height <= 0)
        return 0;
    // Partial blocks count as whole ones, so a 5x3 level takes 2x1 blocks.
    if (const int blockBytes = GetTextureFormatBlockBytes(format))
        return int64_t((width + 3) / 4) * int64_t((height + 3) / 4) * blockBytes;
    return CalculateImageSize64(width, height, format);
}

bool DecompressLevelToRGBA32(int format, int width, int height, const uint8_t* source, size_t available, int dstWidth,
                             int dstHeight, uint8_t* dst)
{
    if (dst == nullptr || dstWidth <= 0 || dstHeight <= 0)
        return false;
    // Cleared before the format and source are checked, so a refusal there still leaves a zeroed
    // image.
    std::memset(dst, 0, size_t(dstWidth) * size_t(dstHeight) * 4);
    const int64_t needed = CompressedLevelReadSize(format, width, height);
    if (needed <= 0 || source == nullptr)
        return false;
    if (uint64_t(needed) <= available)
        return DecompressTextureImage(format, width, height, source, dstWidth, dstHeight, dst);
    // The decoder is given no byte count, so a short source must be extended to the full read size
    // first.
    std::vector<uint8_t> padded(size_t(needed), 0);
    std::memcpy(padded.data(), source, available);
    return DecompressTextureImage(format, width, height, padded.data(), dstWidth, dstHeight, dst);
}

void CopyCompressedLevelPadded(int format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                               int dstHeight)
{
    const int blockBytes = GetTextureFormatBlockBytes(format);
    const int dstBlocksX = (std::max(dstWidth, 1) + 3) / 4;
    const int dstBlocksY = (std::max(dstHeight, 1) + 3) / 4;
    const size_t dstRow = size_t(dstBlocksX) * size_t(blockBytes);
    if (dst == nullptr || blockBytes == 0)
        return;
    std::memset(dst, 0, dstRow * size_t(dstBlocksY));
    if (src == nullptr)
        return;
    const int srcBlocksX = (std::max(srcWidth, 1) + 3) / 4;
    const int srcBlocksY = (std::max(srcHeight, 1) + 3) / 4;
    const size_t srcRow = size_t(srcBlocksX) * size_t(blockBytes);
    // The two images have different row strides, hence one copy per block row. A source 10 wide
    // has 3 blocks per row and a destination 16 wide has 4, so 3 are copied and the fourth stays
    // zero.
    const size_t copyRow = size_t(std::min(srcBlocksX, dstBlocksX)) * size_t(blockBytes);
    for (int row = 0; row < std::min(srcBlocksY, dstBlocksY); ++row)
        std::memcpy(dst + size_t(row) * dstRow, src + size_t(row) * srcRow, copyRow);
}
} // namespace graphics_detail
