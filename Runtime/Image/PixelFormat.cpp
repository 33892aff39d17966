/*
 * Builds the mask descriptor of a texture format: a switch picks the bit masks, and the
 * constructor derives each channel's width and top bit from them, so those cannot disagree with
 * the masks. Alpha8 is filled in field by field instead, and formats without a descriptor get the
 * all-zero default.
 */
#include "Runtime/Image/PixelFormat.h"

#include "Runtime/Image/TextureFormat.h"

void ComputeMaskWidthAndTopBit(uint32_t mask, uint8_t* width, uint8_t* topBit)
{
    // The bit-scan builtins are undefined for zero, so an absent channel is answered first. For
    // 0x07E0 the top bit is 10 and the lowest 5, giving a width of 6.
    if (mask == 0)
    {
        *width = 0;
        *topBit = 0xFF;
        return;
    }
    const int top = 31 - __builtin_clz(mask);
    const int low = __builtin_ctz(mask);
    *width = uint8_t(top - low + 1);
    *topBit = uint8_t(top);
}

PixelFormat::PixelFormat(uint32_t bitsPerPixel, uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t kind)
    : flags(bitsPerPixel | kind | kPixelFormatFourChannel), maskR(r), maskG(g), maskB(b), maskA(a)
{
    ComputeMaskWidthAndTopBit(maskB, &channelBits[kChannelB], &channelTopBit[kChannelB]);
    ComputeMaskWidthAndTopBit(maskG, &channelBits[kChannelG], &channelTopBit[kChannelG]);
    ComputeMaskWidthAndTopBit(maskR, &channelBits[kChannelR], &channelTopBit[kChannelR]);
    ComputeMaskWidthAndTopBit(maskA, &channelBits[kChannelA], &channelTopBit[kChannelA]);
}

PixelFormat GetPixelFormatForTextureFormat(int format)
{
    switch (format)
    {
    case Alpha8:
    {
        // Built by hand: a luminance-alpha layout whose luminance is empty.
        PixelFormat f;
        // Integer and luminance-alpha flags plus 8 bits per pixel. The constructor would add the
        // four-channel flag, which this layout must not carry.
        f.flags = 0x88000008u;
        f.maskA = 0xFF;
        f.channelBits[kChannelA] = 8;
        f.channelTopBit[kChannelA] = 7;
        f.channelTopBit[kChannelB] = 0xFF;
        return f;
    }
    case ARGB4444:
        return PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger);
    case RGB24:
        return PixelFormat(24, 0xFF, 0xFF00, 0xFF0000, 0, kPixelFormatInteger);
    case RGBA32:
        return PixelFormat(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, kPixelFormatInteger);
    // Integer masks address a little-endian word, so 0xFF is the first byte in memory: alpha leads
    // here, as ReadPixelBytes expects of ARGB32.
    case ARGB32:
        return PixelFormat(32, 0xFF00, 0xFF0000, 0xFF000000u, 0xFF, kPixelFormatInteger);
    // For float and half formats each mask is a single bit whose position gives the channel's
    // place in the pixel, here A, R, G, B.
    case ARGBFloat:
        return PixelFormat(128, 2, 4, 8, 1, kPixelFormatFloat);
    case RGB565:
        return PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger);
    case BGR24:
        return PixelFormat(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelFormatInteger);
    case RGBA4444:
        return PixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelFormatInteger);
    case BGRA32:
        return PixelFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, kPixelFormatInteger);
    case RGBAHalf:
        return PixelFormat(64, 1, 2, 4, 8, kPixelFormatHalf);
    default:
        return PixelFormat();
    }
}
