/*
 * Gives tests an independent answer to compare with: float inputs are widened to double, combined
 * with plain formulas, and checked against the float result within a tolerance. Inputs can come
 * from a generator with a fixed seed, so a failure repeats. A counting heap allocator at the end
 * lets a test compare what was allocated with what was freed.
 */
#pragma once
// Shared helpers of the evaluation tests: a double-precision reference for quaternions
// and transforms, and comparisons of float4 records.

#include "Runtime/Motive/MuscleClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace motive::testing
{
struct dquat
{
    double x, y, z, w;
};
struct dvec
{
    double x, y, z;
};

inline dquat D(const float4& q)
{
    return {q.x, q.y, q.z, q.w};
}
// Drops w, which carries no part of a position or scale.
inline dvec DV(const float4& v)
{
    return {v.x, v.y, v.z};
}

// Hamilton product. Used with Rotate, the result turns by b first and then by a.
inline dquat Mul(const dquat& a, const dquat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Equals the inverse only for a unit quaternion.
inline dquat Conj(const dquat& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// The input must not have zero length.
inline dquat Normalized(const dquat& q)
{
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// v rotated by q as q (v, 0) conj(q).
inline dvec Rotate(const dquat& q, const dvec& v)
{
    const dquat r = Mul(Mul(q, {v.x, v.y, v.z, 0.0}), Conj(q));
    return {r.x, r.y, r.z};
}

struct dxform
{
    dvec t;
    dquat q;
    dvec s;
};

inline dxform D(const xform& x)
{
    return {DV(x.t), D(x.q), DV(x.s)};
}

// Puts b into the space of a: scale, then rotate, then translate. Without rotation, a at 1 with
// scale 2 and b at 3 give 1 + 2 * 3 = 7.
inline dxform Mul(const dxform& a, const dxform& b)
{
    const dvec r = Rotate(a.q, {a.s.x * b.t.x, a.s.y * b.t.y, a.s.z * b.t.z});
    return {{a.t.x + r.x, a.t.y + r.y, a.t.z + r.z},
            Normalized(Mul(a.q, b.q)),
            {a.s.x * b.s.x, a.s.y * b.s.y, a.s.z * b.s.z}};
}

// Undoes Mul in reverse order, so the division by scale comes last: (7 - 1) / 2 = 3. It needs a
// unit a.q and no zero in a.s.
inline dxform InvMul(const dxform& a, const dxform& b)
{
    const dvec r = Rotate(Conj(a.q), {b.t.x - a.t.x, b.t.y - a.t.y, b.t.z - a.t.z});
    return {{r.x / a.s.x, r.y / a.s.y, r.z / a.s.z},
            Normalized(Mul(Conj(a.q), b.q)),
            {b.s.x / a.s.x, b.s.y / a.s.y, b.s.z / a.s.z}};
}

// Quaternions compare up to sign.
inline void ExpectQuatNear(const dquat& expected, const float4& actual, double tolerance)
{
    // q and -q are the same rotation, so a negative dot product flips the actual value before the
    // comparison.
    const double dot = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w;
    const double s = dot < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(expected.x, s * actual.x, tolerance);
    EXPECT_NEAR(expected.y, s * actual.y, tolerance);
    EXPECT_NEAR(expected.z, s * actual.z, tolerance);
    EXPECT_NEAR(expected.w, s * actual.w, tolerance);
}

// Leaves w unchecked, unlike the float4 comparisons below.
inline void ExpectVecNear(const dvec& expected, const float4& actual, double tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

inline void ExpectXformNear(const dxform& expected, const xform& actual, double tolerance)
{
    ExpectVecNear(expected.t, actual.t, tolerance);
    ExpectQuatNear(expected.q, actual.q, tolerance);
    ExpectVecNear(expected.s, actual.s, tolerance);
}

inline void ExpectFloat4Eq(const float4& expected, const float4& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
    EXPECT_FLOAT_EQ(expected.w, actual.w);
}

inline void ExpectFloat4Near(const float4& expected, const float4& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// A unit quaternion of a turn of angle radians about the unit axis (x, y, z).
inline float4 AxisAngle(float x, float y, float z, float angle)
{
    // Half the angle, because a quaternion acts twice when it rotates a vector.
    const float s = std::sin(angle * 0.5F);
    return {x * s, y * s, z * s, std::cos(angle * 0.5F)};
}

struct RandomSource
{
    // The fixed seed makes each new source repeat the same sequence. Adding or reordering draws
    // changes the values that follow.
    std::mt19937 engine{1234u};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    float4 Quat()
    {
        // A braced list is evaluated from left to right, so x, y, z and w are drawn in that order.
        dquat q{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        q = Normalized(q);
        return {float(q.x), float(q.y), float(q.z), float(q.w)};
    }
    float4 Vec(float lo, float hi) { return {Uniform(lo, hi), Uniform(lo, hi), Uniform(lo, hi), 0.0F}; }
    xform Xform(bool unitScale)
    {
        xform x;
        x.t = Vec(-3, 3);
        x.q = Quat();
        // Unit scale draws no numbers, so the flag also shifts what later calls get.
        x.s = unitScale ? float4{1, 1, 1, 1} : float4{Uniform(0.5F, 2), Uniform(0.5F, 2), Uniform(0.5F, 2), 1};
        return x;
    }
};
} // namespace motive::testing

#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdlib>
#include <set>

namespace motive::testing
{
// Heap allocations counted, so tests can check that destroyers free everything.
class CountingAllocator : public memory::Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        // The size is rounded up to a multiple of 16, so 20 becomes 32, and the alignment is at
        // least 16.
        void* p = std::aligned_alloc(alignment < 16 ? 16 : alignment, (size + 15) / 16 * 16);
        if (p != nullptr)
        {
            m_Live.insert(p);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignment);
            ++m_Allocations;
        }
        return p;
    }
    void Deallocate(void* pointer) override
    {
        // Erasing returns 0 for a pointer that isn't live, so a second or foreign free fails the
        // test.
        EXPECT_EQ(1u, m_Live.erase(pointer));
        std::free(pointer);
    }
    // Blocks not yet freed; 0 after teardown means nothing leaked. Allocations is a running total
    // that never falls.
    size_t Live() const { return m_Live.size(); }
    size_t Allocations() const { return m_Allocations; }

private:
    std::set<void*> m_Live;
    size_t m_Allocations = 0;
};
} // namespace motive::testing
