#include "Runtime/Math/FloatToHalf.h"

void BuildHalfTables(FloatToHalfTables& tables)
{
    for (int e = 0; e < 256; ++e)
    {
        const int u = e - 127;
        uint16_t base;
        uint8_t shift;
        if (u < -24)
        {
            base = 0; // too small for a half denormal: flush to zero
            shift = 24;
        }
        else if (u < -14)
        {
            base = uint16_t(0x0400 >> (-u - 14)); // half denormals keep the implicit bit
            shift = uint8_t(-u - 1);
        }
        else if (u <= 15)
        {
            base = uint16_t((u + 15) << 10);
            shift = 13;
        }
        else
        {
            base = 0x7C00; // infinity; e = 255 keeps its mantissa so NaN stays NaN
            shift = e == 255 ? 13 : 24;
        }
        tables.base[e] = base;
        tables.shift[e] = shift;
    }
    tables.ready = 1;
}
