#include "managed/engine/Quaternion.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/calls/MathCalls.h"
#include "managed/engine/detail/MathText.h"
#include "managed/engine/detail/MathValues.h"

namespace ZozezEngine
{
float Quaternion::Angle(Quaternion a, Quaternion b)
{
    const float dot = Dot(a, b);
    return Mathf::Acos(Mathf::Min(Mathf::Abs(dot), 1.0F)) * 2.0F * detail::kRad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    const float angle = Angle(from, to);
    if (angle == 0.0F)
        return to;
    const float t = Mathf::Min(1.0F, maxDegreesDelta / angle);
    return UnclampedSlerp(from, to, t);
}

Quaternion Quaternion::Euler(float x, float y, float z)
{
    return Internal_FromEulerRad(Vector3(x * detail::kDeg2Rad, y * detail::kDeg2Rad, z * detail::kDeg2Rad));
}

Quaternion Quaternion::Euler(Vector3 euler)
{
    return Internal_FromEulerRad(euler * detail::kDeg2Rad);
}

Vector3 Quaternion::get_eulerAngles() const
{
    return Internal_ToEulerRad(*this) * detail::kRad2Deg;
}

Quaternion Quaternion::op_Multiply(Quaternion lhs, Quaternion rhs)
{
    return Quaternion((lhs.y * rhs.z + (lhs.w * rhs.x + lhs.x * rhs.w)) - lhs.z * rhs.y,
                      (lhs.z * rhs.x + (lhs.w * rhs.y + lhs.y * rhs.w)) - lhs.x * rhs.z,
                      (lhs.x * rhs.y + (lhs.w * rhs.z + lhs.z * rhs.w)) - lhs.y * rhs.x,
                      ((lhs.w * rhs.w - lhs.x * rhs.x) - lhs.y * rhs.y) - lhs.z * rhs.z);
}

Vector3 Quaternion::op_Multiply(Quaternion q, Vector3 p)
{
    const float x2 = q.x * 2.0F;
    const float y2 = q.y * 2.0F;
    const float z2 = q.z * 2.0F;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;
    return Vector3((xz + wy) * p.z + ((xy - wz) * p.y + (1.0F - (yy + zz)) * p.x),
                   (yz - wx) * p.z + ((xy + wz) * p.x + (1.0F - (xx + zz)) * p.y),
                   ((xz - wy) * p.x + (yz + wx) * p.y) + (1.0F - (xx + yy)) * p.z);
}

bool Quaternion::op_Equality(Quaternion lhs, Quaternion rhs)
{
    return Dot(lhs, rhs) > detail::kQuaternionEqualityDot;
}

bool Quaternion::op_Inequality(Quaternion lhs, Quaternion rhs)
{
    return Dot(lhs, rhs) <= detail::kQuaternionEqualityDot;
}

int32_t Quaternion::GetHashCode() const
{
    return detail::CombineHashes(detail::FloatHash(x), detail::FloatHash(y), detail::FloatHash(z),
                                 detail::FloatHash(w));
}

bool Quaternion::Equals(System::Object* other) const
{
    Managed::Class* klass = Managed::ClassOf<Quaternion>();
    if (!Managed::IsInstanceOf(other, klass))
        return false;
    const Quaternion& o = *static_cast<const Quaternion*>(Managed::Unbox(other, klass));
    return detail::FloatEquals(x, o.x) && detail::FloatEquals(y, o.y) && detail::FloatEquals(z, o.z) &&
           detail::FloatEquals(w, o.w);
}

System::String* Quaternion::ToString() const
{
    return detail::FormatComponents(detail::MathText::Vector4Pattern, detail::MathText::VectorNumberFormat, &x, 4,
                                    nullptr);
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    return INTERNAL_CALL_AngleAxis(angle, axis);
}

Quaternion Quaternion::INTERNAL_CALL_AngleAxis(float angle, Vector3& axis)
{
    return Calls::Quaternion_INTERNAL_CALL_AngleAxis(angle, &axis);
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection)
{
    return INTERNAL_CALL_FromToRotation(fromDirection, toDirection);
}

Quaternion Quaternion::INTERNAL_CALL_FromToRotation(Vector3& fromDirection, Vector3& toDirection)
{
    return Calls::Quaternion_INTERNAL_CALL_FromToRotation(&fromDirection, &toDirection);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards)
{
    return INTERNAL_CALL_LookRotation(forward, upwards);
}

Quaternion Quaternion::INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards)
{
    return Calls::Quaternion_INTERNAL_CALL_LookRotation(&forward, &upwards);
}

Quaternion Quaternion::UnclampedSlerp(Quaternion from, Quaternion to, float t)
{
    return INTERNAL_CALL_UnclampedSlerp(from, to, t);
}

Quaternion Quaternion::INTERNAL_CALL_UnclampedSlerp(Quaternion& from, Quaternion& to, float t)
{
    return Calls::Quaternion_INTERNAL_CALL_UnclampedSlerp(&from, &to, t);
}

Quaternion Quaternion::Inverse(Quaternion rotation)
{
    return INTERNAL_CALL_Inverse(rotation);
}

Quaternion Quaternion::INTERNAL_CALL_Inverse(Quaternion& rotation)
{
    return Calls::Quaternion_INTERNAL_CALL_Inverse(&rotation);
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    return INTERNAL_CALL_Internal_ToEulerRad(rotation);
}

Vector3 Quaternion::INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation)
{
    return Calls::Quaternion_INTERNAL_CALL_Internal_ToEulerRad(&rotation);
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    return INTERNAL_CALL_Internal_FromEulerRad(euler);
}

Quaternion Quaternion::INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler)
{
    return Calls::Quaternion_INTERNAL_CALL_Internal_FromEulerRad(&euler);
}
} // namespace ZozezEngine
