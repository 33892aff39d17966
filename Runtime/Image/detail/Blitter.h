#pragma once
// Span converters of the integer blitter: chosen once per blit by Blitter::Setup,
// then run once per destination row. Internal to runtime_image.

#include "Runtime/Image/PixelFormat.h"

#include <cstdint>

enum BlitKind : uint32_t
{
    kBlitScale = 1,
    kBlitConvert = 2,
    kBlitBilinear = 4,
};

struct BlitSpan
{
    uint8_t* dst = nullptr;
    const uint8_t* src = nullptr;
    const uint8_t* srcNext = nullptr; // bilinear: the following source row
    int count = 0;
    uint32_t u = 0;  // 16.16 source x of the first pixel
    uint32_t du = 0; // 16.16 step per destination pixel
    uint32_t yFraction = 0;
    int srcWidth = 0; // bilinear: the right neighbour is clamped to the last column
};

struct ChannelShift
{
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t mask = 0;
};

class Blitter;
using SpanConverter = void (*)(const Blitter& blitter, const BlitSpan& span);

class Blitter
{
public:
    void Setup(const PixelFormat& dstFormat, const PixelFormat& srcFormat, uint32_t kind);
    void Run(const BlitSpan& span) const { m_Converter(*this, span); }
    SpanConverter GetConverter() const { return m_Converter; }

    uint32_t m_Kind = 0;
    PixelFormat m_DstFormat;
    PixelFormat m_SrcFormat;
    ChannelShift m_Channels[4]; // R, G, B, A
    ChannelShift m_Luminance;   // luminance-alpha destinations: placement of Y
    ChannelShift m_ToByte[3];   // luminance-alpha destinations: R, G, B brought to 8 bits
    uint32_t m_Fill = 0;
    SpanConverter m_Converter = nullptr;
};

// Shift by a signed amount: positive moves left; a shift of 32 or more gives 0.
ChannelShift MakeChannelShift(int shift, uint32_t mask);
inline uint32_t ApplyShift(uint32_t x, uint32_t left, uint32_t right)
{
    x = right >= 32 ? 0 : x >> right;
    return left >= 32 ? 0 : x << left;
}

// Luminance weights: entry i holds trunc(i * 0.114), trunc(i * 0.587), trunc(i * 0.299), 0.
extern uint8_t gLuminanceWeights[256][4];
// Fills gLuminanceWeights on the first call (thread-safe) and returns it.
const uint8_t (*GetLuminanceWeights())[4];
