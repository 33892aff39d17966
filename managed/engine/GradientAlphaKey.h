#pragma once
// ZozezEngine.GradientAlphaKey: one alpha key of a gradient, the alpha then its time
// (0 start, 1 end). Plain value; any thread.

#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
struct GradientAlphaKey
{
    ZZ_STRUCT(GradientAlphaKey);

public:
    ZZ_FIELD(float, alpha);
    ZZ_FIELD(float, time);

    GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float inAlpha, float inTime) : alpha(inAlpha), time(inTime) {}

    void Ctor(float inAlpha, float inTime) { *this = GradientAlphaKey(inAlpha, inTime); }
    ZZ_METHOD_NAMED(".ctor", Ctor);
};
} // namespace ZozezEngine
