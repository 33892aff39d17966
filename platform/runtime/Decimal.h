#pragma once
// System.Decimal: a 96-bit magnitude with a sign and a scale of 0 to 28 decimal places, in
// the runtime's field order (flags, hi, lo, mid; the flags hold the scale in bits 16 to 23
// and the sign in bit 31). Only its parts and its text exist here: no arithmetic. Any thread.

#include "platform/runtime/ClassLibrary.h"

namespace System
{
struct Decimal
{
    ZZ_STRUCT(Decimal);

public:
    static constexpr int32_t kMaxScale = 28;

    ZZ_PRIVATE_FIELD(int32_t, flags);
    ZZ_PRIVATE_FIELD(int32_t, hi);
    ZZ_PRIVATE_FIELD(int32_t, lo);
    ZZ_PRIVATE_FIELD(int32_t, mid);

    // The value (lo + mid * 2^32 + hi * 2^64) / 10^scale, negated when negative, as the
    // five-part constructor builds it; a scale above 28 raises ArgumentOutOfRangeException.
    static Decimal FromParts(int32_t lo, int32_t mid, int32_t hi, bool negative, uint8_t scale);
    // The digits with the scale's places after the current culture's decimal point (the
    // invariant "."), trailing zeros kept; "-" in front of a negative value other than zero.
    String* ToString() const;
    ZZ_METHOD(ToString);
};
} // namespace System
