/*
 * Converts and scales images when at least one side stores half or float elements. BlitFloatImage
 * is the entry: it decides whether scaling is wanted, then picks a conversion or the bilinear
 * routine, chaining the two through a temporary image when both are needed. Integer layouts that
 * are not whole bytes per channel pass through a BGRA32 temporary and BlitImageRaw. Channels the
 * destination lacks are skipped; channels the source lacks are written at full intensity, so
 * missing alpha comes out opaque. Unsupported scaling is logged and leaves the destination
 * unwritten.
 */
#include "Runtime/Image/FloatBlitter.h"

#include "Runtime/Image/BlitterImage.h"
#include "Runtime/Image/HalfConversion.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
const char* const kFloatScaleOnlyRGBA = "Bilinear floating-point blitter is only supported for RGBA float formats";
const char* const kFloatScaleDifferentFormats =
    "Bilinear floating-point blitter is not supported for different pixel formats";

// The five integer layouts whose channels are whole bytes at byte channelTopBit / 8.
bool IsByteLayout(const PixelFormat& f)
{
    // Built on the first call, which the language makes thread-safe. BGRA32 must stay in the list:
    // BlitIntegerToFloat and BlitFloatToInteger call themselves with a BGRA32 image and would
    // otherwise recurse without end.
    static const PixelFormat layouts[5] = {GetPixelFormatForTextureFormat(BGRA32),
                                           GetPixelFormatForTextureFormat(ARGB32),
                                           GetPixelFormatForTextureFormat(BGR24), GetPixelFormatForTextureFormat(RGB24),
                                           GetPixelFormatForTextureFormat(Alpha8)};
    for (const PixelFormat& layout : layouts)
        if (layout == f)
            return true;
    return false;
}

uint32_t ChannelMask(const PixelFormat& f, int channel)
{
    switch (channel)
    {
    case kChannelR:
        return f.maskR;
    case kChannelG:
        return f.maskG;
    case kChannelB:
        return f.maskB;
    default:
        return f.maskA;
    }
}

// Element of a half or float pixel as a float; 1.0 when the channel is absent.
float ReadFloatElement(const PixelFormat& f, const uint8_t* pixel, int channel, bool* present)
{
    *present = ChannelMask(f, channel) != 0;
    if (!*present)
        return 1.0F;
    // For half and float formats channelTopBit holds an element index, not a bit position, so it
    // is scaled by the element size: index 3 lies at byte 6 of a half pixel and byte 12 of a float
    // pixel.
    const int index = f.channelTopBit[channel];
    if (f.IsHalf())
    {
        uint16_t h;
        std::memcpy(&h, pixel + index * 2, 2);
        return ConvertHalfToFloat(h);
    }
    float v;
    std::memcpy(&v, pixel + index * 4, 4);
    return v;
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
// cut to 255.
uint8_t FloatToByte(float v)
{
    // Written as a negated >= because comparisons with NaN are false; testing v < 0 would let NaN
    // reach the int conversion, which is undefined for it.
    if (!(v >= 0.0F)) // negative or NaN
        return 0;
    if (v > 1.0F)
        return 255;
    return uint8_t(int(v * 255.0F + 0.5F));
}

const int kChannelOrder[4] = {kChannelR, kChannelG, kChannelB, kChannelA};
} // namespace

void ReportUnsupportedFloatScaling(const BlitterImage& dst, const BlitterImage& src)
{
    if (dst.format == src.format)
        ZZ_LOG_ERROR("%s", kFloatScaleOnlyRGBA);
    else
        ZZ_LOG_ERROR("%s", kFloatScaleDifferentFormats);
}

void BlitIntegerToFloat(const BlitterImage& dst, const BlitterImage& src)
{
    // Other layouts are first unpacked to BGRA32 at the source's size, so each channel passes
    // through 8 bits on its way to float.
    if (!IsByteLayout(src.format))
    {
        TemporaryBlitterImage temp(src.width, src.height, GetPixelFormatForTextureFormat(BGRA32));
        BlitImageRaw(temp, src, kBlitModeNoScale);
        BlitIntegerToFloat(dst, temp);
        return;
    }
    const int rows = std::min(dst.height, src.height);
    const int cols = std::min(dst.width, src.width);
    const int srcBytes = src.format.GetBytesPerPixel();
    const int dstBytes = dst.format.GetBytesPerPixel();
    const bool half = dst.format.IsHalf();
    for (int y = 0; y < rows; ++y)
    {
        const uint8_t* s = src.data + ptrdiff_t(y) * src.rowBytes;
        uint8_t* d = dst.data + ptrdiff_t(y) * dst.rowBytes;
        for (int x = 0; x < cols; ++x, s += srcBytes, d += dstBytes)
        {
            for (int channel : kChannelOrder)
            {
                if (ChannelMask(dst.format, channel) == 0)
                    continue;
                const uint8_t byte =
                    ChannelMask(src.format, channel) != 0 ? s[src.format.channelTopBit[channel] / 8] : 255;
                // The factor is 1/255. Byte 128 becomes about 0.50196, which FloatToByte turns
                // back into 128.
                const float value = float(byte) * 0.003921569F;
                const int index = dst.format.channelTopBit[channel];
                if (half)
                {
                    const uint16_t h = ConvertFloatToHalf(value);
                    std::memcpy(d + index * 2, &h, 2);
                }
                else
                    std::memcpy(d + index * 4, &value, 4);
            }
        }
    }
}

void BlitFloatToInteger(const BlitterImage& dst, const BlitterImage& src)
{
    const int rows = std::min(dst.height, src.height);
    const int cols = std::min(dst.width, src.width);
    if (!IsByteLayout(dst.format))
    {
        // Only the overlap is converted, so the temporary is that size: nothing unwritten reaches dst.
        TemporaryBlitterImage temp(cols, rows, GetPixelFormatForTextureFormat(BGRA32));
        BlitFloatToInteger(temp, src);
        BlitImageRaw(dst, temp, kBlitModeNoScale);
        return;
    }
    const int srcBytes = src.format.GetBytesPerPixel();
    const int dstBytes = dst.format.GetBytesPerPixel();
    for (int y = 0; y < rows; ++y)
    {
        const uint8_t* s = src.data + ptrdiff_t(y) * src.rowBytes;
        uint8_t* d = dst.data + ptrdiff_t(y) * dst.rowBytes;
        for (int x = 0; x < cols; ++x, s += srcBytes, d += dstBytes)
        {
            for (int channel : kChannelOrder)
            {
                if (ChannelMask(dst.format, channel) == 0)
                    continue;
                bool present;
                const float v = ReadFloatElement(src.format, s, channel, &present);
                d[dst.format.channelTopBit[channel] / 8] = present ? FloatToByte(v) : 255;
            }
        }
    }
}

void BlitFloatToFloat(const BlitterImage& dst, const BlitterImage& src)
{
    const int rows = std::min(dst.height, src.height);
    const int cols = std::min(dst.width, src.width);
    const int srcBytes = src.format.GetBytesPerPixel();
    const int dstBytes = dst.format.GetBytesPerPixel();
    const bool srcHalf = src.format.IsHalf();
    const bool dstHalf = dst.format.IsHalf();
    for (int y = 0; y < rows; ++y)
    {
        const uint8_t* s = src.data + ptrdiff_t(y) * src.rowBytes;
        uint8_t* d = dst.data + ptrdiff_t(y) * dst.rowBytes;
        for (int x = 0; x < cols; ++x, s += srcBytes, d += dstBytes)
        {
            for (int channel : kChannelOrder)
            {
                if (ChannelMask(dst.format, channel) == 0)
                    continue;
                const int di = dst.format.channelTopBit[channel];
                const bool present = ChannelMask(src.format, channel) != 0;
                const int si = present ? src.format.channelTopBit[channel] : 0;
                // Half to half copies the 16 bits untouched, so nothing is rounded; only a float
                // source goes through ConvertFloatToHalf. The preset 0x3C00 survives just when the
                // source lacks the channel.
                if (dstHalf)
                {
                    uint16_t h = 0x3C00; // 1.0
                    if (present && srcHalf)
                        std::memcpy(&h, s + si * 2, 2);
                    else if (present)
                    {
                        float v;
                        std::memcpy(&v, s + si * 4, 4);
                        h = ConvertFloatToHalf(v);
                    }
                    std::memcpy(d + di * 2, &h, 2);
                }
                else
                {
                    float v = 1.0F;
                    if (present && srcHalf)
                    {
                        uint16_t h;
                        std::memcpy(&h, s + si * 2, 2);
                        v = ConvertHalfToFloat(h);
                    }
                    else if (present)
                        std::memcpy(&v, s + si * 4, 4);
                    std::memcpy(d + di * 4, &v, 4);
                }
            }
        }
    }
}

// Walks the destination and blends four source texels for each pixel, using 16.16 fixed-point
// positions: the upper 16 bits pick a texel, the lower 16 are the blend weight. Rows are accessed
// as float arrays, so data and rowBytes have to keep them aligned for float.
void BlitBilinearFloat(const BlitterImage& dst, const BlitterImage& src)
{
    if (dst.format != src.format)
    {
        ZZ_LOG_ERROR("%s", kFloatScaleDifferentFormats);
        return;
    }
    if (src.format.GetBytesPerPixel() != 16)
    {
        ZZ_LOG_ERROR("%s", kFloatScaleOnlyRGBA);
        return;
    }
    auto axis = [](int srcSize, int dstSize, uint32_t* start, uint32_t* step)
    {
        // Enlarging (the else branch) maps the first pixel to the first texel and the last pixel
        // to the last texel, give or take truncation. For 2 to 4 the step is 65536 / 3 = 21845,
        // giving positions 0, 21845, 43690 and 65535. The max keeps a one-pixel destination from
        // dividing by zero.
        if (dstSize < srcSize)
        {
            // Shrinking samples at the centre of the area each output pixel covers. For 4 to 2 the
            // step is 131072 (2.0) and the start 65536 - 32768 = 32768 (0.5), so the outputs fall
            // at 0.5 and 2.5 and average texels 0, 1 and 2, 3.
            const int64_t s = (int64_t(srcSize) * 65536) / dstSize;
            *step = uint32_t(s);
            *start = uint32_t(s / 2 - 32768);
        }
        else
        {
            *step = uint32_t((int64_t(srcSize - 1) * 65536) / std::max(dstSize - 1, 1));
            *start = 0;
        }
    };
    uint32_t startX, stepX, startY, stepY;
    axis(src.width, dst.width, &startX, &stepX);
    axis(src.height, dst.height, &startY, &stepY);
    const float kFraction = 1.0F / 65536.0F;
    for (int y = 0; y < dst.height; ++y)
    {
        const uint32_t py = startY + uint32_t(y) * stepY;
        const int row0 = int(py >> 16);
        // The next row is held at the last one, so a position on the last row blends it with
        // itself instead of reading past the image.
        const int row1 = std::min(row0 + 1, src.height - 1);
        const float fy = float(py & 0xFFFF) * kFraction;
        const float* r0 = reinterpret_cast<const float*>(src.data + ptrdiff_t(row0) * src.rowBytes);
        const float* r1 = reinterpret_cast<const float*>(src.data + ptrdiff_t(row1) * src.rowBytes);
        float* out = reinterpret_cast<float*>(dst.data + ptrdiff_t(y) * dst.rowBytes);
        for (int x = 0; x < dst.width; ++x)
        {
            const uint32_t px = startX + uint32_t(x) * stepX;
            const int c = int(px >> 16);
            const int c1 = c + 1 < src.width ? c + 1 : c;
            const float fx = float(px & 0xFFFF) * kFraction;
            for (int e = 0; e < 4; ++e)
            {
                const float top = r0[c * 4 + e] * (1.0F - fx) + r0[c1 * 4 + e] * fx;
                const float bottom = r1[c * 4 + e] * (1.0F - fx) + r1[c1 * 4 + e] * fx;
                out[x * 4 + e] = (1.0F - fy) * top + fy * bottom;
            }
        }
    }
}

void BlitFloatImage(const BlitterImage& dst, const BlitterImage& src, int mode)
{
    // Scaling needs both a size difference and point or bilinear mode, and either mode gives
    // bilinear results here. Otherwise the overlap is converted pixel for pixel.
    const bool scale =
        (dst.width != src.width || dst.height != src.height) && (mode == kBlitModePoint || mode == kBlitModeBilinear);
    if (src.format.IsInteger())
    {
        if (!scale)
        {
            BlitIntegerToFloat(dst, src);
            return;
        }
        // Converts at the source's size into dst's format first, because BlitBilinearFloat
        // requires matching descriptors. A half destination ends in the error, and since temp
        // shares its format the message is the RGBA-only one.
        TemporaryBlitterImage temp(src.width, src.height, dst.format);
        BlitIntegerToFloat(temp, src);
        if (dst.format.IsFloat())
            BlitBilinearFloat(dst, temp);
        else
            ReportUnsupportedFloatScaling(dst, temp);
        return;
    }
    if (dst.format.IsInteger())
    {
        if (!scale)
        {
            BlitFloatToInteger(dst, src);
            return;
        }
        // A half source is refused before the temporary is made. A float one is scaled before the
        // change to bytes, so clamping and rounding are applied once, to the blended value.
        if (src.format.IsHalf())
        {
            ZZ_LOG_ERROR("%s", kFloatScaleOnlyRGBA);
            return;
        }
        TemporaryBlitterImage temp(dst.width, dst.height, src.format);
        BlitBilinearFloat(temp, src);
        BlitFloatToInteger(dst, temp);
        return;
    }
    if (!scale)
    {
        BlitFloatToFloat(dst, src);
        return;
    }
    if (src.format.IsHalf() || dst.format.IsHalf())
        ReportUnsupportedFloatScaling(dst, src);
    else
        BlitBilinearFloat(dst, src);
}
