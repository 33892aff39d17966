// Mathf: rounding half to even, the clamping order, interpolation, wrapping, the damped
// spring, the tolerant comparison, integer conversions and the engine's power-of-two and
// noise calls (including how an internal call is resolved and cached).

#include "managed/engine/Mathf.h"
#include "tests/managed/engine/MathTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using namespace MathTests;
using ZozezEngine::Mathf;

class MathfTest : public MathTest
{
};

TEST_F(MathfTest, RoundHalvesToEven)
{
    struct Case
    {
        float value;
        float rounded;
    };
    // 2.5 goes to 2 but 3.5 to 4, since ties take the even neighbour. 0.49999997 is the largest
    // float below one half, and adding 0.5 before flooring would wrongly give 1. At 8388609 floats
    // have no fraction bits left, so the same shortcut would change the value.
    const Case cases[] = {{2.5F, 2},        {3.5F, 4},          {-2.5F, -2}, {-3.5F, -4}, {2.4999F, 2},
                          {0.5F, 0},        {1.5F, 2},          {-0.5F, 0},  {-1.4F, -1}, {-1.6F, -2},
                          {0.49999997F, 0}, {8388609, 8388609}, {-7.5F, -8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::Round(c.value), c.rounded);
        EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int32_t>(c.rounded));
    }
}

TEST_F(MathfTest, IntegerConversionsOutOfRangeGiveTheMostNegativeValue)
{
    EXPECT_EQ(Mathf::FloorToInt(-0.5F), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5F), 0);
    EXPECT_EQ(Mathf::CeilToInt(2.01F), 3);
    // 3e9 is beyond the largest int32_t, 2147483647, and -3e9 is below the smallest; NaN and
    // infinity have no integer value at all.
    for (float f : {3e9F, -3e9F, kNaN, std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(Mathf::FloorToInt(f), INT32_MIN);
        EXPECT_EQ(Mathf::RoundToInt(f), INT32_MIN);
    }
    // The positive counterpart of INT32_MIN does not fit in 32 bits, so the value comes back
    // unchanged.
    EXPECT_EQ(Mathf::Abs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(Mathf::Abs(-7), 7);
}

TEST_F(MathfTest, ClampingAndInterpolation)
{
    // The bounds are reversed on purpose: 5 is below the minimum of 10, so 10 is returned without
    // the maximum being applied. Testing the maximum first would give 0.
    EXPECT_EQ(Mathf::Clamp(5.0F, 10.0F, 0.0F), 10.0F);
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 10), 0);
    // The factor is clamped to 0..1, so 2 acts as 1 and -1 as 0.
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0F);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0.0F);
    struct Case
    {
        float a, b, value, expected;
    };
    // A descending range works too: from 10 to 0, the value 2 gives (10 - 2) / 10 = 0.8. Equal
    // ends give 0 instead of dividing by zero, and a NaN end also gives 0.
    const Case inverse[] = {{10, 0, 2, 0.8F}, {5, 5, 5, 0},   {0, 10, 15, 1},    {0, 10, -1, 0},
                            {10, 0, -1, 1},   {10, 0, 11, 0}, {kNaN, 1, 0.5F, 0}};
    for (const Case& c : inverse)
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.value), c.expected) << c.a << " " << c.b << " " << c.value;
    const double t = 0.3;
    // With t = 0.3 the weight is 0.27 - 0.054 = 0.216, so the result is 2 + 4 * 0.216 = 2.864.
    EXPECT_NEAR(Mathf::SmoothStep(2, 6, 0.3F), 6 * (3 * t * t - 2 * t * t * t) + 2 * (1 - (3 * t * t - 2 * t * t * t)),
                1e-6);
    EXPECT_EQ(Mathf::SmoothStep(2, 6, 4), 6.0F);
}

TEST_F(MathfTest, RepeatAndPingPong)
{
    // A negative input wraps upwards: -1 + 3 = 2, where fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.0F);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5F, 3), 1.5F);
    // The wave has period 6: 4 is one past the peak at 3 and gives 2, while 7 wraps to 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2.0F);
    EXPECT_FLOAT_EQ(Mathf::PingPong(7, 3), 1.0F);
    EXPECT_TRUE(std::isnan(Mathf::Repeat(1, 0)));
}

TEST_F(MathfTest, ApproximatelyIsRelativeWithAFloor)
{
    struct Case
    {
        float a, b;
        bool expected;
    };
    // Near a million a difference of 1 is tolerated, while near 1 a difference of 0.00001 is not.
    // Against zero a relative tolerance would vanish, so a tiny floor applies: it admits 1e-38 and
    // rejects 1e-37.
    const Case cases[] = {{0, 1e-38F, true},     {1000000, 1000001, true}, {1, 1.00001F, false},
                          {1, 1.0000005F, true}, {0, 1e-37F, false},       {kNaN, kNaN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(Mathf::Sign(0.0F), 1.0F);
    EXPECT_EQ(Mathf::Sign(-0.0F), 1.0F);
    EXPECT_EQ(Mathf::Sign(kNaN), -1.0F);
    EXPECT_FLOAT_EQ(Mathf::Log(8, 2), 3.0F);
    // A plain 0 / ln(0.5) would be -0, which compares equal to +0, so the sign bit has to be
    // inspected.
    EXPECT_FALSE(std::signbit(Mathf::Log(1, 0.5F))) << "zero over a negative logarithm is +0";
    EXPECT_FLOAT_EQ(Mathf::Atan2(1, -1), 2.3561945F);
}

TEST_F(MathfTest, SmoothDampClampsTheChangeAndStopsAtTheTarget)
{
    float velocity = 0;
    const float out = Mathf::SmoothDamp(0, 100, velocity, 1, 1, 0.02F);
    // The change is clamped to -1, so the step aims at 1 instead of 100.
    const double x = 0.04;
    // The spring rate is 2 / 1 = 2 and the step 0.02, hence x = 0.04; the polynomial approximates
    // exp(x).
    const double decay = 1 / (1 + x + 0.48 * x * x + 0.235 * x * x * x);
    EXPECT_NEAR(out, 1 + (-1 - 0.04) * decay, 1e-6);
    EXPECT_NEAR(out, 0.00075, 1e-5);
    EXPECT_NEAR(velocity, (0 - 2 * -0.04) * decay, 1e-6);

    // Overshooting in one step: the target and a zero velocity (NaN with a zero time step).
    velocity = 50;
    // A velocity of 50 over half a second would carry the value past 1.
    EXPECT_EQ(Mathf::SmoothDamp(0, 1, velocity, 0.1F, Mathf::Infinity, 0.5F), 1.0F);
    EXPECT_EQ(velocity, 0.0F);
    velocity = 0;
    // At the target with a zero step, the velocity becomes 0 / 0.
    EXPECT_EQ(Mathf::SmoothDamp(3, 3, velocity, 0.1F, Mathf::Infinity, 0.0F), 3.0F);
    EXPECT_TRUE(std::isnan(velocity));

    // Each call updates the velocity it is given, so the two forms need separate variables to
    // start from the same state.
    float framed = 2;
    float explicitStep = 2;
    EXPECT_EQ(Mathf::SmoothDamp(0, 10, framed, 0.4F),
              Mathf::SmoothDamp(0, 10, explicitStep, 0.4F, Mathf::Infinity, kTestFrameDeltaTime));
    EXPECT_EQ(framed, explicitStep);
}

TEST_F(MathfTest, PowersOfTwo)
{
    struct Case
    {
        int32_t value, closest, next;
    };
    // 5 is nearer to 4 than to 8, while 6 is equally far from both and goes up.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1},          {3, 4, 4},         {5, 4, 8},
                          {6, 8, 8}, {1024, 1024, 1024}, {1025, 1024, 2048}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
    }
}

float FullNameNoise(float, float)
{
    return 111.0F;
}
float ReplacementNoise(float, float)
{
    return 222.0F;
}

// The only test of this program that calls Mathf::PerlinNoise, so its cell starts empty.
TEST_F(MathfTest, InternalCallResolvesItsFullNameOnceAndKeepsIt)
{
    // The full resolution name (with parameter types) wins over the registered short name.
    Managed::RegisterInternalCall("ZozezEngine.Mathf::PerlinNoise(System.Single,System.Single)", &FullNameNoise);
    // This first call resolves the name and fills the cell.
    EXPECT_EQ(Mathf::PerlinNoise(0.5F, 0.5F), 111.0F);
    // Later registrations do not reach a member whose cell is filled.
    Managed::RegisterInternalCall("ZozezEngine.Mathf::PerlinNoise(System.Single,System.Single)", &ReplacementNoise);
    Managed::RegisterInternalCall("ZozezEngine.Mathf::PerlinNoise", &ReplacementNoise);
    EXPECT_EQ(Mathf::PerlinNoise(0.5F, 0.5F), 111.0F);
    // Clearing removes the engine's calls along with the fakes, so the usual set is registered
    // again for tests that run later in the process.
    Managed::ClearInternalCalls();
    RegisterMathTestCalls();
}
} // namespace
