#pragma once
// ZozezEngine.Keyframe: one key of an animation curve: time, value, in and out tangents,
// laid out as the engine's key. Plain value; any thread.

#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
struct Keyframe
{
    ZZ_STRUCT(Keyframe);

public:
    ZZ_FIELD(float, m_Time);
    ZZ_FIELD(float, m_Value);
    ZZ_FIELD(float, m_InTangent);
    ZZ_FIELD(float, m_OutTangent);

    Keyframe() = default;
    constexpr Keyframe(float time, float value, float inTangent = 0.0F, float outTangent = 0.0F)
        : m_Time(time), m_Value(value), m_InTangent(inTangent), m_OutTangent(outTangent)
    {
    }
    void CtorTimeValue(float time, float value) { *this = Keyframe(time, value); }
    ZZ_METHOD_NAMED(".ctor", CtorTimeValue);
    void CtorFull(float time, float value, float inTangent, float outTangent)
    {
        *this = Keyframe(time, value, inTangent, outTangent);
    }
    ZZ_METHOD_NAMED(".ctor", CtorFull);
    float get_time() const { return m_Time; }
    ZZ_METHOD(get_time);
};
} // namespace ZozezEngine
