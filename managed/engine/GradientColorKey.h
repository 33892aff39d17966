#pragma once
// ZozezEngine.GradientColorKey: one colour key of a gradient, the colour then its time
// (0 start, 1 end). Plain value; any thread.

#include "managed/engine/Color.h"
#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
struct GradientColorKey
{
    ZZ_STRUCT(GradientColorKey);

public:
    ZZ_FIELD(Color, color);
    ZZ_FIELD(float, time);

    GradientColorKey() = default;
    constexpr GradientColorKey(Color inColor, float inTime) : color(inColor), time(inTime) {}

    void Ctor(Color inColor, float inTime) { *this = GradientColorKey(inColor, inTime); }
    ZZ_METHOD_NAMED(".ctor", Ctor);
};
} // namespace ZozezEngine
