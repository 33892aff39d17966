#pragma once
// Float-to-half conversion tables: a float with sign s, biased exponent e and mantissa m
// becomes the half (s << 15) | base[e] | (m >> shift[e]); the mantissa is truncated.

#include <cstdint>
#include <cstring>

struct FloatToHalfTables
{
    uint16_t base[256];
    uint8_t shift[256];
    uint8_t ready;
};

// Fills the tables and sets `ready` to 1. Not thread-safe: build once before use.
void BuildHalfTables(FloatToHalfTables& tables);
// Builds the tables unless they are built already.
inline void InitFloatToHalfTable(FloatToHalfTables& tables)
{
    if (!tables.ready)
        BuildHalfTables(tables);
}

inline uint16_t FloatToHalf(const FloatToHalfTables& tables, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t sign = (bits >> 16) & 0x8000U;
    const uint32_t exponent = (bits >> 23) & 0xFFU;
    const uint32_t mantissa = bits & 0x7FFFFFU;
    return uint16_t(sign | tables.base[exponent] | (mantissa >> tables.shift[exponent]));
}
