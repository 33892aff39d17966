#include "managed/engine/Vector3.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/calls/MathCalls.h"
#include "managed/engine/detail/MathText.h"
#include "managed/engine/detail/MathValues.h"

#include <cmath>

namespace ZozezEngine
{
float Vector3::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        Managed::RaiseStandard(Managed::StandardException::IndexOutOfRange,
                               detail::GetMathText(detail::MathText::Vector3IndexMessage));
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    default:
        Managed::RaiseStandard(Managed::StandardException::IndexOutOfRange,
                               detail::GetMathText(detail::MathText::Vector3IndexMessage));
    }
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
{
    t = Mathf::Clamp01(t);
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t)
{
    return INTERNAL_CALL_Slerp(a, b, t);
}

Vector3 Vector3::INTERNAL_CALL_Slerp(Vector3& from, Vector3& to, float t)
{
    return Calls::Vector3_INTERNAL_CALL_Slerp(&from, &to, t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    const Vector3 a = target - current;
    const float m = a.get_magnitude();
    if (maxDistanceDelta >= m || m == 0.0F)
        return target;
    return current + (a / m) * maxDistanceDelta;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime)
{
    return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, detail::CallTimeGetDeltaTime());
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime)
{
    smoothTime = Mathf::Max(detail::kMinSmoothTime, smoothTime);
    const float omega = 2.0F / smoothTime;
    const float x = omega * deltaTime;
    const float decay =
        1.0F / (((x + 1.0F) + x * (x * detail::kSmoothDampSquare)) + x * (x * (x * detail::kSmoothDampCube)));
    const Vector3 givenTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const Vector3 change = ClampMagnitude(current - target, maxChange);
    const Vector3 goal = current - change;
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = goal + (change + temp) * decay;
    if (Dot(givenTarget - current, output - givenTarget) > 0.0F)
    {
        output = givenTarget;
        currentVelocity = (output - givenTarget) / deltaTime;
    }
    return output;
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength)
{
    if (vector.get_sqrMagnitude() > maxLength * maxLength)
        return Normalize(vector) * maxLength;
    return vector;
}

Vector3 Vector3::Normalize(Vector3 value)
{
    const float length = value.get_magnitude();
    if (length > detail::kNormalizeThreshold)
        return value / length;
    return get_zero();
}

float Vector3::get_magnitude() const
{
    return std::sqrt(get_sqrMagnitude());
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal)
{
    const float n = Dot(onNormal, onNormal);
    if (n < detail::kSmallestNormal)
        return get_zero();
    const float d = Dot(vector, onNormal);
    return Vector3(onNormal.x * d / n, onNormal.y * d / n, onNormal.z * d / n);
}

float Vector3::Angle(Vector3 from, Vector3 to)
{
    return Mathf::Acos(Mathf::Clamp(Dot(Normalize(from), Normalize(to)), -1.0F, 1.0F)) * detail::kRad2Deg;
}

Vector3 Vector3::Min(Vector3 lhs, Vector3 rhs)
{
    return Vector3(Mathf::Min(lhs.x, rhs.x), Mathf::Min(lhs.y, rhs.y), Mathf::Min(lhs.z, rhs.z));
}

Vector3 Vector3::Max(Vector3 lhs, Vector3 rhs)
{
    return Vector3(Mathf::Max(lhs.x, rhs.x), Mathf::Max(lhs.y, rhs.y), Mathf::Max(lhs.z, rhs.z));
}

bool Vector3::op_Equality(Vector3 lhs, Vector3 rhs)
{
    return SqrMagnitude(lhs - rhs) < detail::kVectorEqualityTolerance;
}

bool Vector3::op_Inequality(Vector3 lhs, Vector3 rhs)
{
    return SqrMagnitude(lhs - rhs) >= detail::kVectorEqualityTolerance;
}

int32_t Vector3::GetHashCode() const
{
    return detail::CombineHashes(detail::FloatHash(x), detail::FloatHash(y), detail::FloatHash(z));
}

bool Vector3::Equals(System::Object* other) const
{
    Managed::Class* klass = Managed::ClassOf<Vector3>();
    if (!Managed::IsInstanceOf(other, klass))
        return false;
    const Vector3& o = *static_cast<const Vector3*>(Managed::Unbox(other, klass));
    return detail::FloatEquals(x, o.x) && detail::FloatEquals(y, o.y) && detail::FloatEquals(z, o.z);
}

System::String* Vector3::ToString() const
{
    return detail::FormatComponents(detail::MathText::Vector3Pattern, detail::MathText::VectorNumberFormat, &x, 3,
                                    nullptr);
}

System::String* Vector3::ToString(System::String* format) const
{
    const std::string numberFormat = Managed::ToUtf8(format);
    return detail::FormatComponents(detail::MathText::Vector3Pattern, detail::MathText::VectorNumberFormat, &x, 3,
                                    numberFormat.c_str());
}
} // namespace ZozezEngine
