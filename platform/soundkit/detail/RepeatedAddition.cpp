#include "platform/soundkit/detail/RepeatedAddition.h"

#include <cfloat>
#include <cmath>

namespace SoundKit::detail
{
namespace
{
// The largest j <= most with value + j * increment below bound (increment >= 0). Each such
// sum is a multiple of the spacing below the binade's top, so it is computed exactly; sums
// past the top only round upwards, which keeps the comparisons right.
uint64_t AdditionsBelow(double value, double increment, double bound, uint64_t most)
{
    if (value >= bound)
        return 0;
    if (increment == 0.0)
        return most;
    const double room = (bound - value) / increment;
    uint64_t j = room >= double(most) ? most : uint64_t(room);
    while (j > 0 && value + double(j) * increment >= bound)
        --j;
    while (j < most && value + double(j + 1) * increment < bound)
        ++j;
    return j;
}
} // namespace

uint64_t AddRepeatedly(double& value, double step, double limit, uint64_t count)
{
    uint64_t done = 0;
    while (done < count && value < limit)
    {
        const double next = value + step;
        // The same addition again gives the same value.
        if (next == value)
            return count;
        int exponent = 0;
        std::frexp(value, &exponent);
        // value lies in [top / 2, top), where doubles are spaced evenly: while the sums stay
        // there, each addition of step rounds to the same increment, unless step lies exactly
        // halfway between two multiples of the spacing (then the rounding alternates).
        const double top = std::ldexp(1.0, exponent);
        const double spacing = std::ldexp(1.0, exponent - DBL_MANT_DIG);
        const double increment = next - value;
        if (value >= DBL_MIN && step >= 0.0 && next < top && std::fabs(step - increment) != 0.5 * spacing)
        {
            const uint64_t left = count - done;
            uint64_t n = AdditionsBelow(value, increment, top, left);
            const uint64_t belowLimit = AdditionsBelow(value, increment, limit, left);
            if (belowLimit < n)
                n = belowLimit + 1;
            value += double(n) * increment;
            done += n;
            continue;
        }
        value = next;
        ++done;
    }
    return done;
}
} // namespace SoundKit::detail
