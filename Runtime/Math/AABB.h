#pragma once
// Axis-aligned boxes in the two forms the engine uses: centre and half-size (`AABB`,
// the layout of the script-side Bounds) and minimum and maximum corners (`MinMaxAABB`).
// The layouts, their corners, containment, distance and growth, and the two raycast-side box tests
// live here; the geometric tests are in Runtime/Rendering/Intersection.h.

#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <limits>

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // Corner k takes minus or plus the extent by bit 0 (x), bit 1 (y) and bit 2 (z) of k.
    void GetCorners(Vector3f out[8]) const
    {
        for (int k = 0; k < 8; ++k)
            out[k] = Vector3f(m_Center.x + ((k & 1) ? m_Extent.x : -m_Extent.x),
                              m_Center.y + ((k & 2) ? m_Extent.y : -m_Extent.y),
                              m_Center.z + ((k & 4) ? m_Extent.z : -m_Extent.z));
    }
    // Faces included.
    bool IsInside(const Vector3f& point) const
    {
        const Vector3f lo = GetMin();
        const Vector3f hi = GetMax();
        return point.x >= lo.x && point.y >= lo.y && point.z >= lo.z && point.x <= hi.x && point.y <= hi.y &&
               point.z <= hi.z;
    }
    // IsInside under the name the script bounds use.
    bool Contains(const Vector3f& point) const { return IsInside(point); }
    // The squared distance from the point to the box, summed over the axes on which it lies
    // outside; 0 inside and on the faces.
    float SqrDistance(const Vector3f& point) const
    {
        float sum = 0.0F;
        for (int i = 0; i < 3; ++i)
        {
            const float offset = point[i] - m_Center[i];
            const float outside = offset < -m_Extent[i] ? offset + m_Extent[i]
                                  : offset > m_Extent[i] ? offset - m_Extent[i]
                                                         : 0.0F;
            sum += outside * outside;
        }
        return sum;
    }
    // Grows the box to hold the point.
    void Encapsulate(const Vector3f& point)
    {
        const Vector3f lo = Min(GetMin(), point);
        const Vector3f hi = Max(GetMax(), point);
        m_Center = (lo + hi) * 0.5F;
        m_Extent = (hi - lo) * 0.5F;
    }

    // Centre and extent zero.
    static const AABB zero;
};

inline const AABB AABB::zero = AABB();

struct MinMaxAABB
{
    Vector3f min;
    Vector3f max;

    // The empty box: min at +infinity, max at -infinity.
    constexpr MinMaxAABB()
        : min(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::infinity()),
          max(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
              -std::numeric_limits<float>::infinity())
    {
    }
    constexpr MinMaxAABB(const Vector3f& inMin, const Vector3f& inMax) : min(inMin), max(inMax) {}

    // The frustum corner order: (min.x, min.y, min.z), (max.x, min.y, min.z), (max.x, max.y,
    // min.z), (min.x, max.y, min.z), then the same four at max.z.
    void GetCorners(Vector3f out[8]) const
    {
        out[0] = Vector3f(min.x, min.y, min.z);
        out[1] = Vector3f(max.x, min.y, min.z);
        out[2] = Vector3f(max.x, max.y, min.z);
        out[3] = Vector3f(min.x, max.y, min.z);
        out[4] = Vector3f(min.x, min.y, max.z);
        out[5] = Vector3f(max.x, min.y, max.z);
        out[6] = Vector3f(max.x, max.y, max.z);
        out[7] = Vector3f(min.x, max.y, max.z);
    }
};

// A raycast-side record: one 32-bit value, then its box corners (28 bytes).
struct BoxRecord
{
    int32_t m_Value;
    Vector3f m_Min;
    Vector3f m_Max;
};

// Component-wise union of the records' boxes; the empty (inverted infinite) box for none.
MinMaxAABB BoxUnionOfRecords(const BoxRecord* records, size_t count);
// True at the first box that overlaps the record's box on every axis (touching counts).
bool BoxIntersectsAny(const BoxRecord& record, const AABB* boxes, size_t count);

static_assert(sizeof(AABB) == 24, "AABB is centre then extent");
static_assert(sizeof(MinMaxAABB) == 24, "MinMaxAABB is min then max");
static_assert(sizeof(BoxRecord) == 28, "box records are 28 bytes");
