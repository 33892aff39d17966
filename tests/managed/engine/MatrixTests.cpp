// Matrix4x4: element access and its checks, products and point transforms against double
// precision, equality, and the internal calls for inversion, TRS and projections.

#include "managed/engine/Matrix4x4.h"
#include "tests/managed/engine/MathTestSupport.h"

#include <functional>
#include <limits>

namespace
{
using namespace MathTests;
using ZozezEngine::Matrix4x4;
using ZozezEngine::Quaternion;
using ZozezEngine::Vector3;
using ZozezEngine::Vector4;

class MatrixTest : public MathTest
{
};

// A matrix whose element at storage position i is first + i * step.
Matrix4x4 Sequence(float first, float step)
{
    Matrix4x4 m{};
    // Storage positions run down the columns, so Sequence(0, 1) puts 1 in m10, 4 in m01 and 6 in
    // m21.
    for (int32_t i = 0; i < 16; ++i)
        m.set_Item(i, first + static_cast<float>(i) * step);
    return m;
}

double At(const Matrix4x4& m, int row, int column)
{
    // Widens to double, so reference sums built from it do not pick up float rounding.
    return m.get_Item(row, column);
}

TEST_F(MatrixTest, ElementAccessChecksOnlyTheCombinedPosition)
{
    const Matrix4x4 m = Sequence(0, 1);
    EXPECT_EQ(m.get_Item(15), m.m33);
    // The position is row + 4 * column, here 2 + 4 = 6.
    EXPECT_EQ(m.get_Item(2, 1), m.m21);
    EXPECT_EQ(m.m21, 6.0F);
    // Row 4 of column 0 is position 4: row 0 of column 1.
    EXPECT_EQ(m.get_Item(4, 0), m.m01);
    // Each call leads to a position outside 0 to 15: get_Item(1, 4) means 17, GetColumn(4) starts
    // at 16 and GetRow(-1) at -1.
    for (const auto& call :
         std::initializer_list<std::function<void()>>{[&] { m.get_Item(16); }, [&] { m.get_Item(-1); },
                                                      [&] { m.get_Item(1, 4); }, [&] { m.GetColumn(4); },
                                                      [&] { m.GetRow(-1); }})
    {
        const Raised raised = RaisedBy(call);
        EXPECT_EQ(raised.className, "System.IndexOutOfRangeException");
        EXPECT_EQ(raised.message, "Invalid matrix index!");
    }

    Matrix4x4 columns = Matrix4x4::get_zero();
    columns.SetColumn(1, Vector4(1, 2, 3, 4));
    // Row 1 takes its y from column 1, whose second element was set to 2.
    EXPECT_EQ(columns.GetRow(1).y, 2.0F);
    columns.SetRow(3, Vector4(9, 8, 7, 6));
    EXPECT_EQ(columns.m30, 9.0F);
    EXPECT_EQ(columns.m33, 6.0F);
    // Row 3 was written after column 1 and the two share m31, so the 4 stored there first has
    // become 8.
    EXPECT_EQ(columns.GetColumn(1).w, 8.0F);
}

TEST_F(MatrixTest, ProductsMatchDoublePrecision)
{
    // Neither matrix is symmetric, so mixing up rows and columns would show in the sums.
    const Matrix4x4 a = Sequence(0.5F, 0.75F);
    const Matrix4x4 b = Sequence(-3.0F, 0.5F);
    const Matrix4x4 product = a * b;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += At(a, r, k) * At(b, k, c);
            EXPECT_NEAR(At(product, r, c), sum, 1e-4) << r << "," << c;
        }
    }
    const Vector4 v(1.5F, -2, 0.25F, 3);
    const Vector4 mv = a * v;
    for (int r = 0; r < 4; ++r)
    {
        const double expected = At(a, r, 0) * 1.5 + At(a, r, 1) * -2 + At(a, r, 2) * 0.25 + At(a, r, 3) * 3;
        EXPECT_NEAR(mv.get_Item(r), expected, 1e-4);
    }
}

TEST_F(MatrixTest, PointTransforms)
{
    const Vector3 scaled = Matrix4x4::Scale(Vector3(2, 3, 4)).MultiplyPoint(Vector3(1, 1, 1));
    ExpectNear(scaled, {2, 3, 4}, 0);

    // The last row of a perspective matrix is (0, 0, -1, 0), so z = -10 gives w = 10 and the
    // division in MultiplyPoint really matters.
    const Matrix4x4 projection = Matrix4x4::Perspective(60, 1.5F, 0.3F, 100);
    const Vector3 p(1, -2, -10);
    double h[4];
    for (int r = 0; r < 4; ++r)
        h[r] =
            At(projection, r, 0) * p.x + At(projection, r, 1) * p.y + At(projection, r, 2) * p.z + At(projection, r, 3);
    ExpectNear(projection.MultiplyPoint(p), {h[0] / h[3], h[1] / h[3], h[2] / h[3]}, 1e-5);

    const Quaternion q = Quaternion::Euler(15, -30, 70);
    const Matrix4x4 trs = Matrix4x4::TRS(Vector3(5, 6, 7), q, Vector3(2, 0.5F, 3));
    // The order is scale, rotate, translate: (1, -2, -10) is first scaled to (2, -1, -30), and the
    // offset is added after the rotation.
    const DVec3 rotated = Rotate(ToD(q), {p.x * 2.0, p.y * 0.5, p.z * 3.0});
    ExpectNear(trs.MultiplyPoint3x4(p), {rotated.x + 5, rotated.y + 6, rotated.z + 7}, 1e-5);
    // A direction gets the same scale and rotation but must ignore the translation.
    const DVec3 direction = Rotate(ToD(q), {p.x * 2.0, p.y * 0.5, p.z * 3.0});
    ExpectNear(trs.MultiplyVector(p), direction, 1e-5);
}

TEST_F(MatrixTest, EqualityIsPerColumnWithinTheVectorTolerance)
{
    const Matrix4x4 identity = Matrix4x4::get_identity();
    EXPECT_TRUE(identity == identity);
    Matrix4x4 close = identity;
    // An offset of 1e-6 is accepted and the 1e-4 below is not, so the tolerance lies between the
    // two.
    close.m12 += 1e-6F;
    EXPECT_TRUE(identity == close);
    Matrix4x4 far = identity;
    far.m12 += 1e-4F;
    EXPECT_FALSE(identity == far);
    EXPECT_TRUE(identity != far);

    Matrix4x4 nan = identity;
    nan.m30 = std::numeric_limits<float>::quiet_NaN();
    // NaN fails the tolerance comparison, so a matrix holding one differs even from itself under
    // the operators.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    // Equals behaves the other way round: NaN matches NaN, but the tiny difference that ==
    // forgives is refused.
    EXPECT_TRUE(nan.Equals(Managed::BoxValue(nan)));
    EXPECT_FALSE(identity.Equals(Managed::BoxValue(close)));

    const int32_t h0 = identity.GetColumn(0).GetHashCode();
    const int32_t h1 = identity.GetColumn(1).GetHashCode();
    const int32_t h2 = identity.GetColumn(2).GetHashCode();
    const int32_t h3 = identity.GetColumn(3).GetHashCode();
    // The left shift goes through uint32_t because shifting a negative signed value left is
    // undefined before C++20. The right shifts stay signed, so the sign bit is carried down.
    EXPECT_EQ(identity.GetHashCode(),
              h0 ^ static_cast<int32_t>(static_cast<uint32_t>(h1) << 2) ^ (h2 >> 2) ^ (h3 >> 1));
}

TEST_F(MatrixTest, InversionTranspositionAndIdentityTest)
{
    // The uneven scale means the inverse is not just a transposed rotation with the offset
    // negated.
    const Matrix4x4 trs = Matrix4x4::TRS(Vector3(1, -2, 3), Quaternion::Euler(20, 40, 60), Vector3(2, 2, 0.5F));
    EXPECT_TRUE(trs * trs.get_inverse() == Matrix4x4::get_identity());
    Matrix4x4 out = Matrix4x4::get_zero();
    EXPECT_TRUE(Matrix4x4::Invert(trs, out));
    EXPECT_TRUE(out * trs == Matrix4x4::get_identity());

    // Singular: the two-argument form reports it; the other returns what inversion left.
    const Matrix4x4 singular = Matrix4x4::Scale(Vector3(1, 0, 1));
    // The zero y scale makes the determinant 0. The matrix that the failed call leaves here is
    // compared through Equals, which also holds if elements are NaN.
    Matrix4x4 dest = Matrix4x4::get_identity();
    EXPECT_FALSE(Matrix4x4::Invert(singular, dest));
    EXPECT_TRUE(Matrix4x4::Inverse(singular).Equals(Managed::BoxValue(dest)));

    // The elements are 1 to 16, all distinct, so any misplaced one is caught.
    const Matrix4x4 m = Sequence(1, 1);
    const Matrix4x4 t = m.get_transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.get_Item(r, c), m.get_Item(c, r));

    Matrix4x4 nearIdentity = Matrix4x4::get_identity();
    // 9e-6 still counts as identity and 2e-5 does not, which brackets the tolerance.
    nearIdentity.m03 = 9e-6F;
    EXPECT_TRUE(nearIdentity.get_isIdentity());
    nearIdentity.m03 = 2e-5F;
    EXPECT_FALSE(nearIdentity.get_isIdentity());
}

TEST_F(MatrixTest, ProjectionsFollowTheirFormulas)
{
    // Double copies of the float arguments below; the two sets must be kept in step.
    const double l = -2, r = 4, b = -1, t = 3, n = 0.5, f = 50;
    const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 4, -1, 3, 0.5F, 50);
    const double expectedOrtho[4][4] = {{2 / (r - l), 0, 0, -(l + r) / (r - l)},
                                        {0, 2 / (t - b), 0, -(b + t) / (t - b)},
                                        {0, 0, -2 / (f - n), -(n + f) / (f - n)},
                                        {0, 0, 0, 1}};
    // Cotangent of half the vertical angle: 75 degrees gives about 1.303, which the aspect ratio
    // of 1.25 reduces to about 1.043 for x.
    const double c = 1.0 / std::tan(75.0 / 2 * 3.14159265358979323846 / 180);
    const Matrix4x4 perspective = Matrix4x4::Perspective(75, 1.25F, 0.5F, 50);
    // The third row maps the near plane to -1 and the far plane to 1 after division by w = -z.
    const double expectedPerspective[4][4] = {
        {c / 1.25, 0, 0, 0}, {0, c, 0, 0}, {0, 0, (n + f) / (n - f), 2 * n * f / (n - f)}, {0, 0, -1, 0}};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_NEAR(At(ortho, row, column), expectedOrtho[row][column], 1e-6);
            EXPECT_NEAR(At(perspective, row, column), expectedPerspective[row][column], 1e-5);
        }
    }
}

TEST_F(MatrixTest, TextIsRowByRow)
{
    const std::string text = Text(Sequence(0, 1).ToString());
    // The first line is row 0, which reads 0, 4, 8, 12 because the sequence was laid down by
    // columns.
    EXPECT_EQ(text.substr(0, text.find('\n')), "0.00000\t4.00000\t8.00000\t12.00000");
    const std::string formatted = Text(Sequence(0, 1).ToString(Managed::NewString("F0")));
    // Every row ends in a newline, including the last.
    EXPECT_EQ(formatted, "0\t4\t8\t12\n1\t5\t9\t13\n2\t6\t10\t14\n3\t7\t11\t15\n");
}
} // namespace
