/*
 * Keeps the living wind zones in a doubly linked list and turns them into a wind vector for a box.
 * Constructors and destructors maintain the list, and the free functions walk it from a given
 * head, adding up what each zone returns. The list is shared and unlocked, so zones must not come
 * or go during a walk.
 */
#include "Runtime/Rendering/WindZone.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"

#include <cmath>

namespace
{
WindZone* s_First = nullptr;
WindZone* s_Last = nullptr;
} // namespace

WindZone::WindZone()
{
    m_Previous = s_Last;
    if (s_Last)
        s_Last->m_Next = this;
    else
        s_First = this;
    s_Last = this;
}

WindZone::~WindZone()
{
    // A missing neighbour means this zone was an end of the list, so the head or tail moves
    // instead; removing the sole zone clears both.
    if (m_Previous)
        m_Previous->m_Next = m_Next;
    else
        s_First = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    else
        s_Last = m_Previous;
}

WindZone* WindZone::GetFirst()
{
    return s_First;
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    // Position shifts the phase by 0.1 radian per unit of x and z, so boxes 10 units apart along x
    // are one radian apart.
    const float angle = time * 3.14159265F * m_PulseFrequency + 0.1F * bounds.m_Center.x + 0.1F * bounds.m_Center.z;
    // The cosines sum to at most 3, so the default magnitude 0.5 keeps this between about 0.5 and
    // 1.5; above about 1 it can turn negative and reverse the wind.
    const float pulse =
        m_PulseMagnitude * (std::cos(angle) + std::cos(0.375F * angle) + std::cos(0.05F * angle)) * 0.333F + 1.0F;
    const Vector3f position = m_Transform ? m_Transform->GetPosition() : Vector3f::zero;
    if (m_Mode == kDirectional)
    {
        const Vector3f forward = m_Transform ? m_Transform->TransformDirection(Vector3f::zAxis) : Vector3f::zAxis;
        const Vector3f d = NormalizeSafe(forward) * m_Strength;
        return Vector4f(d.x * pulse, d.y * pulse, d.z * pulse, m_Turbulence * pulse);
    }
    // Quadratic falloff: radius 20 at distance 10 gives 1 - 100/400 = 0.75.
    const float a = 1.0F - CalculateSqrDistance(position, bounds) / (m_Radius * m_Radius);
    // The negated test also catches the NaN from a zero radius at zero distance.
    if (!(a > 0.0F))
        return Vector4f();
    const Vector3f target(bounds.m_Center.x, bounds.m_Center.y + bounds.m_Extent.y * 0.5F, bounds.m_Center.z);
    const Vector3f d = NormalizeSafe(target - position) * m_Strength;
    const float k = pulse * a;
    return Vector4f(d.x * k, d.y * k, d.z * k, m_Turbulence * k);
}

WindZoneList GetWindZones()
{
    return WindZoneList{s_First};
}

namespace
{
Vector4f SumWindForce(const WindZone* first, const AABB& bounds, float time)
{
    Vector4f sum;
    for (const WindZone* zone = first; zone; zone = zone->GetNext())
    {
        const Vector4f f = zone->ComputeWindForce(bounds, time);
        sum.x += f.x;
        sum.y += f.y;
        sum.z += f.z;
        sum.w += f.w;
    }
    return sum;
}
} // namespace

Vector4f ComputeWindForce(const AABB& bounds, float time)
{
    return SumWindForce(WindZone::GetFirst(), bounds, time);
}

Vector4f ComputeWindForce(const WindZoneList& list, const AABB& bounds)
{
    return SumWindForce(list.first, bounds, GetShaderTime());
}

Vector4f WindAtBounds(const AABB& bounds)
{
    return ComputeWindForce(GetWindZones(), bounds);
}
