#include "platform/runtime/Decimal.h"

#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <string>

namespace System
{
Decimal Decimal::FromParts(int32_t lo, int32_t mid, int32_t hi, bool negative, uint8_t scale)
{
    if (scale > kMaxScale)
        Managed::RaiseStandard(Managed::StandardException::ArgumentOutOfRange, "scale");
    Decimal value{};
    value.lo = lo;
    value.mid = mid;
    value.hi = hi;
    value.flags = static_cast<int32_t>((static_cast<uint32_t>(scale) << 16) | (negative ? 0x80000000U : 0U));
    return value;
}

String* Decimal::ToString() const
{
    unsigned __int128 magnitude = (static_cast<unsigned __int128>(static_cast<uint32_t>(hi)) << 64) |
                                  (static_cast<unsigned __int128>(static_cast<uint32_t>(mid)) << 32) |
                                  static_cast<uint32_t>(lo);
    const bool negative = (static_cast<uint32_t>(flags) & 0x80000000U) != 0 && magnitude != 0;
    const size_t scale = (static_cast<uint32_t>(flags) >> 16) & 0xFFU;
    std::string digits;
    do
    {
        digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    while (digits.size() <= scale)
        digits += '0';
    std::reverse(digits.begin(), digits.end());
    if (scale > 0)
        digits.insert(digits.size() - scale, 1, '.');
    if (negative)
        digits.insert(0, 1, '-');
    return Managed::NewString(digits.c_str());
}
} // namespace System
