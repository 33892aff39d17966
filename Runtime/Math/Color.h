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

static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four packed floats");
static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four packed bytes");
