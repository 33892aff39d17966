#pragma once
// PeakProfile: a profile through peaks (x and y in 0 .. 1) with a valley in every gap (and at
// both ends) whose depth grows with the gap's width: the widest gap reaches 0. Read back as
// straight (mode 0), eased (1) or plateau (2) flanks. Main thread.

#include "managed/engine/Vector2.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/List.h"

#include <cstdint>

class PeakProfile : public System::Object
{
    ZZ_CLASS(PeakProfile, System::Object);

public:
    using PointList = System::Collections::Generic::List<ZozezEngine::Vector2>;

    static constexpr int32_t kLinear = 0;
    static constexpr int32_t kEased = 1;
    static constexpr int32_t kPlateau = 2;

    // Sorted by x.
    ZZ_FIELD(PointList*, peaks);
    ZZ_FIELD(PointList*, valleys);
    ZZ_FIELD(int32_t, mode);
    ZZ_FIELD(float, shape);

    // Sorts the peaks (at least one) and places the valleys.
    static PeakProfile* New(PointList* peaks, int32_t mode, float shape);
    float Evaluate(float t);
    ZZ_METHOD(Evaluate);
};
