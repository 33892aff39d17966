// Internal calls of ZozezEngine.Random: the scripts' one process-wide xorshift generator,
// which lives entirely here. Seeded from the calendar time at program start and afterwards
// only by set_seed. Main thread only: the state has no lock.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Math/Vector2.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace
{
constexpr uint32_t kRandomSeedMultiplier = 1812433253U;
// Just above 2^-23, so the largest 23-bit draw gives exactly 1.
constexpr float kRandomUnitScale = std::bit_cast<float>(0x34000001U);
constexpr float kRandomTwoPi = 6.2831855F;

struct RandomState
{
    uint32_t s0, s1, s2, s3;
};

RandomState SeededRandomState(uint32_t seed)
{
    RandomState state;
    state.s0 = seed;
    state.s1 = state.s0 * kRandomSeedMultiplier + 1U;
    state.s2 = state.s1 * kRandomSeedMultiplier + 1U;
    state.s3 = state.s2 * kRandomSeedMultiplier + 1U;
    return state;
}

RandomState g_RandomState = SeededRandomState(static_cast<uint32_t>(std::time(nullptr)));

uint32_t NextRandomDraw()
{
    RandomState& s = g_RandomState;
    const uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = t ^ (t >> 8) ^ s.s3 ^ (s.s3 >> 19);
    return s.s3;
}

float NextRandomUnit()
{
    return static_cast<float>(NextRandomDraw() & 0x7FFFFFU) * kRandomUnitScale;
}

float Random_CUSTOM_Range(float min, float max)
{
    const float u = NextRandomUnit();
    return min * u + max * (1.0F - u);
}

int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max)
{
    // Unsigned spans and sums: the full 32-bit range wraps instead of overflowing.
    if (min < max)
    {
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int32_t>(static_cast<uint32_t>(min) + NextRandomDraw() % span);
    }
    if (min > max)
    {
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int32_t>(static_cast<uint32_t>(min) - NextRandomDraw() % span);
    }
    return min;
}

void Random_CUSTOM_GetRandomUnitCircle(Vector2f* output)
{
    const float angle = (1.0F - NextRandomUnit()) * kRandomTwoPi;
    const float radius = std::sqrt(1.0F - NextRandomUnit());
    *output = Vector2f(std::cos(angle) * radius, std::sin(angle) * radius);
}
} // namespace

#include "bindings/engine/RandomCalls.inc"
