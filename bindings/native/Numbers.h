#pragma once
// Number conversions of the entry points that hand a value of another type to scripts.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Swig
{
// A float as a signed 32-bit integer: toward zero, held to the integer's range, NaN as 0
// (what the processor's own conversion gives on the 32-bit ARM devices).
inline int32_t SaturatingInt32(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace Swig
