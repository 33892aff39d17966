// Vector interpolation and normalisation helpers, the raycast box tests and the float-to-half tables.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Math/Vector3.h"
#include "tests/Runtime/Math/MathReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// Tolerance is absolute and applies to each component on its own; passing 0 demands equal values,
// which the fallback checks below rely on.
void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(Vector3, SlerpInterpolatesDirectionAndLength)
{
    struct Case
    {
        Vector3f a, b;
        float t;
        Vector3f expected;
    };
    // In the second row the lengths 2 and 4 blend to 3 while the direction turns 45 degrees, so x
    // and y are 3 x 0.70711 = 2.12132. In the last row t = 2 doubles the 90 degree turn and ends
    // on the far side. The opposite pair has many valid half-way points; expecting (0, 0, -1) pins
    // the axis that is picked.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0.5F, {0.70711F, 0.70711F, 0}},
        {{2, 0, 0}, {0, 4, 0}, 0.5F, {2.12132F, 2.12132F, 0}}, // length 3 on the diagonal
        {{1, 0, 0}, {-1, 0, 0}, 0.5F, {0, 0, -1}},              // opposite: about OrthoNormalVector
        {{0, 0, 0}, {0, 2, 0}, 0.25F, {0, 0.5F, 0}},            // zero length: linear
        {{1, 1, 0}, {2, 2, 0}, 0.5F, {1.5F, 1.5F, 0}},          // parallel: linear
        {{1, 0, 0}, {0, 1, 0}, 2.0F, {-1, 0, 0}},               // t is not clamped
    };
    for (const Case& c : cases)
        ExpectVectorNear(Vector3Slerp(c.a, c.b, c.t), c.expected, 1e-5F);
}

TEST(Vector3, OrthoNormalVectorAndOrthoNormalize)
{
    // Both signs of z, the other axes and two oblique directions are tried. The loop checks unit
    // length and a right angle, not which perpendicular comes back.
    const Vector3f normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, Normalize(Vector3f(0.3F, -0.5F, 0.8F)),
                                Normalize(Vector3f(0.7F, 0.7F, 0.1F))};
    for (const Vector3f& n : normals)
    {
        const Vector3f o = OrthoNormalVector(n);
        EXPECT_NEAR(Magnitude(o), 1.0F, 1e-6F);
        EXPECT_NEAR(Dot(o, n), 0.0F, 1e-6F);
    }

    Vector3f a(3, 0, 0);
    Vector3f b(5, 2, 0);
    // Both arguments are changed in place. b loses its part along a, (5, 2, 0) - 5 x (1, 0, 0) =
    // (0, 2, 0), and is then scaled to length 1.
    OrthoNormalize(a, b);
    ExpectVectorNear(a, Vector3f(1, 0, 0), 0.0F);
    ExpectVectorNear(b, Vector3f(0, 1, 0), 1e-6F);

    Vector3f tiny(0, 0, 0.000001F);
    Vector3f parallel(2, 0, 0);
    OrthoNormalize(tiny, parallel); // a falls back to x, b to a perpendicular of it
    ExpectVectorNear(tiny, Vector3f(1, 0, 0), 0.0F);
    // The expectation is computed with OrthoNormalVector and has zero tolerance, so the fallback
    // for b must agree exactly with that function.
    ExpectVectorNear(parallel, OrthoNormalVector(Vector3f(1, 0, 0)), 0.0F);
}

TEST(Vector3, NormalizeRobustScalesByTheLargestComponent)
{
    struct Case
    {
        Vector3f v;
        Vector3f expected;
        float invLength;
    };
    // For (3, 4, 0) the length is 5, hence 0.2. Inputs that count as zero give the direction (0,
    // 1, 0) with an inverse length of 0. Squaring 1e30 directly would exceed the float range,
    // which dividing by the largest component first avoids.
    const Case cases[] = {
        {{3, 4, 0}, {0.6F, 0.8F, 0}, 0.2F},
        {{0, 0, 0}, {0, 1, 0}, 0.0F},
        {{0.000009F, -0.000009F, 0}, {0, 1, 0}, 0.0F}, // all below the threshold
        {{0, 0, -2}, {0, 0, -1}, 0.5F},
        {{1e-30F, 2, 0.000005F}, {0, 1, 0}, 0.5F},        // tiny components count as zero
        {{2, 2, 1}, {2.0F / 3, 2.0F / 3, 1.0F / 3}, 1.0F / 3}, // tie goes to x
        {{1e30F, -1e30F, 0}, {0.70710677F, -0.70710677F, 0}, 0.70710677e-30F}, // no overflow
    };
    for (const Case& c : cases)
    {
        // No row expects a negative value, so a call that fails to write the output is caught.
        float invLength = -1.0F;
        ExpectVectorNear(NormalizeRobust(c.v, invLength), c.expected, 1e-6F);
        // The tolerance scales with the expected value, because a fixed 1e-6 would accept anything
        // near 0.7e-30. The small constant leaves some room when zero is expected.
        EXPECT_NEAR(invLength, c.invLength, std::fabs(c.invLength) * 1e-6F + 1e-37F);
    }
    // This overload returns the two factors separately. (2, -2, 1) divided by 2 has length 1.5, so
    // scale is 1 / 1.5 and largest / scale gives back the full length, 3.
    float scale = 0.0F;
    float largest = 0.0F;
    NormalizeRobust(Vector3f(2, -2, 1), scale, largest);
    EXPECT_FLOAT_EQ(largest, 2.0F);
    EXPECT_FLOAT_EQ(largest / scale, 3.0F);
}

TEST(BoxRecords, UnionAndOverlap)
{
    const BoxRecord records[] = {
        {1, {0, 0, 0}, {1, 1, 1}},
        {2, {-2, 0.5F, 0}, {0, 3, 0.5F}},
    };
    const MinMaxAABB all = BoxUnionOfRecords(records, 2);
    EXPECT_EQ(all.min, Vector3f(-2, 0, 0));
    EXPECT_EQ(all.max, Vector3f(1, 3, 1));
    // With no records the result is the inverted infinite box, which leaves any box united with it
    // unchanged.
    const MinMaxAABB none = BoxUnionOfRecords(records, 0);
    EXPECT_EQ(none.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.max.z, -std::numeric_limits<float>::infinity());

    // These boxes are centre and extent, unlike the min and max of the records: the second spans x
    // from 1 to 3 and y from 0.4 to 0.6.
    const AABB boxes[] = {
        {{5, 5, 5}, {1, 1, 1}},
        {{2, 0.5F, 0.5F}, {1, 0.1F, 0.1F}}, // touches x = 1 exactly
    };
    EXPECT_TRUE(BoxIntersectsAny(records[0], boxes, 2));
    EXPECT_FALSE(BoxIntersectsAny(records[0], boxes, 1));
    EXPECT_FALSE(BoxIntersectsAny(records[1], boxes, 2));
    EXPECT_FALSE(BoxIntersectsAny(records[0], boxes, 0));
    // An inverted record box still counts by its absolute extent.
    const BoxRecord inverted{0, {1, 1, 1}, {0, 0, 0}};
    // Centre 0.5 and half size -0.5 become the same unit box as the first record once the sign is
    // dropped, so it touches the same box at x = 1.
    EXPECT_TRUE(BoxIntersectsAny(inverted, boxes + 1, 1));
}

namespace
{
// Half of a float by definition: round toward zero, overflow to infinity, NaN stays NaN.
uint16_t ReferenceHalf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000U);
    if (((bits >> 23) & 0xFF) == 0xFF)
        return uint16_t(sign | 0x7C00U | ((bits & 0x7FFFFFU) >> 13));
    const double a = std::fabs(double(f));
    if (a >= 65536.0)
        return uint16_t(sign | 0x7C00U);
    if (a >= std::ldexp(1.0, -14))
    {
        const int e = std::ilogb(a);
        // The fraction is cut to ten bits. For -2.5, e is 1 and 2.5 / 2 - 1 = 0.25 gives 256, so
        // the result is 0xC100. 65519 gives 1023.47, cut to 1023, and stays at the largest finite
        // half.
        const double mantissa = std::floor((a / std::ldexp(1.0, e) - 1.0) * 1024.0);
        return uint16_t(sign | ((e + 15) << 10) | int(mantissa));
    }
    // Below 2^-14 a half counts in steps of 2^-24: 5.9604645e-08 is one step, 2.9e-08 is cut to a
    // signed zero.
    return uint16_t(sign | int(std::floor(a / std::ldexp(1.0, -24))));
}
} // namespace

TEST(FloatToHalf, TablesConvertLikeTruncatingHalfPrecision)
{
    FloatToHalfTables tables{};
    BuildHalfTables(tables);
    EXPECT_EQ(tables.ready, 1);

    const float specials[] = {0.0F,       -0.0F,    1.0F,      -2.5F,          65504.0F,       65519.0F, 65536.0F,
                              1e10F,      -1e10F,   6.1035156e-05F /* smallest normal half */, 5.9604645e-08F,
                              2.9e-08F,   1e-30F,   std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float f : specials)
        EXPECT_EQ(FloatToHalf(tables, f), ReferenceHalf(f)) << f;

    // The fixed seed makes a failure repeatable. Taking whole 32-bit patterns rather than a range
    // of values also reaches tiny numbers, infinities and NaNs.
    std::mt19937 engine(1);
    for (int i = 0; i < 20000; ++i)
    {
        const uint32_t bits = engine();
        float f;
        std::memcpy(&f, &bits, 4);
        ASSERT_EQ(FloatToHalf(tables, f), ReferenceHalf(f)) << std::hex << bits;
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const uint16_t h = FloatToHalf(tables, nan);
    EXPECT_EQ(h & 0x7C00, 0x7C00);
    EXPECT_NE(h & 0x03FF, 0);
}
