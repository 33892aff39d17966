/*
 * Builds derived pixel data in memory the caller supplies: mip chains, block-compressed copies
 * placed in larger images, and repeated borders. The uncompressed operations work through
 * ImageReference views, while the compressed ones move whole 4x4 blocks without decoding them.
 * CreateMipMap makes each level from the one it has just written, so the levels have to be built
 * in order.
 */
#include "Runtime/Image/ImageOperations.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// Formats not listed are taken to use 16 bytes a block, so a new 8-byte format has to be added
// here.
int CompressedBlockBytes(int format)
{
    switch (format)
    {
    case DXT1:
    case ETC_RGB4:
    case ATC_RGB4:
    case EAC_R:
    case EAC_R_SIGNED:
    case ETC2_RGB:
    case ETC2_RGBA1:
        return 8;
    default:
        return 16;
    }
}

// Rounds up, since a partly covered block is still stored whole: 5 pixels need (5 + 3) / 4 = 2
// blocks.
int BlockCount(int pixels)
{
    return (pixels + 3) / 4;
}
} // namespace

void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    if (data == nullptr || !HasPixelFormatDescriptor(format))
        return;
    const int levels = CalculateMipMapCount3D(uint32_t(width), uint32_t(height), uint32_t(depth));
    const int pixelBytes = GetTextureFormatPixelBytes(format);
    uint8_t* scratch = nullptr;
    uint8_t* level = data;
    int w = width, h = height, d = depth;
    for (int i = 1; i < levels; ++i)
    {
        const int sliceSize = CalculateImageSize(w, h, format);
        uint8_t* next = level + ptrdiff_t(sliceSize) * d;
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const int nextSliceSize = CalculateImageSize(nw, nh, format);
        if (d == 1)
        {
            ImageReference(nw, nh, nw * pixelBytes, format, next)
                .BlitImage(ImageReference(w, h, w * pixelBytes, format, level), 2);
        }
        else
        {
            // Allocated once, for the first reduced slice; later slices are no larger, so the same
            // buffer serves the whole chain.
            if (scratch == nullptr)
                scratch = static_cast<uint8_t*>(MallocWithLabel(size_t(nextSliceSize) + pixelBytes, 16, kMemNewDelete,
                                                                kAllocateOptionNone, __FILE__, __LINE__));
            // Output slice k comes from input slices 2k and 2k + 1, so 4 slices become 2. With an
            // odd depth the last slice goes unused: depth 3 gives one output, made from slices 0
            // and 1.
            for (int k = 0; k < nd; ++k)
            {
                uint8_t* out = next + ptrdiff_t(nextSliceSize) * k;
                ImageReference outView(nw, nh, nw * pixelBytes, format, out);
                ImageReference scratchView(nw, nh, nw * pixelBytes, format, scratch);
                outView.BlitImage(ImageReference(w, h, w * pixelBytes, format, level + ptrdiff_t(sliceSize) * (2 * k)),
                                  2);
                scratchView.BlitImage(
                    ImageReference(w, h, w * pixelBytes, format, level + ptrdiff_t(sliceSize) * (2 * k + 1)), 2);
                for (int b = 0; b < nextSliceSize; ++b)
                    out[b] = uint8_t((unsigned(out[b]) + scratch[b]) >> 1);
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    FreeWithLabel(scratch, kMemNewDelete);
}

void CopyCompressedImagePadded(int format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                               int dstHeight, bool clear)
{
    const int blockBytes = CompressedBlockBytes(format);
    // For DXT1, a 5-pixel width copied into 16 gives 2 * 8 = 16 source bytes and 4 * 8 = 32
    // destination bytes a row, leaving 16 to clear. A narrower destination would make that
    // unsigned difference wrap.
    const size_t srcRow = size_t(BlockCount(srcWidth)) * blockBytes;
    const size_t dstRow = size_t(BlockCount(dstWidth)) * blockBytes;
    const int srcRows = BlockCount(srcHeight);
    for (int r = 0; r < srcRows; ++r)
    {
        std::memcpy(dst + r * dstRow, src + r * srcRow, srcRow);
        if (clear)
            std::memset(dst + r * dstRow + srcRow, 0, dstRow - srcRow);
    }
    if (clear)
        for (int r = srcRows; r < BlockCount(dstHeight); ++r)
            std::memset(dst + r * dstRow, 0, dstRow);
}

void ExpandDXT1ToDXT5Blocks(const uint8_t* src, int width, int height, uint8_t* dst, int dstWidth)
{
    const int blocksX = BlockCount(width);
    const size_t dstRow = size_t(BlockCount(dstWidth)) * 16;
    for (int r = 0; r < BlockCount(height); ++r)
    {
        uint8_t* out = dst + r * dstRow;
        // src runs on across rows, so the source blocks must be packed without gaps, while out
        // restarts at each destination row.
        for (int c = 0; c < blocksX; ++c, src += 8, out += 16)
        {
            // Sets both alpha endpoints to 255 and each index to 7, which DXT5 decodes as 255 when
            // the endpoints are equal.
            std::memset(out, 0xFF, 8);
            std::memcpy(out + 8, src, 8);
        }
    }
}

void PadImageBorder(const ImageReference& image, int usedWidth, int usedHeight)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (!image.HasData() || usedWidth < 1 || usedHeight < 1 || usedWidth > width || usedHeight > height)
        return;
    const int bytes = GetTextureFormatPixelBytes(image.GetFormat());
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* last = row + ptrdiff_t(usedWidth - 1) * bytes;
        for (int x = usedWidth; x < width; ++x)
            std::memcpy(row + ptrdiff_t(x) * bytes, last, bytes);
    }
    // Rows come after columns: the right part of this row is already filled, so the corner area
    // receives the last used pixel.
    const uint8_t* lastRow = image.GetRowPtr(usedHeight - 1);
    for (int y = usedHeight; y < height; ++y)
        std::memcpy(image.GetRowPtr(y), lastRow, size_t(width) * bytes);
}
