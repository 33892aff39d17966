/*
 * Cuts keyframe curves to a time range and can close the result into a loop. CopyClipCurvesRange
 * sends each rotation, position, scale and float curve of a clip through one cut, which copies the
 * keys inside the range between two boundary keys, shifts them by the range's start and, when
 * asked, adds a key repeating the first. The arithmetic runs per component, so the same templates
 * serve scalars, vectors and quaternions; a quaternion is handled as four plain floats and is not
 * normalised here. Results are appended to the destination clip, which is notified once at the
 * end.
 */
#include "Runtime/Animation/AnimationCurveEditing.h"

#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Per-component arithmetic over float, Vector3f and Quaternionf values.
template <class T> constexpr int Components()
{
    if constexpr (std::is_same_v<T, float>)
        return 1;
    else if constexpr (std::is_same_v<T, Vector3f>)
        return 3;
    else
        return 4;
}
template <class T> float& At(T& v, int i)
{
    if constexpr (std::is_same_v<T, float>)
        return (void)i, v;
    else
        return v[i];
}
template <class T> float At(const T& v, int i)
{
    if constexpr (std::is_same_v<T, float>)
        return (void)i, v;
    else
        return v[i];
}

// Times within 0.00001 of each other count as coincident and give a flat slope instead of a huge
// or infinite one.
float Slope(float dv, float dt)
{
    return std::fabs(dt) > 0.00001F ? dv / dt : 0.0F;
}

// Evaluates the cubic Hermite segment from k0 to k1 at t and uses its derivative as both slopes of
// the new key, so that splitting the segment there keeps its shape. Example: values 0 and 1,
// slopes 0, dt 1 and t 0.5 give value 0.75 - 0.25 = 0.5 and slope 3 - 1.5 = 1.5.
template <class T>
KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float t)
{
    const float dt = k1.time - k0.time;
    const float s = dt != 0.0F ? (t - k0.time) / dt : 0.0F;
    KeyframeTpl<T> out;
    out.time = t;
    if (s < -0.00001F || s > 1.00001F || dt == 0.0F)
    {
        out.value = s > 1.00001F ? k1.value : k0.value;
        return out;
    }
    const float s2 = s * s, s3 = s2 * s;
    for (int c = 0; c < Components<T>(); ++c)
    {
        const float p0 = At(k0.value, c), p1 = At(k1.value, c);
        const float m0 = At(k0.outSlope, c), m1 = At(k1.inSlope, c);
        // An infinite slope marks a stepped component: it holds k0's value, and the new key stays
        // stepped. The polynomial below would multiply infinity by zero at a segment end and yield
        // no number.
        if (std::isinf(m0) || std::isinf(m1))
        {
            At(out.value, c) = p0;
            At(out.inSlope, c) = At(out.outSlope, c) = std::numeric_limits<float>::infinity();
            continue;
        }
        At(out.value, c) = p0 * (2 * s3 - 3 * s2 + 1) + dt * m0 * (s3 - 2 * s2 + s) + p1 * (-2 * s3 + 3 * s2) +
                           dt * m1 * (s3 - s2);
        const float derivative = p0 * (6 * s2 - 6 * s) + dt * m0 * (3 * s2 - 4 * s + 1) + p1 * (-6 * s2 + 6 * s) +
                                 dt * m1 * (3 * s2 - 2 * s);
        // The derivative is taken over s, which runs from 0 to 1, so dividing by dt turns it into
        // a slope over time.
        At(out.inSlope, c) = At(out.outSlope, c) = dt > 0.00000017453293F ? derivative / dt : 5729578.0F;
    }
    return out;
}

// The key at time t: the nearest source key when within 0.001, else one interpolated.
template <class T>
KeyframeTpl<T> KeyAt(const AnimationCurveTpl<T>& curve, float t)
{
    const auto& keys = curve.m_Curve;
    const size_t n = keys.Size();
    // The binary search needs the keys sorted by time. A t past the last key yields n, which the
    // next line pulls back to the last key; the curve must not be empty.
    size_t hi = size_t(std::lower_bound(keys.begin(), keys.end(), t,
                                        [](const KeyframeTpl<T>& k, float time) { return k.time < time; }) -
                       keys.begin());
    hi = std::min(hi, n - 1);
    const size_t lo = hi > 0 ? hi - 1 : 0;
    const size_t nearest = std::fabs(keys[lo].time - t) <= std::fabs(keys[hi].time - t) ? lo : hi;
    // A snapped key keeps its own time and slopes, so the result's time can differ slightly from
    // t.
    if (std::fabs(keys[nearest].time - t) < 0.001F)
        return keys[nearest];
    return InterpolateKey(keys[lo], keys[hi], t);
}

// Loop rule, weight 0: key 0's neighbour before is key count-2 and the last key's neighbour
// after is key 1, each slope taken over the plain time difference to that neighbour.
template <class T>
void SmoothLoopEnds(AnimationCurveTpl<T>& curve)
{
    auto& keys = curve.m_Curve;
    const size_t n = keys.Size();
    // With two keys the inner neighbours would be the end keys themselves.
    if (n < 3)
        return;
    KeyframeTpl<T>& first = keys[0];
    KeyframeTpl<T>& last = keys[n - 1];
    const KeyframeTpl<T>& beforeFirst = keys[n - 2];
    const KeyframeTpl<T>& afterLast = keys[1];
    for (int c = 0; c < Components<T>(); ++c)
    {
        const float firstLeft = Slope(At(first.value, c) - At(beforeFirst.value, c), first.time - beforeFirst.time);
        const float firstRight = Slope(At(keys[1].value, c) - At(first.value, c), keys[1].time - first.time);
        // Both slopes of the end key become the mean of its two neighbour slopes, replacing
        // whatever it had, stepped slopes included.
        At(first.inSlope, c) = At(first.outSlope, c) = 0.5F * firstRight + 0.5F * firstLeft;
        const float lastLeft = Slope(At(last.value, c) - At(keys[n - 2].value, c), last.time - keys[n - 2].time);
        const float lastRight = Slope(At(afterLast.value, c) - At(last.value, c), afterLast.time - last.time);
        At(last.inSlope, c) = At(last.outSlope, c) = 0.5F * lastRight + 0.5F * lastLeft;
    }
}
} // namespace

// Example: keys at 0, 1 and 2 cut to 0.5 and 1.5 give a sampled key, the key at 1 and another
// sampled key, stored at 0, 0.5 and 1.
template <class T>
bool CopyCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end)
{
    const auto& keys = source.m_Curve;
    if (keys.Size() < 2)
        return false;
    const float a = std::clamp(start, keys.Front().time, keys.Back().time);
    const float b = std::clamp(end, keys.Front().time, keys.Back().time);
    // Also refuses a reversed range, and one wholly outside the keys, where both ends clamp to the
    // same key.
    if (b - a < 0.001F)
        return false;
    std::vector<KeyframeTpl<T>> out;
    const KeyframeTpl<T> first = KeyAt(source, a);
    const KeyframeTpl<T> last = KeyAt(source, b);
    out.push_back(first);
    // Comparing strictly with the boundary keys' own times, not with a and b, keeps a snapped
    // source key from being added twice.
    for (const KeyframeTpl<T>& key : keys)
        if (key.time > first.time && key.time < last.time)
            out.push_back(key);
    out.push_back(last);
    // The shift uses the requested start, not the clamped one: a curve whose first key is at 1,
    // cut from 0.5, begins at 0.5 and stays in step with the clip's other curves.
    for (KeyframeTpl<T>& key : out)
        key.time -= start;
    destination.m_Curve.Assign(out.data(), out.data() + out.size());
    destination.Init();
    return true;
}

template <class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    KeyframeTpl<T> loop = curve.GetKey(0);
    loop.time = time;
    loop.inSlope = loop.outSlope = curve.GetKey(0).outSlope;
    if (curve.AddKey(loop) < 0)
        return;
    SmoothLoopEnds(curve);
    if constexpr (std::is_same_v<T, Quaternionf>)
    {
        auto& keys = curve.m_Curve;
        const size_t n = keys.Size();
        const Quaternionf& a = keys[n - 2].value;
        Quaternionf& b = keys[n - 1].value;
        // A quaternion and its negation are the same rotation, but blending components between
        // opposite signs takes the long way round. The last key is negated when its dot product
        // with the key before is negative, and the slopes are redone because they were computed
        // from the old sign.
        if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0F)
        {
            b = Quaternionf(-b.x, -b.y, -b.z, -b.w);
            SmoothLoopEnds(curve);
        }
    }
    curve.Init();
}

// The template bodies are in this source file, so other files can link only the value types
// instantiated here.
template bool CopyCurveRange(const AnimationCurve&, AnimationCurve&, float, float);
template bool CopyCurveRange(const AnimationCurveVec3&, AnimationCurveVec3&, float, float);
template bool CopyCurveRange(const AnimationCurveQuat&, AnimationCurveQuat&, float, float);
template void AddLoopFrame(AnimationCurve&, float);
template void AddLoopFrame(AnimationCurveVec3&, float);
template void AddLoopFrame(AnimationCurveQuat&, float);

void CopyClipCurvesRange(AnimationClip& source, AnimationClip& destination, float start, float end, bool addLoopFrame)
{
    const float a = std::min(start, end), b = std::max(start, end);
    // The loop key lies one sample after the cut's end, so it does not fall on the last key.
    // Example: 1 to 3 at 30 samples per second gives 2 + 1/30, about 2.033.
    const float loopTime = (b - a) + 1.0F / (source.GetSampleRate() > 0.0F ? source.GetSampleRate() : 60.0F);
    auto cut = [&](auto& from, auto& into) {
        if (!CopyCurveRange(from, into, a, b))
            return false;
        into.m_PreInfinity = into.m_PostInfinity = kInternalWrapModeClamp;
        if (addLoopFrame)
            AddLoopFrame(into, loopTime);
        into.Init();
        return true;
    };
    for (const QuaternionCurve& c : source.GetRotationCurves())
    {
        QuaternionCurve out;
        out.path = c.path;
        out.hash = c.hash;
        if (cut(c.curve, out.curve))
            destination.GetRotationCurves().push_back(std::move(out));
    }
    // Both lists hold the same record type, so the list's address picks the target. The
    // destination must be a different clip, since appending to a list while walking it can
    // invalidate the walk.
    for (auto* lists : {&source.GetPositionCurves(), &source.GetScaleCurves()})
        for (const Vector3Curve& c : *lists)
        {
            Vector3Curve out;
            out.path = c.path;
            out.hash = c.hash;
            if (cut(c.curve, out.curve))
                (lists == &source.GetPositionCurves() ? destination.GetPositionCurves() : destination.GetScaleCurves())
                    .push_back(std::move(out));
        }
    for (const FloatCurve& c : source.GetFloatCurves())
    {
        FloatCurve out;
        out.path = c.path;
        out.attribute = c.attribute;
        out.classID = c.classID;
        out.script = c.script;
        out.hash = c.hash;
        if (cut(c.curve, out.curve))
            destination.GetFloatCurves().push_back(std::move(out));
    }
    destination.ClipWasModified(true);
}
