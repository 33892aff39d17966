#include "Runtime/Image/HalfConversion.h"

#include "Runtime/Math/FloatToHalf.h"

#include <cstring>

namespace
{
const FloatToHalfTables& GetFloatToHalfTables()
{
    struct Holder
    {
        FloatToHalfTables tables;
        Holder() { BuildHalfTables(tables); }
    };
    static const Holder holder;
    return holder.tables;
}

const float* GetHalfToFloatTable()
{
    struct Holder
    {
        float values[65536];
        Holder()
        {
            for (uint32_t h = 0; h < 65536; ++h)
            {
                const uint32_t s = (h >> 15) & 1;
                const uint32_t e = (h >> 10) & 31;
                uint32_t m = h & 0x3FF;
                uint32_t bits;
                if (e == 31)
                    bits = (s << 31) | 0x7F800000u | (m << 13);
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
                std::memcpy(&values[h], &bits, sizeof(float));
            }
        }
    };
    static const Holder holder;
    return holder.values;
}
} // namespace

uint16_t ConvertFloatToHalf(float value)
{
    if (value == 0.0F)
        return 0;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t e = (bits >> 23) & 0xFF;
    const uint32_t m = bits & 0x7FFFFF;
    if (e < 102)
        return 0;
    // The shared tables truncate; adding the first dropped bit rounds half-way cases up,
    // and a carry out of the mantissa moves into the exponent (up to infinity).
    const uint16_t truncated = FloatToHalf(GetFloatToHalfTables(), value);
    if (e == 255 || e >= 143)
        return truncated;
    if (e <= 112)
    {
        const uint32_t denormal = (m | 0x800000) >> (113 - e);
        return uint16_t(truncated + ((denormal >> 12) & 1));
    }
    return uint16_t(truncated + ((m >> 12) & 1));
}

float ConvertHalfToFloat(uint16_t half)
{
    return GetHalfToFloatTable()[half];
}
