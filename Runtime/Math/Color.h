#pragma once
// Colour value types: four floats (same layout as the script-side Color) and four
// bytes R, G, B, A from the lowest address (the packed colour of meshes, text and
// gradients; R is the low byte of the 32-bit word on our little-endian targets).

#include <cstdint>

struct ColorRGBAf
{
    float r, g, b, a;

    constexpr ColorRGBAf() : r(0.0F), g(0.0F), b(0.0F), a(0.0F) {}
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0F) : r(inR), g(inG), b(inB), a(inA) {}

    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    friend bool operator==(const ColorRGBAf& x, const ColorRGBAf& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend bool operator!=(const ColorRGBAf& x, const ColorRGBAf& y) { return !(x == y); }
};

struct ColorRGBA32
{
    uint8_t r, g, b, a;

    constexpr ColorRGBA32() : r(0), g(0), b(0), a(0) {}
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    // The packed word: R in bits 0-7, G 8-15, B 16-23, A 24-31.
    static ColorRGBA32 FromUInt32(uint32_t packed)
    {
        return ColorRGBA32(uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24));
    }
    uint32_t GetUInt32() const
    {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }

    friend bool operator==(const ColorRGBA32& x, const ColorRGBA32& y) { return x.GetUInt32() == y.GetUInt32(); }
    friend bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y) { return !(x == y); }
};

// A float colour as four bytes: per channel, below 0 (or not a number) gives 0, above 1
// gives 255, otherwise the integer part of c * 255 + 0.5 (so 0.5 gives 128). Mesh vertex
// colours and sprite tints are packed this way.
inline uint8_t ConvertToColorByte(float c)
{
    if (!(c > 0.0F))
        return 0;
    if (c > 1.0F)
        return 255;
    return uint8_t(c * 255.0F + 0.5F);
}

inline ColorRGBA32 ConvertToColorRGBA32(const ColorRGBAf& color)
{
    return ColorRGBA32(ConvertToColorByte(color.r), ConvertToColorByte(color.g), ConvertToColorByte(color.b),
                       ConvertToColorByte(color.a));
}

// The packing of float colours that line renderers and text meshes convert themselves
// (their float setters and the line's colour blend): per channel, below 0 (or not a
// number) gives 0, above 1 gives 255, otherwise c * 255 truncated (so 0.5 gives 127).
inline uint8_t TruncateToColorByte(float c)
{
    if (!(c > 0.0F))
        return 0;
    if (c > 1.0F)
        return 255;
    return uint8_t(c * 255.0F);
}

inline ColorRGBA32 TruncateToColorRGBA32(const ColorRGBAf& color)
{
    return ColorRGBA32(TruncateToColorByte(color.r), TruncateToColorByte(color.g), TruncateToColorByte(color.b),
                       TruncateToColorByte(color.a));
}

// The rounding conversion into an existing colour.
inline void ColorToRGBA32(ColorRGBA32& out, const ColorRGBAf& color)
{
    out = ConvertToColorRGBA32(color);
}

// The same, as a value: what the script calls that store 32-bit colours use.
inline ColorRGBA32 ColorToRGBA32(const ColorRGBAf& color)
{
    return ConvertToColorRGBA32(color);
}

static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four packed floats");
static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four packed bytes");
