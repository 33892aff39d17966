/*
 * Evaluates and edits keyframed curves by turning the segment between two neighbouring keys into
 * cubic coefficients and keeping the last one used. Evaluate and EvaluateClamp try their own cache
 * first; on a miss they locate the segment with FindIndexForSampling, fill the cache through
 * CalculateCacheData or CurveSetConstantCache, and read the answer back from it. Time outside the
 * keys is held, repeated or mirrored according to the two infinity modes, and the mirrored case
 * goes through EvaluateWithoutCache and WrapTime. The caches hold copies of key data, so the
 * methods that change keys or modes reset both through Init. The searches are binary, so keys must
 * stay sorted by time.
 */
#include "Runtime/Math/AnimationCurve.h"

#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kCurveInfinity = std::numeric_limits<float>::infinity();
// Floor of a cached segment's length, so a zero-length segment never divides by zero.
constexpr float kCurveMinSegmentLength = 0.0001F;
// Start of the constant region cached before the first key, relative to the query.
constexpr float kCurveClampLeadIn = 1000.0F;

// Number of floats the per-component loops visit. A new value type needs its own specialization,
// since the default of 1 would handle component 0 only.
template <class T>
constexpr int kCurveComponents = 1;
template <>
constexpr int kCurveComponents<Vector3f> = 3;
template <>
constexpr int kCurveComponents<Quaternionf> = 4;

// Quaternion components only make sense together, so a step on any one holds all four.
template <class T>
constexpr bool kCurveStepsWholeValue = false;
template <>
constexpr bool kCurveStepsWholeValue<Quaternionf> = true;

// These overloads let one loop serve all three value types. For a float the index is ignored,
// which fits its component count of 1.
inline float& CurveComponent(float& v, int) { return v; }
inline float CurveComponent(const float& v, int) { return v; }
inline float& CurveComponent(Vector3f& v, int i) { return v[i]; }
inline float CurveComponent(const Vector3f& v, int i) { return v[i]; }
inline float& CurveComponent(Quaternionf& v, int i) { return v[i]; }
inline float CurveComponent(const Quaternionf& v, int i) { return v[i]; }

// A segment is stepped in a component when either slope facing into it is +infinity: the left
// key's outgoing one or the right key's incoming one. One marked side is enough.
template <class T>
inline bool CurveComponentStepped(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int i)
{
    return CurveComponent(lhs.outSlope, i) == kCurveInfinity || CurveComponent(rhs.inSlope, i) == kCurveInfinity;
}

template <class T>
inline bool CurveAnyComponentStepped(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        if (CurveComponentStepped(lhs, rhs, i))
            return true;
    }
    return false;
}

// Horner form of the cubic in time since the segment's start. With coefficients -1, 3, 0, 0 and t
// = 1 it gives ((-1 + 3) * 1 + 0) * 1 + 0 = 2.
template <class Cache>
inline auto CurveEvaluateCache(const Cache& cache, float x)
{
    const float t = x - cache.time;
    return cache.coeff[3] + (cache.coeff[2] + (cache.coeff[1] + cache.coeff[0] * t) * t) * t;
}

// Makes the cache answer with one value over [time, timeEnd). The index is left alone, so it still
// serves as the search hint for the next miss.
template <class Cache, class T>
inline void CurveSetConstantCache(Cache& cache, float time, float timeEnd, const T& value)
{
    cache.time = time;
    cache.timeEnd = timeEnd;
    // With these three at zero the cubic reduces to coeff[3] for any finite t. An infinite t would
    // give 0 * infinity, which is NaN, so the start time has to be finite while the end time may
    // be infinite.
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T{};
    cache.coeff[3] = value;
}

// Internal infinity mode for a script wrap-mode value, and back.
inline int32_t CurveInternalFromScriptWrapMode(int scriptWrapMode)
{
    if (scriptWrapMode == kScriptWrapModeLoop)
        return kInternalWrapModeRepeat;
    if (scriptWrapMode == kScriptWrapModePingPong)
        return kInternalWrapModePingPong;
    // Other script values collapse to clamp, so the original number is not kept: setting 0 reads
    // back as 8.
    return kInternalWrapModeClamp;
}

inline int CurveScriptFromInternalWrapMode(int32_t internalMode)
{
    if (internalMode == kInternalWrapModeRepeat)
        return kScriptWrapModeLoop;
    if (internalMode == kInternalWrapModePingPong)
        return kScriptWrapModePingPong;
    return kScriptWrapModeClamp;
}
} // namespace

// The bounds are inverted so that the hit test, time <= x and x < timeEnd, fails for every x,
// infinities and NaN included. Both bounds are needed: x = +infinity passes the first half and is
// stopped by the second.
template <class T>
void AnimationCurveTpl<T>::Cache::Invalidate()
{
    index = 0;
    time = kCurveInfinity;
    timeEnd = -kCurveInfinity;
    for (T& c : coeff)
        c = T{};
}

// The caches need no reset here because Cache's own constructor invalidates them.
template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Curve(kMemDynamicArray), m_PreInfinity(kInternalWrapModeClamp), m_PostInfinity(kInternalWrapModeClamp)
{
}

template <class T>
void AnimationCurveTpl<T>::Init()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

// Picks lhs as the last key at or before x and rhs as the one after it, so a time exactly on a key
// belongs to the segment that starts there. The cached index is tried first because successive
// queries tend to be close together. Needs at least one key: with none, rhs would come out as -1.
template <class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float x, int& lhs, int& rhs) const
{
    const int count = int(m_Curve.Size());
    int i = cache.index;
    // The hint can point past the end after keys were removed, so it is checked before it is used
    // to index.
    if (i >= 0 && i < count)
    {
        // Forward walk over at most three segments. Reaching step k means key i + k is not later
        // than x, so the first later key closes the segment. With keys at 0, 1, 2, 3, hint 0 and x
        // = 1.5, step 1 finds key 2 and gives 1..2.
        if (x > m_Curve[size_t(i)].time)
        {
            for (int k = 0; k < 3; ++k)
            {
                const int next = i + k + 1;
                if (next < count && m_Curve[size_t(next)].time > x)
                {
                    lhs = i + k;
                    rhs = std::min(next, count - 1);
                    return;
                }
            }
        }
        else
        {
            // Backward walk over at most three keys, starting with the hinted one, which matches
            // only when x is exactly its time.
            for (int k = 0; k < 3 && i >= 0; ++k, --i)
            {
                if (m_Curve[size_t(i)].time <= x)
                {
                    lhs = i;
                    rhs = std::min(i + 1, count - 1);
                    return;
                }
            }
        }
    }

    // The hint was no help: find the first key later than x. At the last key's time there is none,
    // so lhs and rhs both become count - 1.
    const KeyframeType* upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), x,
                                                 [](float t, const KeyframeType& key) { return t < key.time; });
    const int upperIndex = int(upper - m_Curve.begin());
    // Rounding in the wrapped time may land a hair before the first key.
    lhs = std::max(upperIndex - 1, 0);
    rhs = std::min(upperIndex, count - 1);
}

// Converts two keys from Hermite form to power form. Keys (0, 0) and (2, 4) with zero slopes have
// dx = 2 and dy = 4, giving coefficients -8 / 8 = -1, 12 / 4 = 3, 0 and 0; at t = 2 the cubic is
// -8 + 12 = 4, the right key's value.
template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const KeyframeType& left = m_Curve[size_t(lhs)];
    const KeyframeType& right = m_Curve[size_t(rhs)];
    cache.index = lhs;
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;

    // Only the divisor gets the floor. The cached bounds keep the real key times, so a zero-length
    // segment has time == timeEnd and never produces a cache hit; the query that built it reads t
    // = 0 or close to it.
    const float dx = std::max(right.time - left.time, kCurveMinSegmentLength);
    const T dy = right.value - left.value;
    const T m1 = left.outSlope;
    const T m2 = right.inSlope;
    const float dx2 = dx * dx;
    const float dx3 = dx2 * dx;
    cache.coeff[0] = (m1 * dx + m2 * dx - dy * 2.0F) / dx3;
    cache.coeff[1] = (dy * 3.0F - m1 * 2.0F * dx - m2 * dx) / dx2;
    cache.coeff[2] = m1;
    cache.coeff[3] = left.value;
    // Must come after the coefficients are written: an infinite slope has just made some of them
    // infinite or NaN, and this step overwrites them.
    ApplyStepToCache(cache, left, right);
}

template <class T>
void AnimationCurveTpl<T>::ApplyStepToCache(Cache& cache, const KeyframeType& lhs, const KeyframeType& rhs)
{
    if constexpr (kCurveStepsWholeValue<T>)
    {
        if (CurveAnyComponentStepped(lhs, rhs))
            CurveSetConstantCache(cache, cache.time, cache.timeEnd, lhs.value);
    }
    else
    {
        // Components are independent here, so a vector can hold x while y and z keep following
        // their cubics.
        for (int i = 0; i < kCurveComponents<T>; ++i)
        {
            if (!CurveComponentStepped(lhs, rhs, i))
                continue;
            CurveComponent(cache.coeff[0], i) = 0.0F;
            CurveComponent(cache.coeff[1], i) = 0.0F;
            CurveComponent(cache.coeff[2], i) = 0.0F;
            CurveComponent(cache.coeff[3], i) = CurveComponent(lhs.value, i);
        }
    }
}

// The same step rule as ApplyStepToCache, for a value that has already been computed. Components
// that are not stepped keep what the caller passed in.
template <class T>
void AnimationCurveTpl<T>::SetStepValue(const KeyframeType& lhs, const KeyframeType& rhs, T& value)
{
    if constexpr (kCurveStepsWholeValue<T>)
    {
        if (CurveAnyComponentStepped(lhs, rhs))
            value = lhs.value;
    }
    else
    {
        for (int i = 0; i < kCurveComponents<T>; ++i)
        {
            if (CurveComponentStepped(lhs, rhs, i))
                CurveComponent(value, i) = CurveComponent(lhs.value, i);
        }
    }
}

// Works per component for every value type, so for a quaternion only the components that are
// marked themselves become infinite.
template <class T>
void AnimationCurveTpl<T>::SetStepSlope(const KeyframeType& lhs, const KeyframeType& rhs, T& slope)
{
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        if (CurveComponentStepped(lhs, rhs, i))
            CurveComponent(slope, i) = kCurveInfinity;
    }
}

template <class T>
float AnimationCurveTpl<T>::Evaluate(float x) const
    requires std::is_same_v<T, float>
{
    // A hit looks at neither the keys nor the modes, which is why a change to either must be
    // followed by Init.
    if (m_Cache.time <= x && x < m_Cache.timeEnd)
        return CurveEvaluateCache(m_Cache, x);

    const size_t count = m_Curve.Size();
    if (count < 2)
        return count == 1 ? m_Curve[0].value : 0.0F;

    const float begin = m_Curve[0].time;
    const float end = m_Curve[count - 1].time;
    bool repeat = false;
    // The last key's time counts as past the end, so under repeat x == end already yields the
    // start of the next period.
    if (x >= end)
    {
        if (m_PostInfinity == kInternalWrapModeRepeat)
            repeat = true;
        else if (m_PostInfinity == kInternalWrapModeClamp)
            CurveSetConstantCache(m_Cache, end, kCurveInfinity, m_Curve[count - 1].value);
        else
            return EvaluateWithoutCache(x);
    }
    else if (x < begin)
    {
        // The constant region before the keys starts a finite distance ahead of the query, because
        // evaluation subtracts the start time. With the first key at 0 and x = -5 it covers
        // [-1005, 0); an earlier query misses and builds a new region.
        if (m_PreInfinity == kInternalWrapModeRepeat)
            repeat = true;
        else if (m_PreInfinity == kInternalWrapModeClamp)
            CurveSetConstantCache(m_Cache, x - kCurveClampLeadIn, begin, m_Curve[0].value);
        else
            return EvaluateWithoutCache(x);
    }
    else
    {
        int lhs;
        int rhs;
        FindIndexForSampling(m_Cache, x, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, 0.0F);
    }

    if (repeat)
    {
        // Cache the segment on the caller's unwrapped axis, one whole number of periods away.
        const float range = end - begin;
        // Keys that all share one time leave no period to divide by, so the query falls on that
        // time.
        float wrapped = begin;
        if (range > 0.0F)
        {
            // Rounding down, not towards zero, keeps times before the first key inside the range.
            // With keys from 1 to 5, x = 10 gives 2 periods and wrapped = 2, while x = -1 gives -1
            // periods and wrapped = 3.
            const float periods = std::floor((x - begin) / range);
            wrapped = begin + ((x - begin) - range * periods);
        }
        int lhs;
        int rhs;
        FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
        // The offset moves the segment to where the caller asked. In the example with x = 10 it is
        // 8, so a segment from 1 to 3 is cached as [9, 11) and nearby queries hit without wrapping
        // again.
        CalculateCacheData(m_Cache, lhs, rhs, x - wrapped);
    }
    return CurveEvaluateCache(m_Cache, x);
}

// Keeps a cache apart from Evaluate's because the two can disagree outside the keys: here the ends
// are held, there the modes decide.
template <class T>
T AnimationCurveTpl<T>::EvaluateClamp(float x) const
{
    if (m_ClampCache.time <= x && x < m_ClampCache.timeEnd)
        return CurveEvaluateCache(m_ClampCache, x);

    ZZ_FAIL_COND_V(m_Curve.Empty(), T{}, "EvaluateClamp needs a curve with at least one key");
    const KeyframeType& first = m_Curve.Front();
    const KeyframeType& last = m_Curve.Back();
    // Exactly at the last key the query takes the sampling branch instead, where lhs and rhs are
    // both the last key and t = 0 returns its value. A curve with a single key works the same way.
    if (x > last.time)
    {
        CurveSetConstantCache(m_ClampCache, last.time, kCurveInfinity, last.value);
    }
    else if (x < first.time)
    {
        CurveSetConstantCache(m_ClampCache, x - kCurveClampLeadIn, first.time, first.value);
    }
    else
    {
        int lhs;
        int rhs;
        FindIndexForSampling(m_ClampCache, x, lhs, rhs);
        CalculateCacheData(m_ClampCache, lhs, rhs, 0.0F);
    }
    return CurveEvaluateCache(m_ClampCache, x);
}

// Reads m_Cache only for its index hint and never writes it. Mirrored time needs this path, since
// a cached segment can be shifted along the axis but not run backwards.
template <class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float x) const
    requires std::is_same_v<T, float>
{
    const size_t count = m_Curve.Size();
    if (count < 2)
        return count == 1 ? m_Curve[0].value : 0.0F;

    const float t = WrapTime(x);
    int lhs;
    int rhs;
    FindIndexForSampling(m_Cache, t, lhs, rhs);
    const KeyframeType& left = m_Curve[size_t(lhs)];
    const KeyframeType& right = m_Curve[size_t(rhs)];
    // Tested before the blend because an infinite slope times a zero weight would be NaN.
    if (CurveAnyComponentStepped(left, right))
        return left.value;

    const float dx = right.time - left.time;
    float u = 0.0F;
    float m0 = 0.0F;
    float m1 = 0.0F;
    // Two keys at the same time leave u at 0, where h00 is 1 and the other weights are 0, so the
    // left value comes out without a division.
    if (dx != 0.0F)
    {
        u = (t - left.time) / dx;
        // Slopes are per unit of time but u runs from 0 to 1 over the segment, so they are scaled
        // by its length.
        m0 = left.outSlope * dx;
        m1 = right.inSlope * dx;
    }
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Hermite weights for the two values and two slopes. At u = 0.5 they are 0.5 and 0.5 for the
    // values, 0.125 and -0.125 for the slopes.
    const float h00 = 2.0F * u3 - 3.0F * u2 + 1.0F;
    const float h10 = u3 - 2.0F * u2 + u;
    const float h01 = -2.0F * u3 + 3.0F * u2;
    const float h11 = u3 - u2;
    return h00 * left.value + h10 * m0 + h01 * right.value + h11 * m1;
}

// Both end times count as inside here and are returned unchanged. A mode other than clamp or
// ping-pong is wrapped as repeat.
template <class T>
float AnimationCurveTpl<T>::WrapTime(float x) const
    requires std::is_same_v<T, float>
{
    if (m_Curve.Empty())
        return x;
    const float begin = m_Curve.Front().time;
    const float end = m_Curve.Back().time;
    if (x >= begin && x <= end)
        return x;
    const int32_t mode = x < begin ? m_PreInfinity : m_PostInfinity;
    if (mode == kInternalWrapModeClamp)
        return x < begin ? begin : end;

    const float range = end - begin;
    if (!(range > 0.0F))
        return begin;
    const float s = x - begin;
    if (mode == kInternalWrapModePingPong)
    {
        // A full cycle is two ranges long, and v is the signed distance from its turning point.
        // With keys from 1 to 5 and x = 7: s = 6, n = 0, v = 2, and the result is 1 + (4 - 2) = 3,
        // as far before the end as x is after it.
        const float n = std::floor(s / (range * 2.0F));
        const float v = s - range * 2.0F * n - range;
        return begin + (range - std::fabs(v));
    }
    return begin + (s - range * std::floor(s / range));
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The inverted pair is neutral when ranges are merged by minimum and maximum, so an empty
    // curve adds nothing.
    if (m_Curve.Empty())
        return {kCurveInfinity, -kCurveInfinity};
    return {m_Curve.Front().time, m_Curve.Back().time};
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    Init();
    const KeyframeType* lower = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                                 [](const KeyframeType& k, float t) { return k.time < t; });
    // The lower bound is the first key not earlier than the new one, so an equal time can only
    // show up here. Otherwise it is the position that keeps the array sorted.
    if (lower != m_Curve.end() && lower->time == key.time)
        return -1;
    return int(KeyframeArrayInsert(m_Curve, size_t(lower - m_Curve.begin()), key));
}

template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int end)
    requires std::is_same_v<T, float>
{
    // Together the three tests also bound first by the key count. An empty range, first == end,
    // passes and removes nothing.
    ZZ_FAIL_COND(first < 0 || end < first || end > GetKeyCount(), "RemoveKeys range %d..%d is outside the %d keys",
                 first, end, GetKeyCount());
    m_Curve.Erase(size_t(first), size_t(end));
    Init();
}

// A time exactly on an inner key belongs to the segment that ends there, the opposite of
// FindIndexForSampling. With keys at 0, 1, 2 and x = 1 this returns 0, while sampling picks lhs =
// 1.
template <class T>
int AnimationCurveTpl<T>::FindIndex(float x) const
{
    const int count = GetKeyCount();
    if (count == 0 || x <= m_Curve.Front().time || x >= m_Curve.Back().time)
        return -1;
    const KeyframeType* lower = std::lower_bound(m_Curve.begin(), m_Curve.end(), x,
                                                 [](const KeyframeType& k, float t) { return k.time < t; });
    return std::clamp(int(lower - m_Curve.begin()) - 1, 0, count - 2);
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
    requires std::is_same_v<T, float>
{
    // Slopes are value per time, so stretching time by 2 halves them and the curve keeps its
    // shape. A +infinity slope divided by a positive finite factor stays +infinity, so steps
    // survive.
    for (KeyframeType& key : m_Curve)
    {
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    Init();
}

template <class T>
void AnimationCurveTpl<T>::SetPreInfinity(int scriptWrapMode)
{
    // The cached region may be one built under the old mode, so it has to be dropped with the
    // change.
    m_PreInfinity = CurveInternalFromScriptWrapMode(scriptWrapMode);
    Init();
}

template <class T>
void AnimationCurveTpl<T>::SetPostInfinity(int scriptWrapMode)
{
    m_PostInfinity = CurveInternalFromScriptWrapMode(scriptWrapMode);
    Init();
}

template <class T>
int AnimationCurveTpl<T>::GetPreInfinity() const
    requires std::is_same_v<T, float>
{
    return CurveScriptFromInternalWrapMode(m_PreInfinity);
}

template <class T>
int AnimationCurveTpl<T>::GetPostInfinity() const
    requires std::is_same_v<T, float>
{
    return CurveScriptFromInternalWrapMode(m_PostInfinity);
}

// Reads the times and values of the neighbours but not their slopes, so smoothing several keys
// gives the same result in any order. Both slopes of the key are replaced, which also removes its
// own step marks; a neighbour's mark still steps the segment they share.
template <class T>
void AnimationCurveTpl<T>::SmoothTangents(int index, float weight)
    requires std::is_same_v<T, float>
{
    const int n = GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    // A neighbour closer than this in time gives no slope.
    auto slope = [](float dv, float dt) { return std::fabs(dt) > 0.00001F ? dv / dt : 0.0F; };
    KeyframeType& key = m_Curve[size_t(index)];
    float tangent;
    if (index == 0)
        tangent = (m_Curve[1].value - key.value) / (m_Curve[1].time - key.time);
    else if (index == n - 1)
        tangent = (key.value - m_Curve[size_t(index - 1)].value) / (key.time - m_Curve[size_t(index - 1)].time);
    else
    {
        const KeyframeType& prev = m_Curve[size_t(index - 1)];
        const KeyframeType& next = m_Curve[size_t(index + 1)];
        const float left = slope(key.value - prev.value, key.time - prev.time);
        const float right = slope(next.value - key.value, next.time - key.time);
        // Weight 0 is the plain average. With left slope 2, right slope 4 and weight 0.5 the
        // result is 0.25 * 4 + 0.75 * 2 = 2.5.
        tangent = (1.0F - weight) * 0.5F * right + (1.0F + weight) * 0.5F * left;
    }
    // End keys sharing one time (keys set as a whole may) would give 0/0: no slope.
    key.inSlope = key.outSlope = std::isfinite(tangent) ? tangent : 0.0F;
    Init();
}

template <class T>
int AnimationCurveTpl<T>::AddKeyWithAutoTangents(float time, float value)
    requires std::is_same_v<T, float>
{
    const int index = AddKey(KeyframeType(time, value));
    if (index < 0)
        return -1;
    // The new key has become a neighbour of the keys on both sides, so their slopes are recomputed
    // as well as its own.
    if (index > 0)
        SmoothTangents(index - 1, 0.0F);
    SmoothTangents(index, 0.0F);
    if (index + 1 < GetKeyCount())
        SmoothTangents(index + 1, 0.0F);
    return index;
}

template <class T>
int AnimationCurveTpl<T>::MoveKey(int index, const KeyframeType& key)
    requires std::is_same_v<T, float>
{
    if (index < 0 || index >= GetKeyCount())
        return -1;
    const float oldTime = m_Curve[size_t(index)].time;
    // Taken out first, so that the time checks below compare against the other keys only and the
    // sorted insert can place it anew.
    m_Curve.Erase(size_t(index), size_t(index) + 1);
    KeyframeType moved = key;
    if (!m_Curve.Empty())
    {
        const float first = m_Curve.Front().time, last = m_Curve.Back().time;
        // Only the time falls back; the new value and slopes are still applied. With keys at 0, 1,
        // 2, moving key 1 to time 2 leaves it at time 1, whereas time 3 is accepted and returns
        // index 2.
        if (moved.time == first || moved.time == last)
            moved.time = oldTime;
        else if (moved.time > first && moved.time < last)
        {
            const KeyframeType* at = std::lower_bound(m_Curve.begin(), m_Curve.end(), moved.time,
                                                      [](const KeyframeType& k, float t) { return k.time < t; });
            // The lower bound and the key before it are the two closest in time, so checking them
            // covers the rest.
            const bool nearNext = at != m_Curve.end() && std::fabs(at->time - moved.time) < 0.00001F;
            const bool nearPrev = at != m_Curve.begin() && std::fabs((at - 1)->time - moved.time) < 0.00001F;
            if (nearNext || nearPrev || std::fabs(last - moved.time) < 0.00001F)
                moved.time = oldTime;
        }
    }
    int result = AddKey(moved);
    if (result < 0) // the key was taken out; never lose it
    {
        moved.time = oldTime;
        result = AddKey(moved);
    }
    return result;
}

// Provides the code that the header's extern template declaration tells other sources to link
// against.
template class AnimationCurveTpl<float>;

// Clang 14 instantiates every member in an explicit class instantiation, float-only ones
// included, and fails on them: the vector and quaternion curves name their members.
#define ZZ_INSTANTIATE_CURVE_MEMBERS(T)                                                                         \
    template void AnimationCurveTpl<T>::Cache::Invalidate();                                                     \
    template AnimationCurveTpl<T>::AnimationCurveTpl();                                                          \
    template void AnimationCurveTpl<T>::Init();                                                                  \
    template void AnimationCurveTpl<T>::FindIndexForSampling(const Cache&, float, int&, int&) const;             \
    template void AnimationCurveTpl<T>::CalculateCacheData(Cache&, int, int, float) const;                       \
    template void AnimationCurveTpl<T>::ApplyStepToCache(Cache&, const KeyframeType&, const KeyframeType&);      \
    template void AnimationCurveTpl<T>::SetStepValue(const KeyframeType&, const KeyframeType&, T&);              \
    template void AnimationCurveTpl<T>::SetStepSlope(const KeyframeType&, const KeyframeType&, T&);              \
    template T AnimationCurveTpl<T>::EvaluateClamp(float) const;                                                 \
    template std::pair<float, float> AnimationCurveTpl<T>::GetRange() const;                                     \
    template int AnimationCurveTpl<T>::AddKey(const KeyframeType&);                                              \
    template int AnimationCurveTpl<T>::FindIndex(float) const;                                                   \
    template void AnimationCurveTpl<T>::SetPreInfinity(int);                                                     \
    template void AnimationCurveTpl<T>::SetPostInfinity(int);
// The list leaves out members restricted to float. A further member defined in this source and
// needed for these two types has to be added to the macro, or its users have nothing to link to.
ZZ_INSTANTIATE_CURVE_MEMBERS(Vector3f)
ZZ_INSTANTIATE_CURVE_MEMBERS(Quaternionf)
#undef ZZ_INSTANTIATE_CURVE_MEMBERS
