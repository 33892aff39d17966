#include "managed/engine/Mathf.h"

#include "managed/engine/calls/MathCalls.h"
#include "managed/engine/calls/TimeCalls.h"
#include "managed/engine/detail/MathValues.h"

#include <cmath>

namespace ZozezEngine
{
float Mathf::Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Mathf::Clamp01(float value)
{
    if (value < 0.0F)
        return 0.0F;
    return value < 1.0F ? value : 1.0F;
}

float Mathf::Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

float Mathf::InverseLerp(float a, float b, float value)
{
    if (a < b)
    {
        if (value < a)
            return 0.0F;
        if (value > b)
            return 1.0F;
        return (value - a) / (b - a);
    }
    if (a > b)
    {
        if (value < b)
            return 1.0F;
        if (value > a)
            return 0.0F;
        return 1.0F - (value - b) / (a - b);
    }
    return 0.0F;
}

float Mathf::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    t = t * (3.0F * t) + t * (t * (-2.0F * t));
    return to * t + from * (1.0F - t);
}

float Mathf::Repeat(float t, float length)
{
    return t - Floor(t / length) * length;
}

float Mathf::PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0F);
    return length - Abs(t - length);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime)
{
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, detail::CallTimeGetDeltaTime());
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    smoothTime = Max(detail::kMinSmoothTime, smoothTime);
    const float omega = 2.0F / smoothTime;
    const float x = omega * deltaTime;
    const float decay =
        1.0F / (((x + 1.0F) + x * (x * detail::kSmoothDampSquare)) + x * (x * (x * detail::kSmoothDampCube)));
    float change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    if (change < -maxChange)
        change = -maxChange;
    else if (change > maxChange)
        change = maxChange;
    const float goal = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    float output = goal + (change + temp) * decay;
    const float newVelocity = (currentVelocity - omega * temp) * decay;
    if ((target - current > 0.0F) == (output > target))
    {
        output = target;
        currentVelocity = (target - target) / deltaTime;
    }
    else
    {
        currentVelocity = newVelocity;
    }
    return output;
}

bool Mathf::Approximately(float a, float b)
{
    return Abs(b - a) < Max(detail::kApproximatelyRelative * Max(Abs(a), Abs(b)), detail::kApproximatelyFloor);
}

float Mathf::Abs(float f)
{
    return std::fabs(f);
}

int32_t Mathf::Abs(int32_t value)
{
    // Negated in unsigned arithmetic: the most negative value maps to itself, as compiled code does.
    return value < 0 ? static_cast<int32_t>(0U - static_cast<uint32_t>(value)) : value;
}

float Mathf::Sqrt(float f)
{
    return std::sqrt(f);
}

float Mathf::Sin(float f)
{
    return static_cast<float>(std::sin(static_cast<double>(f)));
}

float Mathf::Cos(float f)
{
    return static_cast<float>(std::cos(static_cast<double>(f)));
}

float Mathf::Tan(float f)
{
    return static_cast<float>(std::tan(static_cast<double>(f)));
}

float Mathf::Acos(float f)
{
    return static_cast<float>(std::acos(static_cast<double>(f)));
}

float Mathf::Exp(float power)
{
    return static_cast<float>(std::exp(static_cast<double>(power)));
}

float Mathf::Atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Mathf::Pow(float f, float p)
{
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

float Mathf::Log(float f, float p)
{
    const double result = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    // A zero result is +0 whatever the signs of the two logarithms.
    return result == 0.0 ? 0.0F : static_cast<float>(result);
}

float Mathf::Floor(float f)
{
    return std::floor(f);
}

int32_t Mathf::FloorToInt(float f)
{
    return detail::TruncateToInt32(std::floor(f));
}

int32_t Mathf::CeilToInt(float f)
{
    return detail::TruncateToInt32(std::ceil(f));
}

namespace
{
double RoundHalfToEven(float f)
{
    const double v = f;
    double integer = 0.0;
    const double fraction = std::modf(v, &integer);
    const bool even = std::fmod(integer, 2.0) == 0.0;
    if (v >= 0.0)
    {
        if (fraction != 0.5)
            return std::floor(v + 0.5);
        return even ? integer : integer + 1.0;
    }
    if (fraction != -0.5)
        return std::ceil(v - 0.5);
    return even ? integer : integer - 1.0;
}
} // namespace

float Mathf::Round(float f)
{
    return static_cast<float>(RoundHalfToEven(f));
}

int32_t Mathf::RoundToInt(float f)
{
    return detail::TruncateToInt32(RoundHalfToEven(f));
}

int32_t Mathf::ClosestPowerOfTwo(int32_t value)
{
    return Calls::Mathf_ClosestPowerOfTwo(value);
}

int32_t Mathf::NextPowerOfTwo(int32_t value)
{
    return Calls::Mathf_NextPowerOfTwo(value);
}

float Mathf::PerlinNoise(float x, float y)
{
    return Calls::Mathf_PerlinNoise(x, y);
}

float detail::CallTimeGetDeltaTime()
{
    return Calls::Time_get_deltaTime();
}
} // namespace ZozezEngine
