#pragma once
// Many additions of one step to a double at once, giving the very sum that as many single
// additions give: a channel moved on without mixing lands where mixing leaves it.

#include <cstdint>

namespace SoundKit::detail
{
// Adds step to value up to count times, one rounded addition after another as far as the
// result goes, stopping after the addition that reaches limit; returns the additions made
// (at least one when count > 0 and value < limit; none when value >= limit).
uint64_t AddRepeatedly(double& value, double step, double limit, uint64_t count);
} // namespace SoundKit::detail
