// Random: the shared xorshift generator seen through the managed members, checked against
// a reference generator seeded with the closed-form state words.

#include "managed/engine/Random.h"
#include "tests/managed/engine/MathTestSupport.h"

#include <cmath>
#include <cstdint>

namespace
{
using namespace MathTests;
using ZozezEngine::Random;

// Replays the engine's draws on a reference generator given the same seed. Both sides must draw in
// the same order, because one extra or missing draw shifts the later comparisons. To reach the
// exact float bounds, a search over the reference finds a seed whose first draw is extreme, and
// the engine is then given that seed.
class RandomTest : public MathTest
{
};

struct ReferenceRandom
{
    uint32_t x, y, z, w;

    explicit ReferenceRandom(uint32_t s)
        : x(s), y(s * 1812433253U + 1U), z(s * 88293849U + 1812433254U), w(s * 1790253981U + 1900727103U)
    {
    }
    uint32_t Raw()
    {
        // The old x is used up in t before the words move down one place; w changes last because
        // it mixes in its own old value.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // The low 23 bits over 8388607, so both ends are reachable.
    double Unit() { return static_cast<double>(Raw() & 0x7FFFFF) / 8388607.0; }
};

TEST_F(RandomTest, SeedZeroGivesTheReferenceSequence)
{
    ReferenceRandom reference(0);
    EXPECT_EQ(reference.w, 1900727103U);
    Random::set_seed(0);
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(Random::get_value(), reference.Unit(), 1e-7) << i;
}

TEST_F(RandomTest, AllMembersAdvanceOneSharedState)
{
    ReferenceRandom reference(12345);
    Random::set_seed(12345);
    for (int i = 0; i < 20; ++i)
    {
        const double u = reference.Unit();
        EXPECT_NEAR(Random::Range(-2.0F, 6.0F), -2.0 * u + 6.0 * (1.0 - u), 1e-5);
        // The second bound is left out: 3 + raw % 7 gives 3 to 9.
        EXPECT_EQ(Random::Range(3, 10), static_cast<int32_t>(3 + reference.Raw() % 7));
        // Equal bounds draw nothing.
        EXPECT_EQ(Random::Range(5, 5), 5);
        EXPECT_EQ(Random::Range(10, 0), static_cast<int32_t>(10 - reference.Raw() % 10));
        EXPECT_EQ(Random::Range(0, 1), 0);
        // A span of one has a single answer yet still uses up a draw, so the reference must step
        // too.
        reference.Raw();
        // The span is 2^32 - 1, more than int32_t holds, so the sum is done unsigned.
        EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX),
                  static_cast<int32_t>(static_cast<uint32_t>(INT32_MIN) + reference.Raw() % 0xFFFFFFFFU));

        // The angle takes the first draw and the radius the second.
        const double angle = (1.0 - reference.Unit()) * 6.2831855;
        const double radius = std::sqrt(1.0 - reference.Unit());
        const ZozezEngine::Vector2 point = Random::get_insideUnitCircle();
        EXPECT_NEAR(point.x, std::cos(angle) * radius, 1e-5);
        EXPECT_NEAR(point.y, std::sin(angle) * radius, 1e-5);
        EXPECT_LE(point.get_sqrMagnitude(), 1.0F);
    }
    Random::set_seed(12345);
    EXPECT_NEAR(Random::get_value(), ReferenceRandom(12345).Unit(), 1e-7) << "reseeding repeats the sequence";
}

TEST_F(RandomTest, IntegerRangeStaysInsideItsBounds)
{
    Random::set_seed(7);
    for (int i = 0; i < 500; ++i)
    {
        const int32_t down = Random::Range(10, 0);
        EXPECT_GE(down, 1);
        EXPECT_LE(down, 10);
        const int32_t up = Random::Range(-3, 3);
        EXPECT_GE(up, -3);
        EXPECT_LE(up, 2);
    }
}

// The first seed whose first draw has the wanted low 23 bits.
uint32_t SeedWithFirstBits(uint32_t lowBits)
{
    for (uint32_t seed = 0; seed < (1U << 28); ++seed)
        if ((ReferenceRandom(seed).Raw() & 0x7FFFFF) == lowBits)
            return seed;
    ADD_FAILURE() << "no seed found";
    return 0;
}

TEST_F(RandomTest, FloatRangeReachesBothBoundsExactly)
{
    // Low bits all clear make the unit value 0, which gives the second bound; all set make it
    // 8388607 / 8388607 = 1, which gives the first.
    Random::set_seed(static_cast<int32_t>(SeedWithFirstBits(0)));
    EXPECT_EQ(Random::Range(-1.5F, 2.5F), 2.5F);
    Random::set_seed(static_cast<int32_t>(SeedWithFirstBits(0x7FFFFF)));
    EXPECT_EQ(Random::Range(-1.5F, 2.5F), -1.5F);
}
} // namespace
