// Quaternion: the managed arithmetic (products, rotation of points, angles, equality,
// RotateTowards) and what its internal calls give back, checked against double precision.

#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector4.h"
#include "tests/managed/engine/MathTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cstring>
#include <limits>

namespace
{
using namespace MathTests;
using ZozezEngine::Quaternion;
using ZozezEngine::Vector3;

// Compares the script-side Quaternion with reference rotations computed in double precision from
// the same inputs. Results that involve rounding get a tolerance, while those that must come back
// exactly, such as fallbacks and untouched arguments, are compared bit by bit. Many inputs are
// deliberately not of unit length, because some operations normalise and others use the components
// as they are. The fixture adds nothing to its base.
class QuaternionTest : public MathTest
{
};

bool SameBits(const Quaternion& a, const Quaternion& b)
{
    // Needed beside operator==, which accepts nearly equal values. Comparing bytes also tells 0
    // from -0 and finds a NaN equal to itself when the bits match.
    return std::memcmp(&a, &b, sizeof(Quaternion)) == 0;
}

TEST_F(QuaternionTest, EulerComposesZThenXThenY)
{
    const float angles[][3] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {30, 45, 60}, {-40, 5, 170}, {10, -200, 33}};
    for (const auto& a : angles)
    {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        ExpectSameRotation(Quaternion::Euler(a[0], a[1], a[2]), EulerDegrees(a[0], a[1], a[2]), 1e-6);
        ExpectSameRotation(Quaternion::Euler(Vector3(a[0], a[1], a[2])), EulerDegrees(a[0], a[1], a[2]), 1e-6);
    }
    // Degrees become radians with the 32-bit constant before the engine sees them: 90 times
    // 0.017453292 is 1.57079631..., which the float nearest to it (bits 0x3FC90FDB) carries.
    EXPECT_TRUE(SameBits(Quaternion::Euler(90, 0, 0), Quaternion::Internal_FromEulerRad(Vector3(1.57079637F, 0, 0))));
}

TEST_F(QuaternionTest, EulerAnglesReadBackInTheRangeZeroTo360)
{
    struct Case
    {
        Vector3 in;
        DVec3 out;
    };
    // Negative angles come back with 360 added: -30 gives 330 and -90 gives 270. The x angles stay
    // within 90 degrees either way, since beyond that the same rotation is also described by
    // another set of angles.
    const Case cases[] = {
        {Vector3(10, 20, 30), {10, 20, 30}},
        {Vector3(-30, 0, 0), {330, 0, 0}},
        {Vector3(0, -90, 45), {0, 270, 45}},
        {Vector3(80, 170, 300), {80, 170, 300}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in.x);
        ExpectNear(Quaternion::Euler(c.in).get_eulerAngles(), c.out, 2e-3);
    }
    // The engine normalises first: a scaled rotation has the same angles, a tiny one none.
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    ExpectNear(Quaternion(q.x * 3, q.y * 3, q.z * 3, q.w * 3).get_eulerAngles(), {10, 20, 30}, 2e-3);
    // Normalised, this would be a 90 degree turn about x. Its length of about 1.4e-7 is too small
    // for that, so it reads as no rotation.
    ExpectNear(Quaternion(1e-7F, 0, 0, 1e-7F).get_eulerAngles(), {0, 0, 0}, 1e-6);
}

TEST_F(QuaternionTest, AngleIgnoresTheSignAndCapsTheDotProduct)
{
    // Every component is half, so the squares add up to exactly 1 and the angle can be compared
    // with 0 without a tolerance. The negated quaternion is the same rotation with a dot product
    // of -1.
    const Quaternion q(0.5F, -0.5F, 0.5F, 0.5F);
    EXPECT_EQ(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0F);
    // The dot product is 2, and without the cap its arc cosine would be NaN.
    EXPECT_EQ(Quaternion::Angle(Quaternion(0, 0, 0, 2), Quaternion::get_identity()), 0.0F);
    // The second and third axes are not of unit length, yet the angle must still be 90.
    for (const Vector3& axis : {Vector3(1, 0, 0), Vector3(0, 3, 0), Vector3(1, 2, 3)})
        EXPECT_NEAR(Quaternion::Angle(Quaternion::get_identity(), Quaternion::AngleAxis(90, axis)), 90.0, 1e-3);
}

TEST_F(QuaternionTest, RotateTowards)
{
    // Angle exactly 0: the second argument comes back untouched, not an interpolation.
    EXPECT_TRUE(SameBits(Quaternion::RotateTowards(Quaternion::get_identity(), Quaternion(0, 0, 0, 2), 5),
                         Quaternion(0, 0, 0, 2)));
    const Quaternion from = Quaternion::Euler(0, 10, 0);
    const Quaternion to = Quaternion::Euler(0, 100, 0);
    // The two are 90 degrees apart, so a step of 1000 is limited to the whole way and must equal
    // the interpolation at 1 bit for bit.
    EXPECT_TRUE(SameBits(Quaternion::RotateTowards(from, to, 1000), Quaternion::UnclampedSlerp(from, to, 1)));
    // 30 of 90 degrees is a third of the way, which leaves 60 to go.
    const Quaternion step = Quaternion::RotateTowards(from, to, 30);
    EXPECT_NEAR(Quaternion::Angle(from, step), 30.0, 1e-2);
    EXPECT_NEAR(Quaternion::Angle(step, to), 60.0, 1e-2);
    // A negative delta moves away.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(from, to, -20), to), 110.0, 1e-2);
}

TEST_F(QuaternionTest, EqualityUsesTheDotProductThreshold)
{
    const Quaternion identity = Quaternion::get_identity();
    EXPECT_FALSE(identity != identity);
    EXPECT_TRUE(identity == identity);
    // Its dot product with the identity is exactly 0.999999F, and that already counts as
    // different: equality needs more than the threshold.
    const Quaternion edge(0, 0, 0, 0.999999F);
    EXPECT_TRUE(identity != edge);
    EXPECT_FALSE(identity == edge);
    const Quaternion nan(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1);
    // A NaN dot product fails both comparisons, so != is not simply the opposite of ==.
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan != nan);
    // Equals goes by the components rather than the dot product, and there NaN equals NaN.
    EXPECT_TRUE(nan.Equals(Managed::BoxValue(nan)));
    // The same four numbers in a boxed Vector4 are not equal, because the type counts too.
    EXPECT_FALSE(identity.Equals(Managed::BoxValue(ZozezEngine::Vector4(0, 0, 0, 1))));
}

TEST_F(QuaternionTest, ProductAndPointRotationMatchDoublePrecision)
{
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::Euler(-40, 5, 70);
    // The reference starts from the float quaternions widened to double, so only the error of the
    // product itself is measured, not that of Euler.
    const DQuat expected = Mul(ToD(a), ToD(b));
    const Quaternion product = a * b;
    EXPECT_NEAR(product.x, expected.x, 1e-6);
    EXPECT_NEAR(product.y, expected.y, 1e-6);
    EXPECT_NEAR(product.z, expected.z, 1e-6);
    EXPECT_NEAR(product.w, expected.w, 1e-6);

    const Vector3 point(1.5F, -2, 7);
    ExpectNear(a * point, Rotate(ToD(a), ToD(point)), 1e-5);
    // Applied as written without normalising: every product of (0, 0, 0, 2) vanishes.
    const Vector3 same = Quaternion(0, 0, 0, 2) * point;
    EXPECT_EQ(std::memcmp(&same, &point, sizeof(Vector3)), 0);
}

TEST_F(QuaternionTest, BuildingRotations)
{
    // A quaternion holds the sine and cosine of half the angle: 90 degrees is pi / 2, so half of
    // it is pi / 4.
    const double half = 3.14159265358979323846 / 4;
    ExpectSameRotation(Quaternion::AngleAxis(90, Vector3(0, 0, 2)), {0, 0, std::sin(half), std::cos(half)}, 1e-6);
    // A zero axis gives no direction to turn about, and the result is exactly the identity.
    EXPECT_TRUE(SameBits(Quaternion::AngleAxis(90, Vector3(0, 0, 0)), Quaternion(0, 0, 0, 1)));

    const Vector3 from(1, 2, 0.5F);
    const Vector3 to(-3, 0.25F, 2);
    const DVec3 turned = Rotate(ToD(Quaternion::FromToRotation(from, to)), ToD(from));
    // The rotation turns but does not stretch, so the turned vector is scaled by the ratio of the
    // lengths, about 3.614 / 2.291 = 1.577, before it is compared with the target.
    const double scale = std::sqrt(9 + 0.0625 + 4) / std::sqrt(1 + 4 + 0.25);
    ExpectNear(Vector3(static_cast<float>(turned.x * scale), static_cast<float>(turned.y * scale),
                       static_cast<float>(turned.z * scale)),
               ToD(to), 1e-5);

    // Forward z must end up on x while up stays on y. The viewing vector has length 2, so its
    // length must not matter.
    const Quaternion look = Quaternion::LookRotation(Vector3(2, 0, 0), Vector3(0, 1, 0));
    ExpectNear(look * Vector3(0, 0, 1), {1, 0, 0}, 1e-6);
    ExpectNear(look * Vector3(0, 1, 0), {0, 1, 0}, 1e-6);
    // Forward along up: no basis, so the turn from the forward axis.
    ExpectNear(Quaternion::LookRotation(Vector3(0, 3, 0), Vector3(0, 1, 0)) * Vector3(0, 0, 1), {0, 1, 0}, 1e-6);

    // Has to exist before the next call, whose message it counts.
    LogCapture log;
    EXPECT_TRUE(SameBits(Quaternion::LookRotation(Vector3(0, 0, 0), Vector3(0, 1, 0)), Quaternion(0, 0, 0, 1)));
    EXPECT_EQ(log.Count("Look rotation viewing vector is zero"), 1);

    const Quaternion scaled(1, 2, 3, 4);
    // Only x, y and z change sign. The squared length, here 30, is not divided out, so the result
    // undoes a rotation only for unit quaternions.
    EXPECT_TRUE(SameBits(Quaternion::Inverse(scaled), Quaternion(-1, -2, -3, 4)));
}

TEST_F(QuaternionTest, UnclampedSlerpExtrapolates)
{
    const Quaternion from = Quaternion::get_identity();
    const Quaternion to = Quaternion::AngleAxis(40, Vector3(0, 1, 0));
    // The fraction is not limited to 1: twice 40 degrees gives 80, and half of it gives 20.
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::UnclampedSlerp(from, to, 2)), 80.0, 1e-2);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::UnclampedSlerp(from, to, 0.5F)), 20.0, 1e-2);
}

TEST_F(QuaternionTest, TextAndHashAreThoseOfFourComponents)
{
    // Vector4 serves as the reference, so a change to the format or hash of only one of the two
    // types fails here.
    EXPECT_EQ(Text(Quaternion(1, 2, 3, 4).ToString()), Text(ZozezEngine::Vector4(1, 2, 3, 4).ToString()));
    EXPECT_EQ(Quaternion(1, -2, 3, -4).GetHashCode(), ZozezEngine::Vector4(1, -2, 3, -4).GetHashCode());
}
} // namespace
