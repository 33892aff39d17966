#pragma once
// Conversion between 32-bit floats and 16-bit half floats (sign, 5 exponent bits with
// bias 15, 10 mantissa bits) as the image code stores them. Any thread; the tables are
// filled by a static initialiser before main.

#include <cstdint>

// Rounds half-way cases up in magnitude; zero and values below 2^-25 give +0; overflow gives
// infinity; NaN keeps the top ten mantissa bits.
uint16_t ConvertFloatToHalf(float value);
// Exact: every half is a float (denormals normalised).
float ConvertHalfToFloat(uint16_t half);
