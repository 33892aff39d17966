// Vector2, Vector3 and Vector4: tolerances, normalisation, interpolation, indexing, hashing
// and the managed equality and text forms.

#include "managed/engine/Mathf.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"
#include "managed/engine/Vector4.h"
#include "managed/engine/detail/MathText.h"
#include "tests/managed/engine/MathTestSupport.h"

#include <cstring>
#include <limits>

namespace
{
using namespace MathTests;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;
using ZozezEngine::Vector4;

// Checks vector arithmetic against tables of worked values, double-precision references and
// bit-for-bit comparison. Strictness follows the promise under test: SameBits where a result must
// be exactly an input or a constant, float equality where the last digits may round, and an
// explicit tolerance where the float path gathers error. Calls expected to raise go through
// RaisedBy, which turns the managed exception into a class name and message. The fixture adds
// nothing to MathTest, and the tests here pass no state to one another.
class VectorTest : public MathTest
{
};

// Compares storage and not values, so it tells 0 from -0 and shows up tiny differences that
// Vector3's tolerant == would accept. It relies on Vector3 being plain floats without padding.
bool SameBits(const Vector3& a, const Vector3& b)
{
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

// The limit applies to the length: 1e-5 still gives the zero vector, while 2e-5 is scaled up to a
// full unit. The last row has length 5, so -3 and 4 become -0.6 and 0.8.
TEST_F(VectorTest, NormalizeGivesZeroAtOrBelowTheThreshold)
{
    struct Case
    {
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(0, 0, 0)},         {Vector3(0, 0, 1e-5F), Vector3(0, 0, 0)},
        {Vector3(-1e-5F, 0, 0), Vector3(0, 0, 0)},    {Vector3(0, 0, 2e-5F), Vector3(0, 0, 1)},
        {Vector3(0, -3, 4), Vector3(0, -0.6F, 0.8F)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input.z);
        const Vector3 normalized = Vector3::Normalize(c.input);
        EXPECT_FLOAT_EQ(normalized.x, c.expected.x);
        EXPECT_FLOAT_EQ(normalized.y, c.expected.y);
        EXPECT_FLOAT_EQ(normalized.z, c.expected.z);

        // The row is reused as (z, y), so the two-dimensional x is compared with expected.z. The
        // third row loses its x this way and simply repeats the zero vector.
        const Vector2 v2(c.input.z, c.input.y);
        const Vector2 n2 = v2.get_normalized();
        EXPECT_FLOAT_EQ(n2.x, c.expected.z);
        EXPECT_FLOAT_EQ(n2.y, c.expected.y);
        EXPECT_EQ(v2.x, c.input.z) << "the property leaves the vector unchanged";
    }
    // The in-place form writes to its receiver; comparing bits rules out a leftover 1e-5 or a
    // negative zero.
    Vector3 inPlace(0, 0, 1e-5F);
    inPlace.Normalize();
    EXPECT_TRUE(SameBits(inPlace, Vector3(0, 0, 0)));
}

// The tolerance is on the squared length of the difference: 0.000009 squares to 8.1e-11 and counts
// as equal, while 0.00001 squares to about 1e-10 and does not.
TEST_F(VectorTest, EqualityUsesTheSquaredLengthTolerance)
{
    struct Case
    {
        Vector3 a;
        Vector3 b;
        // Two flags are needed because != is not the negation of ==. With a NaN component the
        // squared length is NaN, every ordered comparison with it is false, and so both operators
        // answer false.
        bool equal;
        bool unequal;
    };
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(0, 0, 0.000009F), true, false},
        {Vector3(0, 0, 0), Vector3(0, 0, 0.00001F), false, true},
        {Vector3(5, 5, 5), Vector3(5, 5, 5.5F), false, true},
        {Vector3(kNaN, 0, 0), Vector3(kNaN, 0, 0), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.b.z);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, c.unequal);
        // The rows differ only in x and z, so these two make the Vector2. For Vector4 the z value
        // goes into w, which shows that the fourth component takes part in the comparison.
        EXPECT_EQ(Vector2(c.a.x, c.a.z) == Vector2(c.b.x, c.b.z), c.equal);
        EXPECT_EQ(Vector2(c.a.x, c.a.z) != Vector2(c.b.x, c.b.z), c.unequal);
        EXPECT_EQ(Vector4(c.a.x, 0, 0, c.a.z) == Vector4(c.b.x, 0, 0, c.b.z), c.equal);
    }
}

TEST_F(VectorTest, EqualsIsExactWithNaNEqualToNaNAndOnlyForTheSameType)
{
    const Vector3 nan(kNaN, 1, 2);
    EXPECT_TRUE(nan.Equals(Managed::BoxValue(nan)));
    // The gap of about 1e-6 squares to 1e-12, which == would accept; Equals has no tolerance and
    // refuses it.
    EXPECT_FALSE(Vector3(1, 2, 3).Equals(Managed::BoxValue(Vector3(1, 2, 3.000001F))));
    EXPECT_FALSE(Vector3(1, 2, 3).Equals(Managed::BoxValue(Vector4(1, 2, 3, 0))));
    EXPECT_FALSE(Vector3(1, 2, 3).Equals(nullptr));
    EXPECT_TRUE(Vector2(kNaN, 0).Equals(Managed::BoxValue(Vector2(kNaN, 0))));
    // Zeros of either sign count as equal, so Equals compares values and treats NaN as a special
    // case; a bitwise comparison would reject this pair.
    EXPECT_TRUE(Vector4(0, -0.0F, 0, kNaN).Equals(Managed::BoxValue(Vector4(-0.0F, 0, 0, kNaN))));
    EXPECT_FALSE(Vector4(0, 0, 0, 1).Equals(Managed::BoxValue(Vector3(0, 0, 0))));
}

// Copies the representation, since reading a float through an integer pointer breaks the aliasing
// rules. The result is signed, so a negative float gives a negative integer, which the hash test
// depends on.
int32_t Bits(float f)
{
    int32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// The expected hash is x ^ (y << 2) ^ (z >> 2) ^ (w >> 1) on the bit patterns, rebuilt here
// without shifting negative integers.
TEST_F(VectorTest, HashCombinesTheBitPatternsWithArithmeticShifts)
{
    // Negative components make the right shifts arithmetic.
    const float x = 1.5F;
    const float y = -2.25F;
    const float z = -3e-8F;
    const float w = -7.0F;
    // Widened to 64 bits so that multiplying by 4 cannot overflow; the cast back keeps the low 32
    // bits, as a left shift by two would. For -2.25, 0xC0100000 becomes 0x00400000.
    const int64_t by = Bits(y);
    const int32_t yShifted = static_cast<int32_t>(static_cast<uint32_t>(by * 4));
    // Floor matches an arithmetic right shift for negative numbers, where integer division would
    // round towards zero: -5 / 4.0 floors to -2, as -5 >> 2 gives, but -5 / 4 is -1.
    const int32_t zShifted = static_cast<int32_t>(std::floor(Bits(z) / 4.0));
    const int32_t wShifted = static_cast<int32_t>(std::floor(Bits(w) / 2.0));
    EXPECT_EQ(Vector3(x, y, z).GetHashCode(), Bits(x) ^ yShifted ^ zShifted);
    EXPECT_EQ(Vector4(x, y, z, w).GetHashCode(), Bits(x) ^ yShifted ^ zShifted ^ wShifted);
}

TEST_F(VectorTest, IndexOutsideTheComponentsRaises)
{
    Vector3 v(1, 2, 3);
    Vector4 v4(1, 2, 3, 4);
    Vector2 v2(1, 2);
    EXPECT_EQ(v.get_Item(2), 3.0F);
    EXPECT_EQ(v4.get_Item(3), 4.0F);
    v4.set_Item(3, 9.0F);
    EXPECT_EQ(v4.w, 9.0F);
    // Checks both class and message, since the message names the vector type and would expose one
    // type raising another's error.
    const auto check = [](auto call, const char* message)
    {
        const Raised raised = RaisedBy(call);
        EXPECT_EQ(raised.className, "System.IndexOutOfRangeException");
        EXPECT_EQ(raised.message, message);
    };
    check([&] { v.get_Item(3); }, "Invalid Vector3 index!");
    check([&] { v.set_Item(-1, 0.0F); }, "Invalid Vector3 index!");
    check([&] { v2.get_Item(2); }, "Invalid Vector2 index!");
    check([&] { v4.set_Item(4, 0.0F); }, "Invalid Vector4 index!");
    // The refused set_Item(-1) must raise before it writes anything, so the vector still has its
    // first values.
    EXPECT_TRUE(SameBits(v, Vector3(1, 2, 3)));
}

TEST_F(VectorTest, AngleLerpAndProjectEdges)
{
    // A zero vector normalises to zero, so the dot product is 0 and its arc cosine is 90 degrees.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(1, 0, 0), Vector3(0, 0, 0)), 90.0F);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(1, 0, 0), Vector3(-2, 0, 0)), 180.0F);
    // Parallel vectors whose normalised dot product rounds above 1 still give 0, not NaN.
    const Vector3 slanted(0.1F, 0.7F, 2.4F);
    // Proves that the chosen input really exceeds 1. Without that, the next check would pass
    // whether or not Angle limits the cosine before taking its arc cosine, which is NaN above 1.
    ASSERT_GT(Vector3::Dot(Vector3::Normalize(slanted), Vector3::Normalize(slanted * 3.0F)), 1.0F);
    EXPECT_EQ(Vector3::Angle(slanted, slanted * 3.0F), 0.0F);
    // The dot product is 1.5 and the squared lengths are 14 and 5.25, so the cosine is about 0.175
    // and the angle about 79.9 degrees.
    const double expected =
        std::acos((1 * 2 + 2 * -1 + 3 * 0.5) / (std::sqrt(14.0) * std::sqrt(5.25))) * 180.0 / 3.14159265358979323846;
    EXPECT_NEAR(Vector3::Angle(Vector3(1, 2, 3), Vector3(2, -1, 0.5F)), expected, 1e-4);

    const Vector3 a(1, -2, 3);
    const Vector3 b(5, 6, -7);
    // The factor is limited to 0..1, so -1 gives the start and 2 gives the end. At 0.25, x goes
    // from 1 to 1 + 4 * 0.25 = 2.
    EXPECT_TRUE(SameBits(Vector3::Lerp(a, b, -1.0F), a));
    EXPECT_TRUE(SameBits(Vector3::Lerp(a, b, 2.0F), b));
    ExpectNear(Vector3::Lerp(a, b, 0.25F), {2, 0, 0.5}, 1e-6);

    // Projecting divides by the squared length of the second vector, so a zero vector needs its
    // own answer. In the next case 8 / 4 = 2 scales (0, 2, 0) to (0, 4, 0).
    EXPECT_TRUE(SameBits(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 0, 0)), Vector3(0, 0, 0)));
    ExpectNear(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), {0, 4, 0}, 1e-6);
    // Length 5 cut to 2.5 halves each component; a length equal to the limit is left untouched,
    // bit for bit.
    ExpectNear(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2.5F), {1.5, 2, 0}, 1e-6);
    EXPECT_TRUE(SameBits(Vector3::ClampMagnitude(Vector3(3, 4, 0), 5.0F), Vector3(3, 4, 0)));
}

// Once the step covers the remaining distance the target itself is returned, not a computed point,
// so callers can test for arrival exactly. A step equal to the distance already counts, and so
// does standing on the target with a negative step.
TEST_F(VectorTest, MoveTowardsReachesTheTargetExactly)
{
    const Vector3 current(0.1F, 0.2F, 0.3F);
    const Vector3 target(1.7F, -2.9F, 3.3F);
    const float distance = Vector3::Distance(target, current);
    EXPECT_TRUE(SameBits(Vector3::MoveTowards(current, target, distance), target));
    EXPECT_TRUE(SameBits(Vector3::MoveTowards(current, target, 100.0F), target));
    EXPECT_TRUE(SameBits(Vector3::MoveTowards(target, target, -1.0F), target));

    // The differences are 1.6, -3.1 and 3.0, giving a distance of about 4.6, so a step of 0.5
    // moves x by about 0.174. A negative step moves by the same amount in the opposite direction.
    const double d = std::sqrt(1.6 * 1.6 + 3.1 * 3.1 + 3.0 * 3.0);
    const Vector3 step = Vector3::MoveTowards(current, target, 0.5F);
    ExpectNear(step, {0.1 + 0.5 * 1.6 / d, 0.2 - 0.5 * 3.1 / d, 0.3 + 0.5 * 3.0 / d}, 1e-6);
    const Vector3 away = Vector3::MoveTowards(current, target, -0.5F);
    ExpectNear(away, {0.1 - 0.5 * 1.6 / d, 0.2 + 0.5 * 3.1 / d, 0.3 - 0.5 * 3.0 / d}, 1e-6);
}

// The critically damped step of one component, in double precision.
double SmoothDampReference(double current, double target, double& velocity, double smoothTime, double deltaTime)
{
    // This floor keeps omega finite; at 0.0001 it is 20000.
    smoothTime = std::max(0.0001, smoothTime);
    const double omega = 2.0 / smoothTime;
    const double x = omega * deltaTime;
    // A rational approximation of e^-x. With a smoothing time of 0.3 and a step of 0.02, x is
    // 0.133 and this gives 0.8753 against the true 0.8752.
    const double decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    const double change = current - target;
    const double temp = (velocity + omega * change) * deltaTime;
    // Velocity is both input and output, so temp must be taken from the old value first. Speed
    // limits and overshoot are not modelled here, so the reference fits only steps that meet
    // neither.
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

TEST_F(VectorTest, SmoothDampFollowsTheDampedSpring)
{
    Vector3 velocity(0.5F, 0, -1);
    // Seeded like the float velocity and advanced by the reference calls below, so the position
    // checks must run before the velocity checks that read these.
    double vx = 0.5;
    double vz = -1;
    const Vector3 out =
        Vector3::SmoothDamp(Vector3(0, 0, 10), Vector3(4, 0, 2), velocity, 0.3F, ZozezEngine::Mathf::Infinity, 0.02F);
    EXPECT_NEAR(out.x, SmoothDampReference(0, 4, vx, 0.3, 0.02), 1e-5);
    EXPECT_NEAR(out.z, SmoothDampReference(10, 2, vz, 0.3, 0.02), 1e-5);
    EXPECT_NEAR(velocity.x, vx, 1e-4);
    EXPECT_NEAR(velocity.z, vz, 1e-4);

    // A smoothing time of 0 behaves as 0.0001.
    Vector3 v0(0.5F, 0, 0);
    Vector3 v1(0.5F, 0, 0);
    const Vector3 zero = Vector3::SmoothDamp(Vector3(0, 0, 0), Vector3(1, 2, 3), v0, 0.0F, 100.0F, 0.02F);
    const Vector3 small = Vector3::SmoothDamp(Vector3(0, 0, 0), Vector3(1, 2, 3), v1, 0.0001F, 100.0F, 0.02F);
    EXPECT_TRUE(SameBits(zero, small));
    EXPECT_TRUE(SameBits(v0, v1));
    // Overshooting in one step gives the target and a zero velocity.
    Vector3 fast(50, 0, 0);
    // Here omega is 20 and x is 10, so the raw step lands at 1 + 14 / 294, about 1.048, past the
    // target at 1. The result must then be the target exactly.
    EXPECT_TRUE(SameBits(
        Vector3::SmoothDamp(Vector3(0, 0, 0), Vector3(1, 0, 0), fast, 0.1F, ZozezEngine::Mathf::Infinity, 0.5F),
        Vector3(1, 0, 0)));
    EXPECT_TRUE(SameBits(fast, Vector3(0, 0, 0)));

    // The four-argument form takes the frame step from the engine and no speed limit.
    Vector3 framed(1, 1, 1);
    Vector3 explicitStep(1, 1, 1);
    const Vector3 a = Vector3::SmoothDamp(Vector3(0, 0, 0), Vector3(3, 0, 0), framed, 0.5F);
    const Vector3 b = Vector3::SmoothDamp(Vector3(0, 0, 0), Vector3(3, 0, 0), explicitStep, 0.5F,
                                          ZozezEngine::Mathf::Infinity, kTestFrameDeltaTime);
    EXPECT_TRUE(SameBits(a, b));
    EXPECT_TRUE(SameBits(framed, explicitStep));
}

// Widening fills the new component with 0 and narrowing drops the last one. The dot product 5 + 12
// + 21 + 32 = 70 shows that w is included.
TEST_F(VectorTest, ConversionsBetweenVectorTypes)
{
    const Vector3 fromTwo = Vector2(1, 2);
    EXPECT_TRUE(SameBits(fromTwo, Vector3(1, 2, 0)));
    const Vector2 fromThree = Vector3(4, 5, 6);
    EXPECT_EQ(fromThree.x, 4.0F);
    EXPECT_EQ(fromThree.y, 5.0F);
    const Vector4 fromThree4 = Vector3(7, 8, 9);
    EXPECT_EQ(fromThree4.w, 0.0F);
    EXPECT_TRUE(SameBits(static_cast<Vector3>(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3)));
    EXPECT_EQ(Vector4::Dot(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8)), 70.0F);
}

// One decimal is the default and halves round away from zero, so 2.25 prints as 2.3. A value that
// rounds to zero loses its sign: -0.04 prints as 0.0, not -0.0.
TEST_F(VectorTest, TextsUseTheFixedPatterns)
{
    EXPECT_EQ(Text(Vector3(1, 2.25F, -3.5F).ToString()), "(1.0, 2.3, -3.5)");
    EXPECT_EQ(Text(Vector3(1, 2.25F, -3.5F).ToString(Managed::NewString("F3"))), "(1.000, 2.250, -3.500)");
    EXPECT_EQ(Text(Vector2(0.05F, -0.04F).ToString()), "(0.1, 0.0)");
    EXPECT_EQ(Text(Vector4(1, 2, 3, 4).ToString()), "(1.0, 2.0, 3.0, 4.0)");
}

TEST_F(VectorTest, NumberFormats)
{
    struct Case
    {
        float value;
        const char* format;
        const char* expected;
    };
    // An empty format behaves as G. The exponent has at least two digits under G but three under
    // E, and the case of the letter E is kept. A # placeholder drops a zero that 0 would print, so
    // 0.5 under #.## is .5.
    const Case cases[] = {
        {1234.5F, "G", "1234.5"},
        {1234.5F, "", "1234.5"},
        {1e10F, "G", "1E+10"},
        {1.5e-5F, "G", "1.5E-05"},
        {0.1F, "R", "0.1"},
        {1234.5F, "E2", "1.23E+003"},
        {-0.00012F, "e1", "-1.2e-004"},
        {1234567.0F, "N1", "1,234,567.0"},
        {0.5F, "P0", "50 %"},
        {2.5F, "F0", "3"},
        {-0.04F, "F1", "0.0"},
        {3.14159F, "0.00", "3.14"},
        {0.5F, "#.##", ".5"},
        {1234.5F, "#,##0.0", "1,234.5"},
        {kNaN, "F2", "NaN"},
        {-std::numeric_limits<float>::infinity(), "F2", "-Infinity"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ZozezEngine::detail::FormatSingle(c.value, c.format), c.expected);
    }
    // These are an unknown or integer-only letter, a three-digit precision, a second decimal point
    // and plain letters. The check asks only that some managed exception is raised, not which one.
    for (const char* bad : {"X", "D2", "F123", "0.0.0", "abc"})
    {
        SCOPED_TRACE(bad);
        const Raised raised = RaisedBy([&] { ZozezEngine::detail::FormatSingle(1.0F, bad); });
        EXPECT_FALSE(raised.className.empty());
    }
}
} // namespace
