// Four-lane quaternion and transform arithmetic against a double-precision reference.
#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"

#include <gtest/gtest.h>

using namespace motive;
using namespace motive::testing;
namespace m = motive::math;

TEST(Float4Math, QuaternionOperationsMatchDoublePrecision)
{
    RandomSource random;
    for (int i = 0; i < 200; ++i)
    {
        const float4 a = random.Quat(), b = random.Quat();
        const float4 v = random.Vec(-5, 5);
        ExpectQuatNear(Mul(D(a), D(b)), m::Store(m::QuatMul(m::Load(a), m::Load(b))), 2e-6);
        ExpectVecNear(Rotate(D(a), DV(v)), m::Store(m::QuatRotate(m::Load(a), m::Load(v))), 1e-5);
        const float4 raw{a.x * 3.0F, a.y * 3.0F, a.z * 3.0F, a.w * 3.0F};
        ExpectQuatNear(D(a), m::Store(m::Normalize4(m::Load(raw))), 1e-6);
    }
}

TEST(Float4Math, TransformProductsMatchDoublePrecision)
{
    RandomSource random;
    for (int i = 0; i < 200; ++i)
    {
        const xform a = random.Xform(false), b = random.Xform(false);
        ExpectXformNear(Mul(D(a), D(b)), m::Store(m::XformMul(m::Load(a), m::Load(b))), 2e-5);
        ExpectXformNear(InvMul(D(a), D(b)), m::Store(m::XformInvMul(m::Load(a), m::Load(b))), 2e-5);
        // a x (a^-1 x b) gives b back.
        const m::vxform back = m::XformMul(m::Load(a), m::XformInvMul(m::Load(a), m::Load(b)));
        ExpectXformNear(D(b), m::Store(back), 5e-5);
        // The inverse composed with a is the identity (uniform scale: the inverse scales
        // after rotating).
        xform u = a;
        u.s = {1.5F, 1.5F, 1.5F, 1};
        const xform identity = m::Store(m::XformMul(m::XformInverse(m::Load(u)), m::Load(u)));
        ExpectXformNear(D(xform()), identity, 5e-5);
    }
}

TEST(Float4Math, ReciprocalsAreRefinedAndClamped)
{
    for (float x : {3.0F, 0.1F, 1e-3F, 7e5F, -2.5F})
    {
        EXPECT_NEAR(1.0 / x, m::Rcp(x), std::fabs(1.0 / x) * 1e-6);
        if (x > 0)
        {
            EXPECT_NEAR(1.0 / std::sqrt(double(x)), m::Rsqrt(x), 1e-6 / std::sqrt(double(x)));
        }
    }
    EXPECT_EQ(m::kFloatMax, m::Rcp(0.0F));
    EXPECT_EQ(-m::kFloatMax, m::Rcp(-0.0F));
}

TEST(Float4Math, WeightXformMovesTowardIdentity)
{
    xform x;
    x.t = {1, 2, 3, 0};
    x.q = AxisAngle(0, 1, 0, 1.0F);
    x.s = {2, 3, 4, 1};
    const xform none = m::Store(m::WeightXform(m::Load(x), m::Splat(0.0F)));
    ExpectFloat4Eq({0, 0, 0, 0}, none.t);
    ExpectFloat4Near({0, 0, 0, 1}, none.q, 1e-7F);
    ExpectFloat4Eq({1, 1, 1, 1}, none.s);

    const xform full = m::Store(m::WeightXform(m::Load(x), m::Splat(1.0F)));
    ExpectFloat4Eq(x.t, full.t);
    ExpectFloat4Near(x.q, full.q, 1e-6F);
    ExpectFloat4Eq({1, 1, 1, 1}, full.s);
}

TEST(Float4Math, BlendXformJoinsTheFirstHemisphere)
{
    xform a;
    a.q = AxisAngle(1, 0, 0, 0.8F);
    xform b = a;
    b.q = {-a.q.x, -a.q.y, -a.q.z, -a.q.w};
    b.t = {2, 0, 0, 0};
    const xform mid = m::Store(m::BlendXform(m::Load(a), m::Load(b), m::Splat(0.5F)));
    ExpectFloat4Near(a.q, mid.q, 1e-6F);
    EXPECT_FLOAT_EQ(1.0F, mid.t.x);

    // A dot product of -0.0 counts as negative: b is negated before the blend.
    xform c, d;
    c.q = {1, 0, 0, 0};
    d.q = {-0.0F, -1.0F, -0.0F, -0.0F};
    const xform e = m::Store(m::BlendXform(m::Load(c), m::Load(d), m::Splat(1.0F)));
    ExpectFloat4Near({0, 1, 0, 0}, e.q, 1e-7F);
}

TEST(Float4Math, YawKeepsOnlyTheTurnAboutY)
{
    const dquat turn = D(AxisAngle(0, 1, 0, 0.9F));
    const dquat tilt = D(AxisAngle(1, 0, 0, 0.4F));
    const dquat q = Mul(turn, tilt);
    const float4 qf{float(q.x), float(q.y), float(q.z), float(q.w)};
    ExpectQuatNear(turn, m::Store(m::QuatYaw(m::Load(qf))), 1e-6);
}
