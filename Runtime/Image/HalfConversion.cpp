#include "Runtime/Image/HalfConversion.h"

#include <cstring>

namespace
{
// Half to float, indexed by the 16 bits of a half.
float gHalfToFloat[65536];
// Indexed by the top nine bits of a float (sign and exponent): the half's sign and exponent
// for floats whose half exponent is 1 to 29, else 0 (those take the slow path).
uint16_t gFloatExponentToHalf[512];

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Floats whose half is a denormal, zero, infinity or NaN, or whose exponent is 30.
uint16_t FloatToHalfSlow(uint32_t bits)
{
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000U);
    int32_t e = int32_t((bits >> 23) & 0xFFU);
    uint32_t m = bits & 0x7FFFFFU;
    if (e < 102)
        return 0;
    if (e <= 112)
    {
        const uint32_t denormal = (m | 0x800000U) >> (113 - e);
        return uint16_t(sign | (((denormal & 0x1000U) != 0 ? denormal + 0x2000U : denormal) >> 13));
    }
    if (e == 255)
        return uint16_t(sign | 0x7C00U | (m >> 13));
    if ((m & 0x1000U) != 0)
    {
        m += 0x2000U;
        if ((m & 0x800000U) != 0)
        {
            m = 0;
            ++e;
        }
    }
    if (e - 112 >= 31)
        return uint16_t(sign | 0x7C00U);
    return uint16_t(sign | uint32_t(e - 112) << 10 | (m >> 13));
}

void InitHalfConversionTables()
{
    for (uint32_t h = 0; h < 65536; ++h)
    {
        const uint32_t s = (h >> 15) & 1;
        const uint32_t e = (h >> 10) & 31;
        uint32_t m = h & 0x3FF;
        uint32_t bits;
        if (e == 31)
            bits = (s << 31) | 0x7F800000U | (m << 13);
        else if (e != 0)
            bits = (s << 31) | ((e + 112) << 23) | (m << 13);
        else if (m == 0)
            bits = s << 31;
        else
        {
            // Denormal: normalise until the implicit bit (bit 10) is set.
            int exponent = 1;
            while ((m & 0x400) == 0)
            {
                m <<= 1;
                --exponent;
            }
            bits = (s << 31) | (uint32_t(exponent + 112) << 23) | ((m & 0x3FF) << 13);
        }
        std::memcpy(&gHalfToFloat[h], &bits, sizeof(float));
    }
    for (int32_t i = 0; i < 256; ++i)
    {
        const int32_t halfExponent = i - 112;
        const uint16_t entry = halfExponent >= 1 && halfExponent <= 29 ? uint16_t(halfExponent << 10) : 0;
        gFloatExponentToHalf[i] = entry;
        gFloatExponentToHalf[i | 0x100] = entry != 0 ? uint16_t(entry + 0x8000U) : 0;
    }
}

// Fills both tables before main, so every thread reads them without synchronisation.
const struct HalfConversionTablesInitialiser
{
    HalfConversionTablesInitialiser() { InitHalfConversionTables(); }
} gHalfConversionTablesInitialiser;
} // namespace

uint16_t ConvertFloatToHalf(float value)
{
    if (value == 0.0F)
        return 0;
    const uint32_t bits = FloatBits(value);
    const uint16_t entry = gFloatExponentToHalf[bits >> 23];
    if (entry != 0)
        return uint16_t(entry + uint16_t(((bits & 0x7FFFFFU) + 0x1000U) >> 13));
    return FloatToHalfSlow(bits);
}

float ConvertHalfToFloat(uint16_t half)
{
    return gHalfToFloat[half];
}
