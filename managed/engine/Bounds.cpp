/*
 * Implements the box arithmetic on centre and half sizes, and hands point, distance and ray
 * queries to the engine. Changes to the corners go through SetMinMax, which turns a min and max
 * pair back into the stored form. The const queries copy the box first, because the internal calls
 * take it by non-const reference.
 */
#include "managed/engine/Bounds.h"

#include "managed/engine/calls/MathCalls.h"
#include "managed/engine/detail/MathText.h"
#include "managed/engine/detail/MathValues.h"

namespace ZozezEngine
{
void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The extents must be written first, since the centre is derived from them. Min 0 and max 4 on
    // an axis give extent 2 and centre 0 + 2 = 2.
    extents = (max - min) * 0.5F;
    center = min + extents;
}

void Bounds::Encapsulate(Vector3 point)
{
    // Both corners are worked out from the old box before SetMinMax overwrites it. A box from 0 to
    // 2 and a point at 5 give 0 to 5, stored as centre 2.5 and extent 2.5.
    SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
}

void Bounds::Encapsulate(Bounds bounds)
{
    // Taking in two opposite corners is enough to cover the whole other box; the second call works
    // on the box already grown by the first.
    Encapsulate(bounds.center - bounds.extents);
    Encapsulate(bounds.center + bounds.extents);
}

void Bounds::Expand(float amount)
{
    // The amount is added to the full size, so half goes to each side: 2 moves every face out by
    // 1.
    amount *= 0.5F;
    extents = extents + Vector3(amount, amount, amount);
}

bool Bounds::Intersects(Bounds bounds) const
{
    const Vector3 min = get_min();
    const Vector3 max = get_max();
    const Vector3 otherMin = bounds.get_min();
    const Vector3 otherMax = bounds.get_max();
    // The boxes must overlap on all three axes; a gap on one is enough to fail.
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

int32_t Bounds::GetHashCode() const
{
    return detail::CombineHashes(center.GetHashCode(), extents.GetHashCode());
}

bool Bounds::Equals(System::Object* other) const
{
    Managed::Class* klass = Managed::ClassOf<Bounds>();
    if (!Managed::IsInstanceOf(other, klass))
        return false;
    // Unboxing relies on the type check above.
    const Bounds& o = *static_cast<const Bounds*>(Managed::Unbox(other, klass));
    // Reads centre and extents as one run of six floats, so it depends on the two fields lying
    // next to each other in that order; index 4 is extents.y.
    const float* a = &center.x;
    const float* b = &o.center.x;
    for (int i = 0; i < 6; ++i)
        if (!detail::FloatEquals(a[i], b[i]))
            return false;
    return true;
}

namespace
{
System::String* BoundsText(System::String* centerText, System::String* extentsText)
{
    const std::string texts[] = {Managed::ToUtf8(centerText), Managed::ToUtf8(extentsText)};
    return Managed::NewString(
        detail::FillPattern(detail::GetMathText(detail::MathText::BoundsPattern), texts, 2).c_str());
}
} // namespace

System::String* Bounds::ToString() const
{
    return BoundsText(center.ToString(), extents.ToString());
}

System::String* Bounds::ToString(System::String* format) const
{
    return BoundsText(center.ToString(format), extents.ToString(format));
}

bool Bounds::Contains(Vector3 point) const
{
    Bounds copy = *this;
    return INTERNAL_CALL_Internal_Contains(copy, point);
}

bool Bounds::INTERNAL_CALL_Internal_Contains(Bounds& m, Vector3& point)
{
    return Calls::Bounds_INTERNAL_CALL_Internal_Contains(&m, &point);
}

float Bounds::SqrDistance(Vector3 point) const
{
    Bounds copy = *this;
    return INTERNAL_CALL_Internal_SqrDistance(copy, point);
}

float Bounds::INTERNAL_CALL_Internal_SqrDistance(Bounds& m, Vector3& point)
{
    return Calls::Bounds_INTERNAL_CALL_Internal_SqrDistance(&m, &point);
}

bool Bounds::IntersectRay(Ray ray) const
{
    // The internal call needs somewhere to write the distance, which this overload drops.
    float scratch = 0.0F;
    Bounds copy = *this;
    return INTERNAL_CALL_Internal_IntersectRay(ray, copy, scratch);
}

bool Bounds::IntersectRay(Ray ray, float& distance) const
{
    Bounds copy = *this;
    return INTERNAL_CALL_Internal_IntersectRay(ray, copy, distance);
}

bool Bounds::INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance)
{
    return Calls::Bounds_INTERNAL_CALL_Internal_IntersectRay(&ray, &bounds, &distance);
}
} // namespace ZozezEngine
