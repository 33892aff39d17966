#pragma once
// Shared set-up of the math value-type tests: the runtime with the engine's internal calls
// registered, the texts of raised exceptions, and independent double-precision references.

#include "bindings/engine/EngineBindings.h"
#include "managed/engine/MathRegistration.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector3.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "platform/runtime/Managed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace MathTests
{
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The frame time step the tests' stand-in for the engine clock reports.
inline constexpr float kTestFrameDeltaTime = 0.02F;
inline float TestFrameDeltaTime()
{
    return kTestFrameDeltaTime;
}

// The engine's internal calls and the stand-in frame clock.
inline void RegisterMathTestCalls()
{
    RegisterAllInternalCalls();
    Managed::RegisterInternalCall("ZozezEngine.Time::get_deltaTime", &TestFrameDeltaTime);
}

class MathTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(Managed::Initialize("AOT Root Domain"), nullptr);
        Managed::Image* image = RegisterZozezEngineAssembly();
        ASSERT_NE(image, nullptr);
        if (Managed::FindClass(image, "ZozezEngine", "Vector3") == nullptr)
            RegisterMathClasses(image);
        RegisterMathTestCalls();
    }
};

struct Raised
{
    std::string className;
    std::string message;
};

// The class and message of the managed exception the call raises; empty when none.
template <class F> Raised RaisedBy(F call)
{
    try
    {
        call();
    }
    catch (const Managed::ManagedException& e)
    {
        return {Managed::GetClassFullName(Managed::GetObjectClass(e.Object())),
                Managed::ToUtf8(Managed::GetExceptionMessage(e.Object()))};
    }
    return {};
}

struct DVec3
{
    double x, y, z;
};
struct DQuat
{
    double x, y, z, w;
};

inline DQuat Mul(const DQuat& a, const DQuat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotation of v by the unit quaternion q: q * (v, 0) * conj(q).
inline DVec3 Rotate(const DQuat& q, const DVec3& v)
{
    const DQuat p = Mul(Mul(q, {v.x, v.y, v.z, 0.0}), {-q.x, -q.y, -q.z, q.w});
    return {p.x, p.y, p.z};
}

// Euler angles in degrees composed as the engine does: about z first, then x, then y.
inline DQuat EulerDegrees(double x, double y, double z)
{
    const double k = 3.14159265358979323846 / 360.0;
    const DQuat qx{std::sin(x * k), 0, 0, std::cos(x * k)};
    const DQuat qy{0, std::sin(y * k), 0, std::cos(y * k)};
    const DQuat qz{0, 0, std::sin(z * k), std::cos(z * k)};
    return Mul(Mul(qy, qx), qz);
}

inline DQuat ToD(const ZozezEngine::Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline DVec3 ToD(const ZozezEngine::Vector3& v)
{
    return {v.x, v.y, v.z};
}

// Same rotation (q and -q are the same rotation).
inline void ExpectSameRotation(const ZozezEngine::Quaternion& actual, const DQuat& expected, double tolerance)
{
    const double dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    const double sign = dot < 0.0 ? -1.0 : 1.0;
    EXPECT_NEAR(actual.x, sign * expected.x, tolerance);
    EXPECT_NEAR(actual.y, sign * expected.y, tolerance);
    EXPECT_NEAR(actual.z, sign * expected.z, tolerance);
    EXPECT_NEAR(actual.w, sign * expected.w, tolerance);
}

inline void ExpectNear(const ZozezEngine::Vector3& actual, const DVec3& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline std::string Text(System::String* string)
{
    return Managed::ToUtf8(string);
}
} // namespace MathTests
