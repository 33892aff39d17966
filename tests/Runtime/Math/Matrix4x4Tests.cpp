// Matrix construction, products, inverses and batch transforms against double-precision references.

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "tests/Runtime/Math/MathReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using mathref::Mat4;
using mathref::Vec3;

// The expected order is T * R * S, so a point is scaled first, then rotated, then moved.
TEST(Matrix4x4, ConstructionMatchesReferenceComposition)
{
    mathref::Random rnd(11);
    for (int i = 0; i < 50; ++i)
    {
        const Vector3f p = rnd.Vector(-10.0F, 10.0F);
        const Vector3f s = rnd.Vector(0.2F, 3.0F);
        const Quaternionf q = rnd.Rotation();
        const Mat4 r = mathref::QuaternionRotation(q);
        const Mat4 t = mathref::Translation(mathref::ToVec3(p));

        Matrix4x4f m;
        EXPECT_LT(mathref::MaxAbsDifference(mathref::Multiply(mathref::Multiply(t, r),
                                                               mathref::Scaling(mathref::ToVec3(s))),
                                            m.SetTRS(p, q, s)),
                  1e-5);
        // SetTR also leaves the unscaled T * R in m, which the inverse check below multiplies, so
        // this line has to stay between SetTRS and that check.
        EXPECT_LT(mathref::MaxAbsDifference(mathref::Multiply(t, r), m.SetTR(p, q)), 1e-5);
        // R^-1 * T(-p): the rigid inverse, so SetTR * SetTRInverse is the identity.
        Matrix4x4f inverse;
        inverse.SetTRInverse(p, q);
        // The tolerance is wider here because translations of up to 10 per axis are rotated and
        // then cancelled, which magnifies float rounding.
        EXPECT_LT(mathref::MaxAbsDifference(mathref::Multiply(mathref::FromMatrix(m), mathref::FromMatrix(inverse)),
                                            Matrix4x4f::identity),
                  1e-4);
    }
}

// One matrix is reused without a reset, so each builder also has to clear what the one before it
// left behind.
TEST(Matrix4x4, SimpleBuildersWriteTheWholeMatrix)
{
    Matrix4x4f m;
    for (float& v : m.m_Data)
        v = 7.0F; // stale contents must be overwritten

    m.SetScale(Vector3f(2, 3, 4));
    // Small whole numbers are exact in both float and double, so the difference can be required to
    // be zero.
    EXPECT_EQ(mathref::MaxAbsDifference(mathref::Scaling({2, 3, 4}), m), 0.0);
    m.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_EQ(mathref::MaxAbsDifference(mathref::Translation({1, 2, 3}), m), 0.0);

    m.SetRows3x3(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    // Listed in storage order, column by column: the first row (1, 2, 3) lands at indexes 0, 4 and
    // 8.
    const float rows[16] = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], rows[i]) << i;

    // The position is the first argument but fills the last column, indexes 12 to 14; the three
    // basis vectors become columns 0 to 2 unchanged.
    m.SetPositionAndBasis(Vector3f(9, 8, 7), Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    const float columns[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 9, 8, 7, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], columns[i]) << i;

    Matrix3x3f m3;
    m3.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    // m still holds the position (9, 8, 7), so matching the same table again shows that the
    // conversion clears the translation as well as copying the 3x3 part.
    m.FromMatrix3x3(m3);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], rows[i]) << i;
}

TEST(Matrix4x4, ProjectionsMapTheirVolumeToClipSpace)
{
    // Perspective: 60 degrees, aspect 2, near 1, far 100. A point on the near plane at the top
    // edge maps to y = 1, z = -1; on the far plane to z = +1.
    Matrix4x4f m;
    m.SetPerspective(60.0F, 2.0F, 1.0F, 100.0F);
    // Half of the 60 degree vertical field gives cot 30 = 1.732 for the y scale; dividing by the
    // aspect of 2 gives 0.866 for x.
    const double cot = 1.0 / std::tan(30.0 * std::numbers::pi / 180.0);
    EXPECT_NEAR(m.Get(0, 0), cot / 2.0, 1e-5);
    EXPECT_NEAR(m.Get(1, 1), cot, 1e-5);
    EXPECT_EQ(m.Get(3, 2), -1.0F);
    EXPECT_EQ(m.Get(3, 3), 0.0F);
    const Mat4 ref = mathref::FromMatrix(m);
    // TransformPoint returns no fourth coordinate, so w is worked out here as -z, in line with the
    // -1 and 0 just checked in the bottom row.
    auto project = [&](const Vec3& p) {
        const double w = -p[2];
        const Vec3 clip = mathref::TransformPoint(ref, p);
        return Vec3{clip[0] / w, clip[1] / w, clip[2] / w};
    };
    const double nearTop = std::tan(30.0 * std::numbers::pi / 180.0);
    Vec3 ndc = project({0, nearTop, -1});
    EXPECT_NEAR(ndc[1], 1.0, 1e-5);
    EXPECT_NEAR(ndc[2], -1.0, 1e-5);
    // The right edge of the far plane: half height 0.577 * 100, times the aspect of 2, is about
    // 115.5.
    ndc = project({2 * nearTop * 100, 0, -100});
    EXPECT_NEAR(ndc[0], 1.0, 1e-4);
    EXPECT_NEAR(ndc[2], 1.0, 1e-5);

    // Off-centre frustum (left, right, top, bottom): its near corners map to the NDC corners.
    m.SetFrustum(-1.0F, 3.0F, 2.0F, -0.5F, 1.0F, 10.0F);
    const Mat4 f = mathref::FromMatrix(m);
    // Both corners lie at z = -1, where w is 1, so the clip coordinates already equal the NDC
    // ones.
    const Vec3 corner = mathref::TransformPoint(f, {3, 2, -1});
    EXPECT_NEAR(corner[0] / 1.0, 1.0, 1e-6);
    EXPECT_NEAR(corner[1] / 1.0, 1.0, 1e-6);
    EXPECT_NEAR(corner[2] / 1.0, -1.0, 1e-6);
    const Vec3 other = mathref::TransformPoint(f, {-1, -0.5, -1});
    EXPECT_NEAR(other[0], -1.0, 1e-6);
    EXPECT_NEAR(other[1], -1.0, 1e-6);

    // The order here is left, right, bottom, top, unlike SetFrustum above, which takes top before
    // bottom. The map is affine, so w stays 1 and no divide is needed.
    m.SetOrtho(-2.0F, 6.0F, -1.0F, 3.0F, 0.5F, 20.0F);
    const Mat4 o = mathref::FromMatrix(m);
    const Vec3 lo = mathref::TransformPoint(o, {-2, -1, -0.5});
    const Vec3 hi = mathref::TransformPoint(o, {6, 3, -20});
    EXPECT_NEAR(lo[0], -1.0, 1e-6);
    EXPECT_NEAR(lo[1], -1.0, 1e-6);
    EXPECT_NEAR(lo[2], -1.0, 1e-6);
    EXPECT_NEAR(hi[0], 1.0, 1e-6);
    EXPECT_NEAR(hi[1], 1.0, 1e-6);
    EXPECT_NEAR(hi[2], 1.0, 1e-6);

    m.SetPerspectiveCotan(2.0F, 1.0F, 3.0F);
    // With near 1 and far 3, the depth terms are -(3 + 1) / (3 - 1) = -2 at index 10 and -2 * 3 *
    // 1 / (3 - 1) = -3 at index 14.
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
}

// Scale and Translate multiply on the right, so the added step acts on a point before the
// transform already in the matrix.
TEST(Matrix4x4, InPlaceProductsMatchReference)
{
    mathref::Random rnd(5);
    for (int i = 0; i < 30; ++i)
    {
        const Matrix4x4f a = rnd.Matrix(-4, 4);
        const Matrix4x4f b = rnd.Matrix(-4, 4);
        Matrix4x4f product = a;
        product *= b;
        EXPECT_LT(mathref::MaxAbsDifference(mathref::Multiply(mathref::FromMatrix(a), mathref::FromMatrix(b)), product),
                  1e-4);

        // 3x4 product: bottom rows of both inputs are ignored.
        Mat4 ra = mathref::FromMatrix(a);
        Mat4 rb = mathref::FromMatrix(b);
        // The comparison covers 16 elements, so the 3x4 product must also write 0, 0, 0, 1 into
        // its own bottom row.
        ra[3] = {0, 0, 0, 1};
        rb[3] = {0, 0, 0, 1};
        Matrix4x4f affine;
        MultiplyMatrices3x4(a, b, affine);
        EXPECT_LT(mathref::MaxAbsDifference(mathref::Multiply(ra, rb), affine), 1e-4);

        Matrix4x4f scaled = a;
        scaled.Scale(Vector3f(2, -1, 0.5F));
        EXPECT_LT(mathref::MaxAbsDifference(mathref::Multiply(mathref::FromMatrix(a), mathref::Scaling({2, -1, 0.5})),
                                            scaled),
                  1e-5);
        // Only the last column changes, to col0 - 2 * col1 + 3 * col2 + col3. With entries up to 4
        // that sum can reach 28, hence a looser tolerance than for Scale.
        Matrix4x4f moved = a;
        moved.Translate(Vector3f(1, -2, 3));
        EXPECT_LT(mathref::MaxAbsDifference(
                      mathref::Multiply(mathref::FromMatrix(a), mathref::Translation({1, -2, 3})), moved),
                  1e-4);
        Matrix4x4f transposed = a;
        transposed.Transpose();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(transposed.Get(r, c), a.Get(c, r));
    }
}

TEST(Matrix4x4, InvertGivesTheInverseEvenInPlace)
{
    mathref::Random rnd(3);
    for (int i = 0; i < 50; ++i)
    {
        Matrix4x4f m = rnd.Matrix(-2, 2);
        for (int d = 0; d < 4; ++d)
            m.Get(d, d) += 4.0F; // keep it well conditioned
        // The ASSERT ends the test on failure, so the products below never use an inverse that was
        // not computed.
        Matrix4x4f inverse;
        ASSERT_TRUE(Matrix4x4f::Invert(m, inverse));
        EXPECT_LT(mathref::MaxAbsDifference(mathref::Multiply(mathref::FromMatrix(m), mathref::FromMatrix(inverse)),
                                            Matrix4x4f::identity),
                  1e-5);
        // Source and destination are the same object here, so Invert must not overwrite elements
        // it still has to read.
        Matrix4x4f same = m;
        ASSERT_TRUE(Matrix4x4f::Invert(same, same));
        EXPECT_LT(mathref::MaxAbsDifference(mathref::FromMatrix(inverse), same), 1e-6);
    }
}

TEST(Matrix4x4, InvertOfPermutationIsItsTranspose)
{
    // Needs row swaps at every column: rows are a cyclic shift.
    Matrix4x4f p;
    // Just the four ones are written; the test counts on a default-constructed matrix being zero
    // elsewhere. With zeros on the whole diagonal, elimination without row swaps would divide by
    // zero in the first column.
    p.Get(0, 1) = p.Get(1, 2) = p.Get(2, 3) = p.Get(3, 0) = 1.0F;
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::Invert(p, inverse));
    Matrix4x4f transposed = p;
    transposed.Transpose();
    // Elimination on this matrix handles just zeros and ones, so the result can be compared
    // exactly.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse[i], transposed[i]) << i;
}

TEST(Matrix4x4, SingularMatricesFailWithZeroResult)
{
    Matrix4x4f zeroRow = Matrix4x4f::identity;
    // An entry off the diagonal keeps the matrix from being a plain scale; the emptied row 1 is
    // what makes it singular.
    zeroRow.Get(2, 0) = 3.0F;
    zeroRow.Get(1, 0) = zeroRow.Get(1, 1) = zeroRow.Get(1, 2) = zeroRow.Get(1, 3) = 0.0F;
    // Starting from identity shows that the failing call itself wrote the zeros.
    Matrix4x4f out = Matrix4x4f::identity;
    EXPECT_FALSE(Matrix4x4f::Invert(zeroRow, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0F);

    Matrix4x4f tiny;
    // The determinant is about 1e-24, which a float can still hold as nonzero, so InvertAffine has
    // to reject it by a threshold and not by a test for exact zero.
    tiny.SetScale(Vector3f(1e-8F, 1e-8F, 1e-8F));
    // The failed Invert left zeros in out, so it is set again before the second check.
    out = Matrix4x4f::identity;
    EXPECT_FALSE(Matrix4x4f::InvertAffine(tiny, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0F);
}

TEST(Matrix4x4, InvertAffineMatchesReference)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::InvertAffine(m, inverse));
    EXPECT_EQ(inverse.GetPosition(), Vector3f(-1, -2, -3));
    // Columns 0 to 2 are checked here, including their bottom entries; the translation column is
    // covered by GetPosition above and the corner element below.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(inverse.Get(r, c), r == c ? 1.0F : 0.0F);
    EXPECT_EQ(inverse.Get(3, 3), 1.0F);

    mathref::Random rnd(8);
    for (int i = 0; i < 30; ++i)
    {
        m.SetTRS(rnd.Vector(-5, 5), rnd.Rotation(), rnd.Vector(0.3F, 2.0F));
        m.Get(0, 1) += 0.25F; // shear, so the cofactor path is exercised beyond rotations
        ASSERT_TRUE(Matrix4x4f::InvertAffine(m, inverse));
        // The inverse stands on the left here, while the general Invert test puts it on the right.
        EXPECT_LT(mathref::MaxAbsDifference(mathref::Multiply(mathref::FromMatrix(inverse), mathref::FromMatrix(m)),
                                            Matrix4x4f::identity),
                  1e-5);
        // These bottom-row entries must be exact, with no tolerance for rounding.
        EXPECT_EQ(inverse.Get(3, 0), 0.0F);
        EXPECT_EQ(inverse.Get(3, 3), 1.0F);
    }
}

TEST(Matrix4x4, DeterminantMatchesPermutationExpansion)
{
    mathref::Random rnd(21);
    for (int n = 0; n < 20; ++n)
    {
        const Matrix4x4f m = rnd.Matrix(-3, 3);
        // Leibniz formula over all 24 permutations.
        int perm[4] = {0, 1, 2, 3};
        double det = 0.0;
        do
        {
            // An odd number of out-of-order pairs makes the term negative: {1, 0, 2, 3} has one
            // such pair, so its product starts at -1.
            int inversions = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j)
                    inversions += perm[i] > perm[j];
            double product = inversions % 2 ? -1.0 : 1.0;
            for (int r = 0; r < 4; ++r)
                product *= double(m.Get(r, perm[r]));
            det += product;
        } while (std::next_permutation(perm, perm + 4));
        // The tolerance grows with the determinant once that exceeds 1: a value of 500 allows an
        // error of 0.005.
        EXPECT_NEAR(m.GetDeterminant(), det, 1e-5 * std::max(1.0, std::fabs(det)));
    }
}

TEST(Matrix4x4, IdentityAndApproximateComparisonsAreStrict)
{
    Matrix4x4f m = Matrix4x4f::identity;
    EXPECT_TRUE(m.IsIdentity());
    m.Get(0, 3) = 0.00001F;
    // The difference equals the threshold here, and an equal difference must fail; only a larger
    // threshold accepts it.
    EXPECT_FALSE(m.IsIdentity(0.00001F));
    EXPECT_TRUE(m.IsIdentity(0.0001F));
    EXPECT_FALSE(CompareApproximately(m, Matrix4x4f::identity, 0.00001F));
    EXPECT_TRUE(CompareApproximately(m, Matrix4x4f::identity, 0.00002F));
}

TEST(Matrix4x4, ClassifyMatrixScale)
{
    struct Case
    {
        Vector3f columnLengths;
        // The code is 0 for unit columns, 1 for a shared length other than 1 and 2 for the rest.
        // All-zero columns also give 2, and code 2 comes with a factor of 1.
        int expected;
        float factor;
    };
    const Case cases[] = {
        {{1, 1, 1}, 0, 1.0F},
        {{2, 2, 2}, 1, 2.0F},
        {{1, 1, 2}, 2, 1.0F},
        {{0, 0, 0}, 2, 1.0F},
        {{0.5F, 0.5F, 0.5F}, 1, 0.5F},
    };
    // The rotation spreads each scale over a whole column, so the lengths have to be measured and
    // cannot be read off the diagonal.
    const Quaternionf rotation = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7F);
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(4, 5, 6), rotation, c.columnLengths);
        // No case expects -1, so a call that left the factor unwritten would fail.
        float factor = -1.0F;
        EXPECT_EQ(ClassifyMatrixScale(m, 0.00001F, factor), c.expected) << c.columnLengths.z;
        EXPECT_NEAR(factor, c.factor, 1e-5);
    }
}

TEST(Matrix4x4, TransformPointsMatchesReferenceWithStrides)
{
    mathref::Random rnd(2);
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), rnd.Rotation(), Vector3f(2, 0.5F, 1.5F));
    const Mat4 ref = mathref::FromMatrix(m);

    constexpr int kCount = 37;
    std::vector<Vector3f> points(kCount);
    for (Vector3f& p : points)
        p = rnd.Vector(-10, 10);

    std::vector<Vector3f> out(kCount);
    TransformPoints3x4(m, points.data(), out.data(), kCount);
    std::vector<Vector3f> dirs(kCount);
    // The 3x3 form leaves out the translation, which is why its reference below passes w = 0.
    TransformPoints3x3(m, points.data(), dirs.data(), kCount);
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_LT(mathref::Distance(mathref::TransformPoint(ref, mathref::ToVec3(points[i])), out[i]), 1e-4);
        EXPECT_LT(mathref::Distance(mathref::TransformPoint(ref, mathref::ToVec3(points[i]), 0.0), dirs[i]), 1e-4);
    }

    // Strided: points interleaved with a 4-byte tag that must survive.
    struct Tagged
    {
        Vector3f p;
        float tag;
    };
    std::vector<Tagged> tagged(kCount);
    for (int i = 0; i < kCount; ++i)
        tagged[i] = {points[i], float(i)};
    // Strides are in bytes, from one p to the next. Input and output are the same memory, so each
    // point must be read in full before it is overwritten.
    TransformPoints3x4(m, &tagged[0].p, sizeof(Tagged), &tagged[0].p, sizeof(Tagged), kCount);
    for (int i = 0; i < kCount; ++i)
    {
        // Exact equality: the strided in-place call must give the same values as the packed one.
        EXPECT_EQ(tagged[i].p, out[i]);
        EXPECT_EQ(tagged[i].tag, float(i));
    }

    // Non-positive counts do nothing.
    std::vector<Vector3f> untouched(points);
    TransformPoints3x4(m, points.data(), untouched.data(), 0);
    TransformPoints3x3(m, points.data(), untouched.data(), -3);
    EXPECT_EQ(untouched, points);
}

TEST(Matrix3x3, AxisAngleProductAndInverse)
{
    const Vector3f axis = Normalize(Vector3f(1, -2, 0.5F));
    Matrix3x3f r;
    r.SetAxisAngle(axis, 0.9F);
    const Mat4 ref = mathref::AxisAngle(mathref::ToVec3(axis), 0.9);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r.Get(row, c), ref[row][c], 1e-6);

    Matrix3x3f s;
    s.SetScale(Vector3f(2, 4, 0.5F));
    // Multiplying by s on the right scales the columns of r by 2, 4 and 0.5.
    Matrix3x3f m = r;
    m *= s; // r * s
    Matrix3x3f inverse = m;
    // Invert works in place, so m is kept aside for the product check.
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product *= inverse;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product.Get(row, c), row == c ? 1.0F : 0.0F, 1e-5);

    // The normal matrix of r * s is r * s^-1.
    Matrix3x3f normal = m;
    ASSERT_TRUE(normal.InvertTranspose());
    // A rotation is its own inverse transpose and a scale is symmetric, so the scales 2, 4 and 0.5
    // simply become 0.5, 0.25 and 2.
    Matrix3x3f expected = r;
    expected *= Matrix3x3f().SetScale(Vector3f(0.5F, 0.25F, 2.0F));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(normal[i], expected[i], 1e-5);

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    // The zero middle column makes the determinant 0; the failed call replaces the matrix with
    // zeros and does not keep the input.
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(singular[i], 0.0F);
}
