#pragma once
// MidpointProfile: heights by midpoint displacement. Coarse random points every `step`
// samples (optionally pinned by peaks), then each cell is halved with the mean of its ends
// plus a random offset whose amplitude decays by the roughness per level. The array holds
// 2^k + 1 heights, 2^k being the next power of two of outputCount - 1. Engine generator;
// main thread.

#include "managed/engine/Vector2.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/List.h"

#include <cstdint>

class MidpointProfile : public System::Object
{
    ZZ_CLASS(MidpointProfile, System::Object);

public:
    using PeakList = System::Collections::Generic::List<ZozezEngine::Vector2>;

    ZZ_FIELD(Managed::Array<float>*, heights);
    ZZ_FIELD(int32_t, outputCount);
    // The coarse cell size in samples, clamped to 1 .. 2^k.
    ZZ_FIELD(int32_t, step);
    ZZ_FIELD(float, roughness);
    // Points in 0 .. 1 pinning coarse heights, or null.
    ZZ_FIELD(PeakList*, peaks);

    static MidpointProfile* New(int32_t outputCount, int32_t step, float roughness, PeakList* peaks);
    void Generate();
    ZZ_METHOD(Generate);
};
