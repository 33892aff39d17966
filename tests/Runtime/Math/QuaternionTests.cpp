// Quaternion, Euler, look and from-to rotations and slerp against rotation matrices built in
// double precision from axis-angle definitions.

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "tests/Runtime/Math/MathReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using mathref::Mat4;

namespace
{
constexpr double kPi = std::numbers::pi;

// Angles are in radians. Read from the right, a vector turns about z, then x, then y.
Mat4 EulerReference(const Vector3f& e)
{
    return mathref::Multiply(mathref::Multiply(mathref::AxisAngle({0, 1, 0}, e.y), mathref::AxisAngle({1, 0, 0}, e.x)),
                             mathref::AxisAngle({0, 0, 1}, e.z));
}

double MaxAbsDifference3(const Mat4& a, const Matrix3x3f& m)
{
    double worst = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::fabs(a[r][c] - double(m.Get(r, c))));
    return worst;
}

Matrix3x3f ToMatrix3(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation. Callers that accept either must align the sign first.
void ExpectQuaternionNear(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}
} // namespace

TEST(Quaternion, EulerToQuaternionComposesYThenXThenZ)
{
    // For example, w = cos 0.15 * cos 0.25 * cos 0.35 + sin 0.15 * sin 0.25 * sin 0.35 = 0.89995 +
    // 0.01268 = 0.91263.
    ExpectQuaternionNear(EulerToQuaternion(Vector3f(0.3F, 0.5F, 0.7F)),
                         Quaternionf(0.219896F, 0.180146F, 0.293777F, 0.912627F), 1e-5F);
    mathref::Random rnd(4);
    for (int i = 0; i < 50; ++i)
    {
        const Vector3f e = rnd.Vector(-3, 3);
        // Comparing matrices sidesteps the free sign of a quaternion.
        EXPECT_LT(MaxAbsDifference3(EulerReference(e), ToMatrix3(EulerToQuaternion(e))), 1e-5);
    }
}

TEST(Quaternion, MatrixConversionsMatchAxisAngleReference)
{
    mathref::Random rnd(9);
    for (int i = 0; i < 50; ++i)
    {
        const Quaternionf q = rnd.Rotation();
        const Mat4 ref = mathref::QuaternionRotation(q);
        EXPECT_LT(MaxAbsDifference3(ref, ToMatrix3(q)), 1e-5);
        Matrix4x4f m4;
        // The fives must be gone afterwards: the reference has no translation, so the conversion
        // has to write the last column too.
        m4.SetTranslate(Vector3f(5, 5, 5));
        QuaternionToMatrix4x4(q, m4);
        EXPECT_LT(mathref::MaxAbsDifference(ref, m4), 1e-5);
        const Vector3f v = rnd.Vector(-2, 2);
        EXPECT_LT(mathref::Distance(mathref::TransformPoint(ref, mathref::ToVec3(v), 0.0), RotateVectorByQuat(q, v)),
                  1e-5);
    }
}

TEST(Quaternion, MatrixToQuaternionCoversEveryBranch)
{
    // Positive trace, and half turns whose largest diagonal element is x, y or z.
    const struct
    {
        Vector3f axis;
        float angle;
    } cases[] = {
        {{0.2F, 0.5F, 0.1F}, 0.8F}, {{1, 0.1F, 0.05F}, 3.0F}, {{0.1F, 1, 0.2F}, 3.1F}, {{0.05F, 0.2F, 1}, 3.14F},
        {{0, 0, 1}, 3.1415927F},
    };
    // The trace is 1 + 2 * cos(angle): 0.8 radians gives about 2.39, while 3.0 gives about -0.98
    // and forces the choice by largest diagonal element.
    for (const auto& c : cases)
    {
        const Mat4 ref = mathref::AxisAngle(mathref::ToVec3(Normalize(c.axis)), c.angle);
        Matrix3x3f m;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m.Get(r, k) = float(ref[r][k]);
        Quaternionf q;
        MatrixToQuaternion(m, q);
        // The length is checked separately from the rotation, which is compared through matrices
        // so that either sign passes.
        EXPECT_NEAR(Magnitude(q), 1.0F, 1e-6F);
        EXPECT_LT(MaxAbsDifference3(ref, ToMatrix3(q)), 2e-5) << c.angle;
    }
}

TEST(Quaternion, QuaternionToEulerRoundTripsAndWrapsAngles)
{
    mathref::Random rnd(13);
    for (int i = 0; i < 50; ++i)
    {
        // x stays within 1.4, short of the poles at pi / 2 (about 1.571), where y and z can no
        // longer be told apart.
        const Vector3f e(rnd.Range(-1.4F, 1.4F), rnd.Range(-3, 3), rnd.Range(-3, 3));
        const Vector3f back = QuaternionToEuler(EulerToQuaternion(e));
        for (int k = 0; k < 3; ++k)
        {
            // Angles come back in a single turn starting just below zero, so an input of -0.5 is
            // reported as about 5.783.
            EXPECT_GE(back[k], -0.0001F);
            EXPECT_LE(back[k], 6.2831855F - 0.0001F);
        }
        // Wrapped angles may differ from the input by whole turns, so the rotations are compared
        // and not the numbers.
        EXPECT_LT(MaxAbsDifference3(EulerReference(e), ToMatrix3(EulerToQuaternion(back))), 1e-4);
    }

    EXPECT_EQ(QuaternionToEuler(Quaternionf::identity()), Vector3f(0, 0, 0));

    // Poles: -90 degrees about x reports the wrapped 3 pi / 2; +90 reports pi / 2; z is 0.
    Vector3f pole = QuaternionToEuler(AxisAngleToQuaternion(Vector3f::xAxis, -1.5707964F));
    EXPECT_FLOAT_EQ(pole.x, 4.712389F);
    EXPECT_EQ(pole.z, 0.0F);
    // The quarter turn about x carries the z axis onto -y, so the 0.4 turn about z equals a turn
    // of -0.4 about y applied after the x turn.
    Matrix3x3f m = ToMatrix3(AxisAngleToQuaternion(Vector3f::xAxis, 1.5707964F) *
                             AxisAngleToQuaternion(Vector3f::zAxis, 0.4F));
    Vector3f euler;
    // The false result reports the pole, yet the angles are still filled in and must be usable.
    EXPECT_FALSE(MatrixToEuler(m, euler));
    EXPECT_FLOAT_EQ(euler.x, 1.5707964F);
    EXPECT_EQ(euler.z, 0.0F);
    // The z turn folds into y at the pole; the rotation is still reproduced.
    EXPECT_LT(MaxAbsDifference3(EulerReference(euler), m), 1e-4);
}

TEST(Quaternion, FromToRotationTurnsFromOntoTo)
{
    struct Case
    {
        Vector3f from, to;
        Quaternionf expected;
    };
    // Sine and cosine of 45 degrees, the half angle of a quarter turn.
    const float h = std::sqrt(0.5F);
    // Opposite directions can be joined by a half turn about any perpendicular axis, so those rows
    // fix which axis is chosen. For (0.6, 0.8, 0) it is (0.8, -0.6, 0), whose dot product with it
    // is 0.48 - 0.48 = 0.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, h, h}},          // 90 degrees about +z
        {{0, 0, 1}, {0, 0, -1}, {1, 0, 0, 0}},         // half turn about x
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0, 0}},         // half turn about y
        {{0.6F, 0.8F, 0}, {-0.6F, -0.8F, 0}, {0.8F, -0.6F, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 0, 1}},          // degenerate input gives identity
        {{3, 0, 0}, {5, 0, 0}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        const Quaternionf q = FromToRotation(c.from, c.to);
        // A half turn's sign is free; compare up to sign.
        const float sign = Dot(q, c.expected) < 0.0F ? -1.0F : 1.0F;
        ExpectQuaternionNear(q * sign, c.expected, 1e-5F);
        // The matrix form turns the same way, unit directions or not.
        Matrix3x3f m;
        FromToRotationMatrix(c.from, c.to, m);
        Quaternionf fromMatrix;
        MatrixToQuaternion(m, fromMatrix);
        // The sign is worked out again because the conversion from a matrix may return the
        // opposite quaternion to the one above.
        const float matrixSign = Dot(fromMatrix, c.expected) < 0.0F ? -1.0F : 1.0F;
        ExpectQuaternionNear(fromMatrix * matrixSign, c.expected, 1e-5F);
    }

    mathref::Random rnd(17);
    for (int i = 0; i < 30; ++i)
    {
        const Vector3f from = rnd.Vector(-2, 2);
        const Vector3f to = rnd.Vector(-2, 2);
        const Quaternionf q = FromToRotation(from, to);
        // Only directions are compared, since the random inputs have different lengths and a
        // rotation cannot change length.
        EXPECT_LT(Magnitude(RotateVectorByQuat(q, Normalize(from)) - Normalize(to)), 1e-4F);
        // Shortest rotation: the axis is perpendicular to both.
        EXPECT_NEAR(Dot(Vector3f(q.x, q.y, q.z), from), 0.0F, 1e-4F);
    }
}

TEST(Quaternion, LookRotation)
{
    Matrix3x3f m;
    EXPECT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 1), Vector3f(0, 1, 0), &m));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m.Get(r, c), r == c ? 1.0F : 0.0F);

    // The fives make it visible that a failing call resets the matrix to identity.
    m.SetScale(Vector3f(5, 5, 5));
    // Forward is parallel to up, so their cross product is zero and gives no sideways axis.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 2, 0), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(m.Get(0, 0), 1.0F);
    m.SetScale(Vector3f(5, 5, 5));
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(m.Get(1, 1), 1.0F);

    const Vector3f forward(1, 2, -3);
    const Vector3f up(0.2F, 1, 0.1F);
    Quaternionf q(9, 9, 9, 9);
    ASSERT_TRUE(LookRotationToQuaternion(forward, up, &q));
    // z must land exactly on forward and x on up cross forward. Here up is not perpendicular to
    // forward (their dot product is 1.9), so y can only be required to lie on the same side as up.
    EXPECT_LT(Magnitude(RotateVectorByQuat(q, Vector3f::zAxis) - Normalize(forward)), 1e-5F);
    EXPECT_LT(Magnitude(RotateVectorByQuat(q, Vector3f::xAxis) - Normalize(Cross(up, forward))), 1e-5F);
    EXPECT_GT(Dot(RotateVectorByQuat(q, Vector3f::yAxis), up), 0.0F);

    // Unlike the matrix form, the quaternion form leaves its output alone on failure.
    Quaternionf untouched(9, 9, 9, 9);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), up, &untouched));
    EXPECT_EQ(untouched, Quaternionf(9, 9, 9, 9));
}

TEST(Quaternion, SlerpFollowsTheShortArcWithoutClamping)
{
    const Quaternionf a = Quaternionf::identity();
    const Quaternionf quarter(0, 0, 0.70711F, 0.70711F);
    // Halfway along a quarter turn is 45 degrees, so z = sin 22.5 = 0.38268 and w = cos 22.5 =
    // 0.92388.
    ExpectQuaternionNear(QuaternionSlerp(a, quarter, 0.5F), Quaternionf(0, 0, 0.38268F, 0.92388F), 1e-5F);
    // The negated input is the same rotation but has a negative dot product with a; without a sign
    // flip the blend would go the long way round.
    ExpectQuaternionNear(QuaternionSlerp(a, -quarter, 0.5F), Quaternionf(0, 0, 0.38268F, 0.92388F), 1e-5F);
    // t = 2 carries on past the end: twice 90 degrees is a half turn about z.
    ExpectQuaternionNear(QuaternionSlerp(a, quarter, 2.0F), Quaternionf(0, 0, 1, 0), 1e-5F);

    // Near-parallel inputs take the normalised linear path.
    const Quaternionf close = AxisAngleToQuaternion(Vector3f::yAxis, 0.2F);
    const Quaternionf mid = QuaternionSlerp(a, close, 0.5F);
    EXPECT_NEAR(Magnitude(mid), 1.0F, 1e-6F);
    // At t = 0.5 the two unit inputs weigh the same, so a normalised linear blend also points at
    // the true midpoint of 0.1 radians.
    ExpectQuaternionNear(mid, AxisAngleToQuaternion(Vector3f::yAxis, 0.1F), 1e-4F);

    mathref::Random rnd(23);
    for (int i = 0; i < 30; ++i)
    {
        const Quaternionf p = rnd.Rotation();
        const Quaternionf q = rnd.Rotation();
        const float t = rnd.Range(0, 1);
        const Quaternionf s = QuaternionSlerp(p, q, t);
        // Constant angular speed along the arc.
        EXPECT_NEAR(QuaternionAngle(p, s), t * QuaternionAngle(p, q), 2e-3F);
    }
    EXPECT_NEAR(QuaternionAngle(a, quarter), float(kPi / 2), 1e-4F);
    // The dot product here is about 1.0001, and acos of a value above 1 is NaN, so the angle has
    // to be held to exactly 0.
    EXPECT_EQ(QuaternionAngle(quarter, quarter * 1.0001F), 0.0F);
}
