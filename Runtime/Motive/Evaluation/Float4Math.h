#pragma once
// Four-lane arithmetic of the animation runtime: float4, quaternions (x, y, z, w; Hamilton
// products with the right operand applied first) and xform. Normalisation multiplies by a
// reciprocal square-root estimate refined by two Newton steps; division goes through a
// reciprocal estimate refined by two Newton steps, clamped to +-3.4028235e38. Pure
// functions, safe on any thread.

#include "Runtime/Motive/MuscleClip.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>

namespace motive::math
{
using vec4 = float __attribute__((vector_size(16)));

inline constexpr float kFloatMax = 3.4028235e38F;

inline vec4 Load(const float4& f)
{
    vec4 v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

inline float4 Store(vec4 v)
{
    float4 f;
    std::memcpy(static_cast<void*>(&f), &v, sizeof v);
    return f;
}

inline vec4 Splat(float s)
{
    return vec4{s, s, s, s};
}

inline float Dot4(vec4 a, vec4 b)
{
    const vec4 p = a * b;
    return (p[0] + p[1]) + (p[2] + p[3]);
}

inline float Dot3(vec4 a, vec4 b)
{
    const vec4 p = a * b;
    return (p[0] + p[1]) + p[2];
}

// Cross product of the x, y, z lanes; w lane 0.
inline vec4 Cross3(vec4 a, vec4 b)
{
    const vec4 a1 = __builtin_shufflevector(a, a, 1, 2, 0, 3);
    const vec4 b1 = __builtin_shufflevector(b, b, 1, 2, 0, 3);
    const vec4 c = a * b1 - a1 * b;
    vec4 r = __builtin_shufflevector(c, c, 1, 2, 0, 3);
    r[3] = 0.0F;
    return r;
}

inline vec4 RsqrtEstimate(vec4 x)
{
    return vec4(_mm_rsqrt_ps(__m128(x)));
}

// 1/sqrt(x) per lane: estimate and two Newton steps.
inline vec4 Rsqrt(vec4 x)
{
    vec4 y = RsqrtEstimate(x);
    const vec4 half = Splat(0.5F), threeHalves = Splat(1.5F);
    y = y * (threeHalves - half * x * y * y);
    y = y * (threeHalves - half * x * y * y);
    return y;
}

inline vec4 ClampFloatMax(vec4 v)
{
    return vec4(_mm_max_ps(_mm_min_ps(__m128(v), __m128(Splat(kFloatMax))), __m128(Splat(-kFloatMax))));
}

// 1/x per lane: estimate and two Newton steps, clamped to the finite range.
inline vec4 Rcp(vec4 x)
{
    vec4 y = ClampFloatMax(vec4(_mm_rcp_ps(__m128(x))));
    const vec4 two = Splat(2.0F);
    y = ClampFloatMax(y * (two - x * y));
    y = ClampFloatMax(y * (two - x * y));
    return y;
}

inline float Rcp(float x)
{
    return Rcp(Splat(x))[0];
}
inline float Rsqrt(float x)
{
    return Rsqrt(Splat(x))[0];
}

// q / |q| over the four lanes.
inline vec4 Normalize4(vec4 q)
{
    return q * Rsqrt(Splat(Dot4(q, q)));
}

inline vec4 QuatConj(vec4 q)
{
    return q * vec4{-1.0F, -1.0F, -1.0F, 1.0F};
}

// a (x) b: b applied first.
inline vec4 QuatMul(vec4 a, vec4 b)
{
    const float ax = a[0], ay = a[1], az = a[2], aw = a[3];
    const float bx = b[0], by = b[1], bz = b[2], bw = b[3];
    return vec4{aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz};
}

// v rotated by the unit quaternion q; the w lane of v is kept.
inline vec4 QuatRotate(vec4 q, vec4 v)
{
    const vec4 t = Cross3(q, v) * Splat(2.0F);
    vec4 r = v + t * Splat(q[3]) + Cross3(q, t);
    r[3] = v[3];
    return r;
}

// The shortest-arc rotation that turns a onto b (not normalised when a or b is zero).
inline vec4 QuatFromTo(vec4 a, vec4 b)
{
    const float lengths = Dot3(a, a) * Dot3(b, b);
    vec4 q = Cross3(a, b);
    q[3] = Dot3(a, b) + (lengths > 0.0F ? std::sqrt(lengths) : 0.0F);
    return Normalize4(q);
}

// The turn of q about the vertical axis: q composed after the arc that brings q's up back up.
inline vec4 QuatYaw(vec4 q)
{
    const vec4 up{0.0F, 1.0F, 0.0F, 0.0F};
    const vec4 a = QuatRotate(q, up);
    return Normalize4(QuatMul(QuatFromTo(a, up), q));
}

// b, negated when its dot product with a is negative (b joins a's hemisphere).
inline vec4 QuatSameHemisphere(vec4 a, vec4 b)
{
    return Dot4(a, b) < 0.0F ? -b : b;
}

// The same with the dot product's sign bit: -0.0 counts as negative.
inline vec4 QuatSignedHemisphere(vec4 a, vec4 b)
{
    return std::signbit(Dot4(a, b)) ? -b : b;
}

struct vxform
{
    vec4 t, q, s;
};

inline vxform Load(const xform& x)
{
    return {Load(x.t), Load(x.q), Load(x.s)};
}

inline xform Store(const vxform& x)
{
    xform r;
    r.t = Store(x.t);
    r.q = Store(x.q);
    r.s = Store(x.s);
    return r;
}

inline vxform XformIdentity()
{
    return {Splat(0.0F), vec4{0, 0, 0, 1}, Splat(1.0F)};
}

// a x b: b expressed in a's frame.
inline vxform XformMul(const vxform& a, const vxform& b)
{
    return {a.t + QuatRotate(a.q, a.s * b.t), Normalize4(QuatMul(a.q, b.q)), a.s * b.s};
}

// a^-1 x b: b expressed relative to a.
inline vxform XformInvMul(const vxform& a, const vxform& b)
{
    const vec4 rcpS = Rcp(a.s);
    return {QuatRotate(QuatConj(a.q), b.t - a.t) * rcpS, Normalize4(QuatMul(QuatConj(a.q), b.q)), b.s * rcpS};
}

// a^-1: rotation conj(q), scale 1/s, translation 1/s * (conj(q) applied to -t).
inline vxform XformInverse(const vxform& a)
{
    const vec4 q = QuatConj(a.q);
    const vec4 s = Rcp(a.s);
    return {s * QuatRotate(q, -a.t), q, s};
}

// Translation x w, rotation vector part x w.z then normalised, scale 1.
inline vxform WeightXform(const vxform& x, vec4 w)
{
    vec4 r = x.q * vec4{w[2], w[2], w[2], 1.0F};
    return {x.t * w, Normalize4(r), Splat(1.0F)};
}

// a toward b by w per lane; b's rotation taken on a's hemisphere.
inline vxform BlendXform(const vxform& a, const vxform& b, vec4 w)
{
    const vec4 bq = QuatSignedHemisphere(a.q, b.q);
    return {a.t + w * (b.t - a.t), Normalize4(a.q + w * (bq - a.q)), a.s + w * (b.s - a.s)};
}

// The rotation normalise(0, tan(h), 0, 1) of an orientation offset in degrees, its half
// angle truncated as stored clips expect and kept just inside +-pi/2.
inline vec4 OrientationOffsetQuat(float degrees)
{
    const float a = degrees * 0.017453292F;
    const float sign = a > 0.0F ? 1.0F : (a < 0.0F ? -1.0F : 0.0F);
    const float shifted = std::fabs(a) * 0.5F + 1.5707964F;
    float h = sign * (shifted - 1.5707964F);
    h = h < -1.5707954F ? -1.5707954F : (h > 1.5707954F ? 1.5707954F : h);
    return Normalize4(vec4{0.0F, std::tan(h), 0.0F, 1.0F});
}
} // namespace motive::math

namespace motive
{
// The per-lane primitives of the value-array blends.
inline void ZeroFloat4(float4& out)
{
    out = math::Store(math::Splat(0.0F));
}
// out = c x b + a.
inline void MultiplyAddFloat4(float4& out, const float4& a, const float4& b, const float4& c)
{
    out = math::Store(math::Load(c) * math::Load(b) + math::Load(a));
}
inline void SubtractFloat4(float4& out, const float4& a, const float4& b)
{
    out = math::Store(math::Load(a) - math::Load(b));
}
// out = (b - c) x d + a.
inline void AddScaledDifferenceFloat4(float4& out, const float4& a, const float4& b, const float4& c, const float4& d)
{
    out = math::Store((math::Load(b) - math::Load(c)) * math::Load(d) + math::Load(a));
}
// out = a + (b - a) x t.
inline void LerpFloat4(float4& out, const float4& a, const float4& b, const float4& t)
{
    out = math::Store(math::Load(a) + (math::Load(b) - math::Load(a)) * math::Load(t));
}
} // namespace motive
