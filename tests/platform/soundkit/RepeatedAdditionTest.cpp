// Many additions at once against the same additions made one by one: the very same sums
// (compared bit for bit) and counts, across binades, at ties, with steps below the spacing
// and with limits reached exactly or passed.

#include "platform/soundkit/detail/RepeatedAddition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using SoundKit::detail::AddRepeatedly;

namespace
{
uint64_t OneByOne(double& value, double step, double limit, uint64_t count)
{
    uint64_t done = 0;
    for (; done < count && value < limit; ++done)
        value += step;
    return done;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(RepeatedAdditionTest, GivesTheSumsOfSingleAdditions)
{
    struct Case
    {
        double value;
        double step;
        double limit;
        uint64_t count;
    } cases[] = {
        {0.0, 1.0, 1e9, 300000},
        {0.0, 1.37, 3000.0, 5000},
        {12.5, 0.61, 1e9, 200000},
        {0.0, 1.0 / 3.0, 1e9, 300000},
        {0.0, 48000.0 / 44100.0, 1e9, 250000},
        {0.0, 0.5, 1e9, 100000},
        {1000.0, 1e-14, 2000.0, 50000},
        // Half the spacing of doubles at 1000, from an even and an odd multiple: ties.
        {1000.0, std::ldexp(1.0, -44), 2000.0, 1000},
        {1000.0 + std::ldexp(1.0, -43), std::ldexp(1.0, -44), 2000.0, 1000},
        {1000.0 + std::ldexp(1.0, -43), std::ldexp(1.0, -44) * 1.0000001, 2000.0, 1000},
        // Below half the spacing: nothing moves.
        {1000.0, std::ldexp(1.0, -45), 2000.0, 1000},
        {3.0, 1e6, 1e300, 50},
        {0.9, 0.1, 5.0, 1000},
        {4.0, 0.25, 4.5, 10},
        {5.0, 1.0, 5.0, 10},
        {0.0, 0.0, 1.0, 10},
        {7.0, 0.0, 1.0, 10},
    };
    for (const Case& c : cases)
    {
        double expected = c.value;
        const uint64_t expectedCount = OneByOne(expected, c.step, c.limit, c.count);
        // At once, and in uneven pieces as frames arrive.
        const std::vector<uint64_t> splits[] = {{c.count}, {1, 7, 1470, c.count}};
        for (const std::vector<uint64_t>& pieces : splits)
        {
            double value = c.value;
            uint64_t done = 0;
            for (uint64_t piece : pieces)
            {
                const uint64_t asked = std::min(piece, c.count - done);
                const uint64_t made = AddRepeatedly(value, c.step, c.limit, asked);
                EXPECT_LE(made, asked);
                done += made;
                if (made < asked)
                    break;
            }
            EXPECT_EQ(done, expectedCount) << c.value << " + " << c.step;
            EXPECT_TRUE(SameBits(value, expected))
                << c.value << " + " << c.step << " in " << pieces.size() << ": " << value << " against " << expected;
        }
    }
}
