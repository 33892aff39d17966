#pragma once
// Growing a min/max box point by point or box by box, and turning it into a centre and
// extent box. A NaN point leaves the box as it was. Included by .cpp files of the library only.

#include "Runtime/Math/AABB.h"

namespace mesh_bounds
{
inline void Encapsulate(MinMaxAABB& box, const Vector3f& point)
{
    box.min = Min(point, box.min);
    box.max = Max(point, box.max);
}

inline void Encapsulate(MinMaxAABB& box, const AABB& other)
{
    box.min = Min(other.GetMin(), box.min);
    box.max = Max(other.GetMax(), box.max);
}

inline AABB ToAABB(const MinMaxAABB& box)
{
    return AABB((box.min + box.max) * 0.5F, (box.max - box.min) * 0.5F);
}
} // namespace mesh_bounds
