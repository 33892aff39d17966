#pragma once
// The serialized form of float curves, for the transfer functions of whoever stores one
// (script fields, particle modules, animation clips). Include from .cpp files only.
//
//   "AnimationCurve", version 2:
//     "m_Curve"        vector of "Keyframe" ("time", "value", "inSlope", "outSlope" floats)
//     "m_PreInfinity"  int
//     "m_PostInfinity" int
// The three fields carry meta flag 1. Curves hold no object references.

#include "Runtime/Math/AnimationCurve.h"

#include <type_traits>
#include <vector>

namespace curve_transfer_detail
{
inline constexpr uint32_t kCurveFieldMetaFlags = 1;
} // namespace curve_transfer_detail

template <class T>
template <class TransferFunction>
void KeyframeTpl<T>::Transfer(TransferFunction& transfer)
{
    static_assert(std::is_same_v<T, float>, "only float keys have this serialized form");
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
    transfer.Transfer(inSlope, "inSlope");
    transfer.Transfer(outSlope, "outSlope");
}

template <class T>
template <class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    static_assert(std::is_same_v<T, float>, "only float curves have this serialized form");
    using curve_transfer_detail::kCurveFieldMetaFlags;
    if constexpr (TransferFunction::kIsRemapping)
        return;
    transfer.SetVersion(2);
    // The key array goes through a vector so that every transfer kind sees a plain
    // container: a count, then the keys.
    std::vector<KeyframeType> keys;
    if constexpr (!TransferFunction::kIsReading)
        keys.assign(m_Curve.begin(), m_Curve.end());
    transfer.Transfer(keys, "m_Curve", kCurveFieldMetaFlags);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", kCurveFieldMetaFlags);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", kCurveFieldMetaFlags);
    if constexpr (TransferFunction::kIsReading)
    {
        m_Curve.Assign(keys.data(), keys.data() + keys.size());
        Init();
    }
}
