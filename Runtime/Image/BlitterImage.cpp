/*
 * Copies, converts and scales pixels between two images, and flips an image in place. BlitImageRaw
 * turns the format match, the size difference and the mode into a set of flags, then takes one of
 * three paths: plain row copies, the float blitter, or the integer Blitter. The Blitter is set up
 * once and then run on one BlitSpan per destination row, so the row loops here own the vertical
 * position while the span carries the horizontal start and step.
 */
#include "Runtime/Image/BlitterImage.h"

#include "Runtime/Image/FloatBlitter.h"
#include "Runtime/Image/detail/Blitter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace
{
// 16.16 start and step along one axis.
struct AxisStep
{
    uint32_t start = 0;
    uint32_t step = 0;
};

// Point sampling starts half a step in, so 4 to 2 pixels gives step 131072 and start 65536, which
// reads pixels 1 and 3. Bilinear shrinking moves that back by half a pixel to 32768, an even blend
// of pixels 0 and 1; the step exceeds 65536 there, so the start cannot go negative. Bilinear
// enlarging maps the end pixels onto each other instead: 2 to 4 gives step 21845.
AxisStep ComputeAxisStep(int srcSize, int dstSize, bool bilinear)
{
    AxisStep a;
    if (!bilinear || dstSize < srcSize)
    {
        const int64_t step = (int64_t(srcSize) * 65536) / dstSize;
        a.step = uint32_t(step);
        a.start = uint32_t(bilinear ? step / 2 - 32768 : step / 2);
    }
    else
    {
        // The max keeps a one-pixel destination from dividing by zero.
        a.step = uint32_t((int64_t(srcSize - 1) * 65536) / std::max(dstSize - 1, 1));
        a.start = 0;
    }
    return a;
}

template <class T> void SwapRowUnits(uint8_t* a, uint8_t* b, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Going through memcpy lets the rows start at an address that is not aligned for T.
        T x, y;
        std::memcpy(&x, a + i * sizeof(T), sizeof(T));
        std::memcpy(&y, b + i * sizeof(T), sizeof(T));
        std::memcpy(a + i * sizeof(T), &y, sizeof(T));
        std::memcpy(b + i * sizeof(T), &x, sizeof(T));
    }
}
} // namespace

TemporaryBlitterImage::TemporaryBlitterImage(int w, int h, const PixelFormat& f)
{
    width = w;
    height = h;
    format = f;
    const int bytes = f.GetBytesPerPixel();
    rowBytes = w * bytes;
    // Negative sizes count as zero, so the spare pixel is still allocated. The pixels start
    // uninitialised.
    data = new uint8_t[size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * size_t(bytes) + size_t(bytes)];
}

TemporaryBlitterImage::~TemporaryBlitterImage()
{
    delete[] data;
}

void BlitImageRaw(const BlitterImage& dst, const BlitterImage& src, int mode)
{
    GetLuminanceWeights();
    if (dst.width <= 0 || dst.height <= 0 || dst.data == nullptr || src.width <= 0 || src.height <= 0 ||
        src.data == nullptr)
        return;

    const bool sameFormat = dst.format == src.format;
    const bool sizeDiffers = dst.width != src.width || dst.height != src.height;
    uint32_t code = 0;
    if (!sameFormat)
        code += kBlitConvert;
    // A scaling mode has no effect when the sizes match, so such a blit can still end up as a
    // plain copy.
    if (mode == kBlitModeBilinear && sizeDiffers)
        code += kBlitScale | kBlitBilinear;
    if (mode == kBlitModePoint && sizeDiffers)
        code += kBlitScale;

    const int rows = std::min(src.height, dst.height);
    if (code == 0)
    {
        const size_t bytes = size_t(std::min(src.width, dst.width)) * size_t(dst.format.GetBytesPerPixel());
        for (int y = 0; y < rows; ++y)
            std::memmove(dst.data + ptrdiff_t(y) * dst.rowBytes, src.data + ptrdiff_t(y) * src.rowBytes, bytes);
        return;
    }

    // The float path receives the caller's mode, not the flags worked out above.
    if (!dst.format.IsInteger() || !src.format.IsInteger())
    {
        BlitFloatImage(dst, src, mode);
        return;
    }

    // Bilinear filtering only between equal formats; otherwise scale by point sampling.
    if (!sameFormat)
        code &= ~uint32_t(kBlitBilinear);

    Blitter blitter;
    blitter.Setup(dst.format, src.format, code);

    BlitSpan span;
    if ((code & kBlitScale) == 0)
    {
        span.count = std::min(src.width, dst.width);
        span.du = 65536;
        for (int y = 0; y < rows; ++y)
        {
            span.dst = dst.data + ptrdiff_t(y) * dst.rowBytes;
            span.src = src.data + ptrdiff_t(y) * src.rowBytes;
            blitter.Run(span);
        }
        return;
    }

    const bool bilinear = (code & kBlitBilinear) != 0;
    const AxisStep ax = ComputeAxisStep(src.width, dst.width, bilinear);
    const AxisStep ay = ComputeAxisStep(src.height, dst.height, bilinear);
    span.count = dst.width;
    span.u = ax.start;
    span.du = ax.step;
    span.srcWidth = src.width;
    for (int y = 0; y < dst.height; ++y)
    {
        // The upper 16 bits select the source row and the lower 16 are the blend weight towards
        // the next one. For 2 to 4 rows bilinear, y = 2 gives 43690: row 0, about two thirds of
        // the way to row 1.
        const uint32_t pos = ay.start + uint32_t(y) * ay.step;
        const int row = int(pos >> 16);
        // The last row is its own neighbour, so nothing is read below the image.
        const int next = row + 1 < src.height ? row + 1 : row;
        span.dst = dst.data + ptrdiff_t(y) * dst.rowBytes;
        span.src = src.data + ptrdiff_t(row) * src.rowBytes;
        span.srcNext = src.data + ptrdiff_t(next) * src.rowBytes;
        span.yFraction = pos & 0xFFFF;
        blitter.Run(span);
    }
}

// Swaps rows from both ends towards the middle; with height 5 that is 0 with 4 and 1 with 3, and
// row 2 stays. Padding after the pixels of a row is not moved. A format that fits none of the
// branches returns on the first pass, leaving the image unchanged.
void FlipBlitterImageY(const BlitterImage& image)
{
    if (image.width == 0 || image.height == 0 || image.data == nullptr)
        return;
    const PixelFormat& f = image.format;
    const int bytes = f.GetBytesPerPixel();
    const int rowSize = image.width * bytes;
    for (int i = 0; i < image.height / 2; ++i)
    {
        uint8_t* a = image.data + ptrdiff_t(i) * image.rowBytes;
        uint8_t* b = image.data + ptrdiff_t(image.height - 1 - i) * image.rowBytes;
        if (f.IsHalf())
            SwapRowUnits<uint16_t>(a, b, rowSize / 2);
        else if (f.IsFloat())
            SwapRowUnits<uint32_t>(a, b, rowSize / 4);
        else if (f.IsInteger() && bytes >= 1 && bytes <= 4)
        {
            for (int x = 0; x < image.width; ++x)
                std::swap_ranges(a + x * bytes, a + (x + 1) * bytes, b + x * bytes);
        }
        else
            return;
    }
}
