#include "managed/engine/Plane.h"

#include "managed/engine/Mathf.h"

namespace ZozezEngine
{
Plane::Plane(Vector3 inNormal, Vector3 inPoint) : normal(Vector3::Normalize(inNormal))
{
    distance = -Vector3::Dot(normal, inPoint);
}

bool Plane::Raycast(Ray ray, float& enter) const
{
    const Vector3 d = ray.direction;
    const float a = d.z * normal.z + (normal.y * d.y + normal.x * d.x);
    if (Mathf::Approximately(0.0F, a))
    {
        enter = 0.0F;
        return false;
    }
    const float num = -distance - Vector3::Dot(ray.origin, normal);
    enter = num / a;
    return enter > 0.0F;
}
} // namespace ZozezEngine
