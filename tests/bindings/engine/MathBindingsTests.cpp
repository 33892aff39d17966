// The engine side of the math internal calls, reached through the registry by the names the
// managed side resolves, and compared with double-precision references.

#include "bindings/engine/EngineBindings.h"
#include "platform/runtime/InternalCalls.h"

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Looks up native math functions by their full managed names, calls them through typed pointers
// and checks the results. The suite registers the internal calls once before its first test, and
// each test then resolves what it needs, so the tests do not depend on each other's order.
// Rotation references are worked out in double, so the tolerances there measure the float code and
// not the reference. Exact comparisons are kept for results that must match bit for bit or by
// value, such as clamped, integer and repeating ones.
constexpr double kPi = 3.14159265358979323846;

class MathBindingsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterAllInternalCalls(); }

    // The registry gives an untyped address and the cast checks nothing, so Fn must match the
    // registered function's signature: in these tests structs go by pointer and numbers by value.
    template <class Fn> static Fn Resolve(const char* name)
    {
        auto fn = reinterpret_cast<Fn>(Managed::ResolveInternalCall(name));
        // EXPECT is used because the ASSERT form returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_NE(fn, nullptr) << name;
        return fn;
    }
};

TEST_F(MathBindingsTest, VectorSlerpClampsT)
{
    using Fn = Vector3f (*)(const Vector3f*, const Vector3f*, float);
    const Fn slerp = Resolve<Fn>(
        "ZozezEngine.Vector3::INTERNAL_CALL_Slerp(ZozezEngine.Vector3&,ZozezEngine.Vector3&,System.Single)");
    const Vector3f from(2, 0, 0);
    const Vector3f to(0, 4, 0);
    EXPECT_EQ(slerp(&from, &to, 1.5F), slerp(&from, &to, 1.0F));
    EXPECT_EQ(slerp(&from, &to, -0.2F), slerp(&from, &to, 0.0F));
    EXPECT_TRUE(CompareApproximately(slerp(&from, &to, 1.0F), to));
    // Halfway: direction at 45 degrees, length halfway between 2 and 4.
    const Vector3f mid = slerp(&from, &to, 0.5F);
    // Both components come to about 2.1213; a straight interpolation would give (1, 2, 0) instead.
    EXPECT_NEAR(mid.x, 3 * std::cos(kPi / 4), 1e-5);
    EXPECT_NEAR(mid.y, 3 * std::sin(kPi / 4), 1e-5);
}

TEST_F(MathBindingsTest, AngleAxisAndEulerMatchDoublePrecision)
{
    using AngleAxisFn = Quaternionf (*)(float, const Vector3f*);
    const AngleAxisFn angleAxis =
        Resolve<AngleAxisFn>("ZozezEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,ZozezEngine.Vector3&)");
    const Vector3f axis(1, 2, 3);
    const Quaternionf q = angleAxis(37, &axis);
    const double half = 37 * kPi / 360;
    // The axis is passed unnormalized, with length sqrt(1 + 4 + 9), so dividing by sqrt(14) here
    // checks that the call normalizes it.
    const double s = std::sin(half) / std::sqrt(14.0);
    EXPECT_NEAR(q.x, 1 * s, 1e-6);
    EXPECT_NEAR(q.y, 2 * s, 1e-6);
    EXPECT_NEAR(q.z, 3 * s, 1e-6);
    EXPECT_NEAR(q.w, std::cos(half), 1e-6);
    // An axis this short gives no usable direction, and the result must be exactly the identity,
    // whatever the angle.
    const Vector3f tiny(1e-7F, 0, 0);
    EXPECT_EQ(angleAxis(90, &tiny), Quaternionf::identity());

    using FromEulerFn = Quaternionf (*)(const Vector3f*);
    const FromEulerFn fromEuler =
        Resolve<FromEulerFn>("ZozezEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(ZozezEngine.Vector3&)");
    // Radians (0.3, -1.1, 2.0) composed as Ry * Rx * Rz.
    const Vector3f euler(0.3F, -1.1F, 2.0F);
    struct D
    {
        double x, y, z, w;
    };
    // Hamilton product in double. The right factor rotates first, so the composition below turns
    // about z, then x, then y.
    const auto mul = [](const D& a, const D& b)
    {
        return D{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                 a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    };
    // Quaternions take half angles: 0.3, -1.1 and 2.0 become 0.15, -0.55 and 1.0.
    const D qx{std::sin(0.15), 0, 0, std::cos(0.15)};
    const D qy{0, std::sin(-0.55), 0, std::cos(-0.55)};
    const D qz{0, 0, std::sin(1.0), std::cos(1.0)};
    const D composed = mul(mul(qy, qx), qz);
    const double expected[4] = {composed.x, composed.y, composed.z, composed.w};
    // A quaternion and its negation are the same rotation, but comparing component by component
    // fixes the sign as well.
    const Quaternionf r = fromEuler(&euler);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(r[i], expected[i], 1e-6) << i;

    using ToEulerFn = Vector3f (*)(const Quaternionf*);
    const ToEulerFn toEuler =
        Resolve<ToEulerFn>("ZozezEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(ZozezEngine.Quaternion&)");
    const Vector3f back = toEuler(&r);
    EXPECT_NEAR(back.x, 0.3, 1e-5);
    // A negative angle comes back a full turn higher: -1.1 becomes about 5.183. The other two were
    // positive and return as given.
    EXPECT_NEAR(back.y, 2 * kPi - 1.1, 1e-5);
    EXPECT_NEAR(back.z, 2.0, 1e-5);
}

TEST_F(MathBindingsTest, RayBoxEdges)
{
    // The native side reads this through a pointer, so origin must stay before direction.
    struct Ray
    {
        Vector3f origin;
        Vector3f direction;
    };
    using Fn = bool (*)(const Ray*, const AABB*, float*);
    const Fn intersect = Resolve<Fn>(
        "ZozezEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(ZozezEngine.Ray&,ZozezEngine.Bounds&,System.Single&)");
    // The second vector is the half size, so the box spans -1 to 1 on each axis. The grazing ray
    // from z = -3 therefore enters at z = -1, distance 2, and the diagonal one travels 2 *
    // sqrt(2).
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        Ray ray;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {{Vector3f(0, 0, 0), Vector3f(0, 0, 0)}, true, 0},   // no direction, inside
        {{Vector3f(5, 0, 0), Vector3f(0, 0, 0)}, false, -1}, // no direction, outside
        {{Vector3f(1, 0, -3), Vector3f(0, 0, 1)}, true, 2},  // grazing a face
        {{Vector3f(-3, -3, 0), Vector3f(0.70710677F, 0.70710677F, 0)}, true, 2.828427F},
        {{Vector3f(0, 0, 3), Vector3f(0, 0, 1)}, false, -1}, // box behind
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // Starts at the value expected for a miss, so those rows hold whether the call writes -1
        // or leaves the distance alone.
        float distance = -1;
        EXPECT_EQ(intersect(&c.ray, &box, &distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-5);
    }
}

TEST_F(MathBindingsTest, PowersOfTwoTakeTheValueAsUnsigned)
{
    using Fn = int32_t (*)(int32_t);
    const Fn next = Resolve<Fn>("ZozezEngine.Mathf::NextPowerOfTwo(System.Int32)");
    const Fn closest = Resolve<Fn>("ZozezEngine.Mathf::ClosestPowerOfTwo(System.Int32)");
    // The next power is 0x80000000, which reads as INT32_MIN in a signed result.
    EXPECT_EQ(next(0x40000001), INT32_MIN);
    // As unsigned, -5 is 0xFFFFFFFB; the next power would be 2^32, which wraps to 0 in 32 bits.
    EXPECT_EQ(next(-5), 0);
    // The midpoint between 0x40000000 and 0x80000000 is 0x60000000: one above it goes up, one
    // below it goes down.
    EXPECT_EQ(closest(0x60000001), INT32_MIN);
    EXPECT_EQ(closest(0x5FFFFFFF), 0x40000000);
}

TEST_F(MathBindingsTest, PerlinNoiseIsRescaledGradientNoise)
{
    using Fn = float (*)(float, float);
    const Fn noise = Resolve<Fn>("ZozezEngine.Mathf::PerlinNoise(System.Single,System.Single)");
    // Gradient noise is 0 on the lattice, so those points give 0.69 / 1.483.
    for (float p : {0.0F, 3.0F, -17.0F, 1000.0F})
        EXPECT_FLOAT_EQ(noise(p, -p), 0.69F / 1.483F);
    float low = 1;
    float high = 0;
    for (int i = 0; i < 4000; ++i)
    {
        // The fractional steps land at varied places inside the cells, and x runs from -300 to
        // about 392, so both signs are covered.
        const float x = static_cast<float>(i) * 0.173F - 300.0F;
        const float y = static_cast<float>(i % 97) * 0.311F;
        const float value = noise(x, y);
        low = std::min(low, value);
        high = std::max(high, value);
        // Smooth: a tiny step changes the value only a little.
        EXPECT_NEAR(noise(x + 0.001F, y), value, 0.01F);
    }
    // The rescaling maps the noise to about 0..1; the extremes may pass the ends slightly.
    EXPECT_GE(low, -0.1F);
    EXPECT_LE(high, 1.1F);
    // A constant result near 0.465 would satisfy the outer bounds; these two require the samples
    // to really spread over the range.
    EXPECT_LT(low, 0.2F);
    EXPECT_GT(high, 0.8F);
    // 258.5 is 2.5 + 256 and both are exact in float, so equality needs no tolerance.
    EXPECT_EQ(noise(2.5F, 7.75F), noise(258.5F, 7.75F)) << "the lattice repeats every 256 cells";
    // NaN equals nothing, itself included, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(noise(std::numeric_limits<float>::infinity(), 0)));
}
} // namespace
