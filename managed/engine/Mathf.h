#pragma once
// ZozezEngine.Mathf: the scripts' float and integer helpers. Everything is arithmetic on
// 32-bit floats except the members marked "double" (widened, computed by the C library,
// narrowed back) and the three internal calls. Stateless and callable from any thread,
// except the four-argument SmoothDamp, which reads the frame time (script thread only).

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"

#include <limits>

namespace ZozezEngine
{
class Mathf : public System::Object
{
    ZZ_CLASS_EX(Mathf, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static constexpr float PI = 3.14159274F;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = 0.0174532924F;
    static constexpr float Rad2Deg = 57.29578F;
    static constexpr float Epsilon = 1.401298e-45F;

    static float Min(float a, float b) { return a < b ? a : b; }
    ZZ_METHOD_SIG(Min, float(float, float));
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    ZZ_METHOD_SIG(Min, int32_t(int32_t, int32_t));
    static float Max(float a, float b) { return a > b ? a : b; }
    ZZ_METHOD_SIG(Max, float(float, float));
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    ZZ_METHOD_SIG(Max, int32_t(int32_t, int32_t));
    // The lower bound is tested first, so min wins when min > max.
    static float Clamp(float value, float min, float max);
    ZZ_METHOD_SIG(Clamp, float(float, float, float));
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    ZZ_METHOD_SIG(Clamp, int32_t(int32_t, int32_t, int32_t));
    static float Clamp01(float value);
    ZZ_METHOD(Clamp01);
    static float Lerp(float a, float b, float t);
    ZZ_METHOD(Lerp);
    static float InverseLerp(float a, float b, float value);
    ZZ_METHOD(InverseLerp);
    static float SmoothStep(float from, float to, float t);
    ZZ_METHOD(SmoothStep);
    static float Repeat(float t, float length);
    ZZ_METHOD(Repeat);
    static float PingPong(float t, float length);
    ZZ_METHOD(PingPong);
    // maxSpeed +infinity and the frame time step.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime);
    ZZ_METHOD_SIG(SmoothDamp, float(float, float, float&, float));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    ZZ_METHOD_SIG(SmoothDamp, float(float, float, float&, float, float, float));
    ZZ_DEFAULT_VALUE(4, "Mathf.Infinity");
    ZZ_DEFAULT_VALUE(5, "Time.deltaTime");
    static bool Approximately(float a, float b);
    ZZ_METHOD(Approximately);
    static float Sign(float f) { return f >= 0.0F ? 1.0F : -1.0F; }
    ZZ_METHOD(Sign);
    static float Abs(float f);
    ZZ_METHOD_SIG(Abs, float(float));
    // The most negative integer stays as it is.
    static int32_t Abs(int32_t value);
    ZZ_METHOD_SIG(Abs, int32_t(int32_t));
    static float Sqrt(float f);
    ZZ_METHOD(Sqrt);
    static float Sin(float f);
    ZZ_METHOD(Sin);
    static float Cos(float f);
    ZZ_METHOD(Cos);
    static float Tan(float f);
    ZZ_METHOD(Tan);
    static float Acos(float f);
    ZZ_METHOD(Acos);
    static float Exp(float power);
    ZZ_METHOD(Exp);
    static float Atan2(float y, float x);
    ZZ_METHOD(Atan2);
    static float Pow(float f, float p);
    ZZ_METHOD(Pow);
    static float Log(float f, float p);
    ZZ_METHOD(Log);
    static float Floor(float f);
    ZZ_METHOD(Floor);
    static int32_t FloorToInt(float f);
    ZZ_METHOD(FloorToInt);
    static int32_t CeilToInt(float f);
    ZZ_METHOD(CeilToInt);
    // Round half to even.
    static float Round(float f);
    ZZ_METHOD(Round);
    static int32_t RoundToInt(float f);
    ZZ_METHOD(RoundToInt);

    // Internal calls.
    static int32_t ClosestPowerOfTwo(int32_t value);
    ZZ_METHOD(ClosestPowerOfTwo);
    static int32_t NextPowerOfTwo(int32_t value);
    ZZ_METHOD(NextPowerOfTwo);
    static float PerlinNoise(float x, float y);
    ZZ_METHOD(PerlinNoise);
};

namespace detail
{
// The frame time step through "ZozezEngine.Time::get_deltaTime()": the one resolution
// cell of that name for the math types (the Time class shares it when it arrives).
float CallTimeGetDeltaTime();
} // namespace detail
} // namespace ZozezEngine
