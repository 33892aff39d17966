/*
 * Merges the boxes of many records into one, and tests one record's box against a list of
 * centre-and-extent boxes.
 */
#include "Runtime/Math/AABB.h"

#include <cmath>

MinMaxAABB BoxUnionOfRecords(const BoxRecord* records, size_t count)
{
    MinMaxAABB result;
    for (size_t i = 0; i < count; ++i)
    {
        result.min = Min(result.min, records[i].m_Min);
        result.max = Max(result.max, records[i].m_Max);
    }
    return result;
}

bool BoxIntersectsAny(const BoxRecord& record, const AABB* boxes, size_t count)
{
    const Vector3f center = (record.m_Min + record.m_Max) * 0.5F;
    // Abs keeps the half-size non-negative when corners are swapped: 0 to 4 and 4 to 0 both give
    // 2.
    const Vector3f extent = Abs(record.m_Max - record.m_Min) * 0.5F;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f distance = Abs(center - boxes[i].m_Center);
        const Vector3f reach = extent + boxes[i].m_Extent;
        if (distance.x <= reach.x && distance.y <= reach.y && distance.z <= reach.z)
            return true;
    }
    return false;
}
