#pragma once
// Axis-aligned boxes in the two forms the engine uses: centre and half-size (`AABB`,
// the layout of the script-side Bounds) and minimum and maximum corners (`MinMaxAABB`).
// Only the layouts and the two raycast-side box tests live here.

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
};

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
