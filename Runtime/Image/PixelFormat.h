#pragma once
// Channel-mask description of a pixel layout, from which the blitter derives every
// conversion. Values, any thread.

#include <cstdint>

enum PixelFormatKind : uint32_t
{
    kPixelFormatInteger = 0x80000000u,        // channels are bit fields of a little-endian word
    kPixelFormatHalf = 0x40000000u,           // channels are 16-bit floats
    kPixelFormatFloat = 0x20000000u,          // channels are 32-bit floats
    kPixelFormatFourChannel = 0x10000000u,    // R, G, B and A are separate channels
    kPixelFormatLuminanceAlpha = 0x08000000u, // one luminance value stands in the B position
};

// Index of each channel in channelBits / channelTopBit.
enum PixelFormatChannel
{
    kChannelB = 0,
    kChannelG = 1,
    kChannelR = 2,
    kChannelA = 3,
};

struct PixelFormat
{
    uint32_t flags = 0;
    uint32_t maskR = 0;
    uint32_t maskG = 0;
    uint32_t maskB = 0;
    uint32_t maskA = 0;
    uint8_t channelBits[4] = {};   // B, G, R, A widths
    uint8_t channelTopBit[4] = {}; // B, G, R, A highest set bits, 0xFF when absent

    PixelFormat() = default;
    // flags = bitsPerPixel | kind | four-channel; widths and top bits follow from the masks.
    PixelFormat(uint32_t bitsPerPixel, uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t kind);

    int GetBytesPerPixel() const { return int((flags >> 3) & 0x1FFF); }
    bool IsInteger() const { return (flags & kPixelFormatInteger) != 0; }
    bool IsHalf() const { return (flags & kPixelFormatHalf) != 0; }
    bool IsFloat() const { return (flags & kPixelFormatFloat) != 0; }
    bool IsLuminanceAlpha() const { return (flags & kPixelFormatLuminanceAlpha) != 0; }

    friend bool operator==(const PixelFormat& x, const PixelFormat& y)
    {
        return x.flags == y.flags && x.maskR == y.maskR && x.maskG == y.maskG && x.maskB == y.maskB &&
               x.maskA == y.maskA;
    }
    friend bool operator!=(const PixelFormat& x, const PixelFormat& y) { return !(x == y); }
};

// Width (highest minus lowest set bit plus one) and highest set bit of a mask; 0 and 0xFF for 0.
void ComputeMaskWidthAndTopBit(uint32_t mask, uint8_t* width, uint8_t* topBit);
// The descriptor of a texture format; all zero for formats without one.
PixelFormat GetPixelFormatForTextureFormat(int format);
