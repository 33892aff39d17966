#pragma once
// Keyframed curves: cubic Hermite segments between keys sorted by time, with pre- and
// post-infinity rules outside the key range. One template over the value type (float,
// Vector3f, Quaternionf), all arithmetic per component in 32-bit float. Evaluation writes
// the curve's segment caches, so one curve must not be evaluated from two threads at once.

#include "foundation/Allocator/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// A slope component equal to +infinity marks a stepped segment.
template <class T>
struct KeyframeTpl
{
    float time = 0.0F;
    T value{};
    T inSlope{};
    T outSlope{};

    KeyframeTpl() = default;
    // A key with both slopes zero.
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue) {}

    // "time", "value", "inSlope", "outSlope"; float keys only (AnimationCurveTransfer.h).
    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

using Keyframe = KeyframeTpl<float>;

// Infinity modes as stored in the curve (and its serialized form).
enum : int32_t
{
    kInternalWrapModePingPong = 0,
    kInternalWrapModeRepeat = 1,
    kInternalWrapModeClamp = 2,
};
// Wrap-mode values seen by scripts: setting Loop selects repeat, PingPong ping-pong and any
// other value clamp; reading back gives Loop, PingPong or Clamp.
enum : int32_t
{
    kScriptWrapModeLoop = 2,
    kScriptWrapModePingPong = 4,
    kScriptWrapModeClamp = 8,
};

template <class T>
class AnimationCurveTpl
{
public:
    using KeyframeType = KeyframeTpl<T>;
    using KeyframeContainer = DynamicArray<KeyframeType>;

    // One cached segment: the cubic a*t^3 + b*t^2 + c*t + d (coeff[0..3] = a, b, c, d) with
    // t = query time - time, answering for [time, timeEnd). Invalid when time is +infinity.
    struct Cache
    {
        int32_t index;
        float time;
        float timeEnd;
        T coeff[4];

        Cache() { Invalidate(); }
        void Invalidate();
    };

    AnimationCurveTpl();

    // Resets both caches; keys and modes are kept. Call after filling m_Curve directly.
    void Init();

    // Value at `time` with the curve's infinity modes; 0 without keys.
    float Evaluate(float time) const
        requires std::is_same_v<T, float>;
    // Value at `time`, clamped to the end keys whatever the modes say. Needs a key.
    T EvaluateClamp(float time) const;
    // Uncached evaluation with the infinity modes (ping-pong and unknown modes use it).
    T EvaluateWithoutCache(float time) const
        requires std::is_same_v<T, float>;
    // `time` mapped into the key range by the infinity modes.
    float WrapTime(float time) const
        requires std::is_same_v<T, float>;

    // (first key time, last key time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;
    // Inserts in time order and returns the index, or -1 (nothing inserted) when a key with
    // exactly that time exists. Resets the caches either way.
    int AddKey(const KeyframeType& key);
    // Removes keys [first, end) and resets the caches.
    void RemoveKeys(int first, int end)
        requires std::is_same_v<T, float>;
    // Index i with key[i].time < time <= key[i + 1].time (clamped to 0 .. count - 2), or -1
    // when time is at or outside the first or last key.
    int FindIndex(float time) const;
    int FindSegment(float time) const { return FindIndex(time); }
    // Scales key times by factor and slopes by 1 / factor; resets the caches.
    void ScaleTime(float factor)
        requires std::is_same_v<T, float>;

    // Key edits scripts make. Smoothing sets both slopes of key `index` from its neighbours,
    // weight 1 taking the left slope only and -1 the right one; nothing with fewer than 2 keys.
    void SmoothTangents(int index, float weight)
        requires std::is_same_v<T, float>;
    // Inserts (time, value) and smooths it and its neighbours with weight 0; the new key's
    // index, or -1 (nothing changed) when a key has exactly that time.
    int AddKeyWithAutoTangents(float time, float value)
        requires std::is_same_v<T, float>;
    // Replaces key `index` by `key` and returns where it went; a new time on an end key's time,
    // or within 0.00001 of a neighbour, keeps the old time.
    int MoveKey(int index, const KeyframeType& key)
        requires std::is_same_v<T, float>;

    void SetPreInfinity(int scriptWrapMode);
    void SetPostInfinity(int scriptWrapMode);
    void SetPreWrapMode(int scriptWrapMode) { SetPreInfinity(scriptWrapMode); }
    void SetPostWrapMode(int scriptWrapMode) { SetPostInfinity(scriptWrapMode); }
    // Forgets both cached segments (Init).
    void InvalidateCache() { Init(); }
    int GetPreInfinity() const
        requires std::is_same_v<T, float>;
    int GetPostInfinity() const
        requires std::is_same_v<T, float>;

    // Evaluation steps, shared with the animation code.
    // The segment holding `time` (inside the key range), using cache.index as a hint.
    void FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const;
    // Fills cache with the segment lhs..rhs, shifted by timeOffset on the caller's axis.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    // Makes the stepped components of a filled cache constant at lhs.value: per component
    // for float and Vector3f, all four components of a quaternion when any is stepped.
    static void ApplyStepToCache(Cache& cache, const KeyframeType& lhs, const KeyframeType& rhs);
    // Replaces value by lhs.value where the segment lhs..rhs is stepped.
    static void SetStepValue(const KeyframeType& lhs, const KeyframeType& rhs, T& value);
    // Sets slope components to +infinity where the segment lhs..rhs is stepped.
    static void SetStepSlope(const KeyframeType& lhs, const KeyframeType& rhs, T& slope);

    // The serialized form of float curves (version 2): "m_Curve", "m_PreInfinity",
    // "m_PostInfinity"; reading resets the caches. Defined in AnimationCurveTransfer.h.
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    ZZ_DECLARE_VALUE_TRANSFER_KINDS()

    int GetKeyCount() const { return int(m_Curve.Size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[size_t(index)]; }
    const Cache& GetEvaluationCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    // Serialized state, in this order after the caches. Whoever changes m_Curve or the
    // modes directly calls Init afterwards.
    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
};

// Inserts key before position in a curve's key array (grown when full) and returns the
// position of the inserted key.
template <class KeyframeType>
size_t KeyframeArrayInsert(DynamicArray<KeyframeType>& keys, size_t position, const KeyframeType& key)
{
    keys.Insert(position, key);
    return position;
}

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
// The vector and quaternion curves are instantiated member by member (see the source), so
// users instantiate the inline members themselves.
